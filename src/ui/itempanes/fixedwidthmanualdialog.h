#pragma once

#include <QDialog>
#include <QList>

class FixedWidthPreviewWidget;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;

// Edits the column widths of a fixed-width input in a table beside a preview of the file's first
// lines. Works on its own copy; the caller reads widths() after an accepted run.
class FixedWidthManualDialog : public QDialog
{
    Q_OBJECT

public:
    FixedWidthManualDialog(QWidget *parent, const QList<int> &widths, const QStringList &previewLines);
    ~FixedWidthManualDialog() override;

    QList<int> widths() const;
    // Rebuilds the table; widths outside 1 to 9999 are held to that range.
    void setWidths(const QList<int> &widths);
    // The rows selected across the whole width, ascending.
    QList<int> selectedRows() const;

    QTableWidget *tableWidget() const { return m_tableWidget; }
    FixedWidthPreviewWidget *previewWidget() const { return m_previewWidget; }
    QLabel *columnsCountLabel() const { return m_columnsCountLabel; }
    QPushButton *mergeButton() const { return m_mergeButton; }
    QPushButton *splitButton() const { return m_splitButton; }
    QPushButton *insertLeftButton() const { return m_insertLeftButton; }
    QPushButton *insertRightButton() const { return m_insertRightButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void onColWidthChange();
    void onMergeClicked();
    void onSplitClicked();
    void onInsertLeftClicked();
    void onInsertRightClicked();
    void onDeleteClicked();
    void onSelectionChanged();
    void onEnableButtons();
    void onPreviewColClicked(int col, bool shift);
    void onHelpRequested();

private:
    QPushButton *addActionButton(const QString &text, const QString &toolTip,
                                 void (FixedWidthManualDialog::*slot)());
    // Rebuilds with the widths and selects the rows first to last.
    void applyEdit(const QList<int> &widths, int first, int last);
    void selectRows(int first, int last);

    QTableWidget *m_tableWidget = nullptr;
    QDialogButtonBox *m_actionsButtonBox = nullptr;
    QLabel *m_columnsCountLabel = nullptr;
    FixedWidthPreviewWidget *m_previewWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_mergeButton = nullptr;
    QPushButton *m_splitButton = nullptr;
    QPushButton *m_insertLeftButton = nullptr;
    QPushButton *m_insertRightButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
