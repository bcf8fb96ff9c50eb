#pragma once

#include <QWidget>

class QComboBox;
class WriteModeComboBox;

// The write mode of an output and, for a workbook that is overwritten, whether the whole file or
// only the named sheet is replaced. The values stay in the combos; the pane reads them back.
class WriteModeWidget : public QWidget
{
    Q_OBJECT

public:
    WriteModeWidget(QWidget *parent, int writeMode, int overwriteSheet, bool isExcel);

    int writeMode() const;
    // 0 the whole file, 1 the named sheet only.
    int excelOverwriteMode() const;
    void setIsExcel(bool isExcel);

    WriteModeComboBox *writeModeCombo() const { return m_writeModeCombo; }
    QComboBox *overwriteScopeCombo() const { return m_scopeCombo; }

signals:
    void writeModeChanged();
    void excelOverwriteModeChanged();

public slots:
    void onWriteModeChanged();

private:
    void updateScopeVisibility();

    WriteModeComboBox *m_writeModeCombo = nullptr;
    QComboBox *m_scopeCombo = nullptr;
    bool m_isExcel = false;
};
