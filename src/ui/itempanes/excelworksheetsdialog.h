#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QToolButton;

// Asks which sheets of a workbook to read: every sheet text is listed checked, and OK needs at
// least one.
class ExcelWorksheetsDialog : public QDialog
{
    Q_OBJECT

public:
    // The caption suffix is appended to the prompt as it is.
    ExcelWorksheetsDialog(QWidget *parent, const QStringList &texts, const QString &captionSuffix);

    // The checked texts, in list order.
    QStringList checkedSheetTexts() const;

    QLabel *label() const { return m_label; }
    QListWidget *listWidget() const { return m_listWidget; }
    QToolButton *selectAllButton() const { return m_selectAllButton; }
    QToolButton *unselectAllButton() const { return m_unselectAllButton; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void onChanged();
    void onSelectAll();
    void onUnselectAll();

private:
    void setVisibleItemsChecked(bool checked);

    QLabel *m_label = nullptr;
    QToolButton *m_selectAllButton = nullptr;
    QToolButton *m_unselectAllButton = nullptr;
    QListWidget *m_listWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
