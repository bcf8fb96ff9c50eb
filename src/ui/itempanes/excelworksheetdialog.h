#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

// Asks for the one sheet of a workbook to read, among the sheet texts the caller lists.
class ExcelWorksheetDialog : public QDialog
{
    Q_OBJECT

public:
    // The caption suffix is appended to the prompt as it is; a current index outside the list
    // leaves the first text current.
    ExcelWorksheetDialog(QWidget *parent, const QStringList &texts, const QString &captionSuffix,
                         int currentIndex);

    QString currentSheetText() const;

    QLabel *label() const { return m_label; }
    QComboBox *comboBox() const { return m_comboBox; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

private:
    QLabel *m_label = nullptr;
    QComboBox *m_comboBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
