#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

// The fixed widths option of the input pane: "Automatic" or "Manual", and while manual a
// button that edits the widths.
class FixedWidthAutoManualWidget : public QWidget
{
    Q_OBJECT

public:
    FixedWidthAutoManualWidget(QWidget *parent, bool automatic);

    // A ColumnWidthsMode value.
    int mode() const;
    bool isAutomatic() const;

    QComboBox *comboBox() const { return m_comboBox; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void comboChanged();
    void manualEditClicked();

public slots:
    void onComboChanged();

private:
    QComboBox *m_comboBox = nullptr;
    QToolButton *m_editButton = nullptr;
};
