#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RenameColumnsTableWidget;

// Adds a text in front of or behind every new name of a rename table, with a live preview.
class PrefixSuffixDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrefixSuffixDialog(RenameColumnsTableWidget *table);
    ~PrefixSuffixDialog() override;

    QSize sizeHint() const override;

    QComboBox *typeCombo() const { return m_typeComboBox; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QCheckBox *ignoreAlreadyCheckBox() const { return m_ignoreAlreadyCheckBox; }
    QLabel *resultsLabel() const { return m_resultsLabel; }
    QPushButton *applyButton() const;

protected slots:
    void onApply();
    void onEdited();

private:
    int run(bool apply, QString &example);

    RenameColumnsTableWidget *m_table = nullptr;
    QComboBox *m_typeComboBox = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QCheckBox *m_ignoreAlreadyCheckBox = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

// "'Apply' will change 2 names, E.g.: ..." or "No changes", as the two name dialogs preview.
QString nameChangePreview(int count, const QString &example);
