/*
 * Declares the dialog for replacing text in the names of a RenameColumnsTableWidget. It keeps no
 * copy of the names or of the settings: the input widgets hold the settings, and the table does
 * the replacing.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RenameColumnsTableWidget;

// Replaces text in every new name of a rename table, with a live preview.
class ReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReplaceDialog(RenameColumnsTableWidget *table);
    ~ReplaceDialog() override;

    QSize sizeHint() const override;

    QComboBox *replaceTypeCombo() const { return m_replaceTypeComboBox; }
    QCheckBox *caseSensitiveCheckBox() const { return m_caseSensitiveCheckBox; }
    QLineEdit *replaceLineEdit() const { return m_replaceLineEdit; }
    QLineEdit *withLineEdit() const { return m_withLineEdit; }
    QLabel *resultsLabel() const { return m_resultsLabel; }
    // Looked up in the button box on each call, so it can be used only once the box exists.
    QPushButton *applyButton() const;

protected slots:
    void onApply();
    void onEdited();

private:
    // Returns the count reported by the table and lets it fill example; apply selects the real
    // change over a trial.
    int run(bool apply, QString &example);

    RenameColumnsTableWidget *m_table = nullptr;
    QComboBox *m_replaceTypeComboBox = nullptr;
    QCheckBox *m_caseSensitiveCheckBox = nullptr;
    QLineEdit *m_replaceLineEdit = nullptr;
    QLineEdit *m_withLineEdit = nullptr;
    QLabel *m_resultsLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
