#pragma once

#include <QDialog>
#include <QList>

class Dataset;
class DelayedEditLineEdit;
class MultipleColumnsWidget;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;

// Checks or unchecks, in one go, the columns of a picker whose name or values meet a criterion.
// Nothing changes until Apply; changed() tells the picker whether to store.
class MultipleColumnsSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // checkedColumns holds 0-based positions.
    MultipleColumnsSelectDialog(MultipleColumnsWidget *parent, const Dataset *dataset,
                                const QList<int> &checkedColumns, bool fewerThanHalfChecked);
    ~MultipleColumnsSelectDialog() override;

    bool changed() const { return m_changed; }
    QList<int> matchingColumns() const;

    QComboBox *modeCombo() const { return m_checkUncheckComboBox; }
    QComboBox *criterionCombo() const { return m_selectComboBox; }
    DelayedEditLineEdit *matchEdit() const { return m_matchEdit; }
    QCheckBox *caseCheckBox() const { return m_caseCheckBox; }
    QPlainTextEdit *resultsEdit() const { return m_resultsEdit; }
    QPushButton *applyButton() const;

public slots:
    void onSelectComboChanged();
    void onPreviewChanges();
    void onApply();

private:
    void showCriterionControls();
    bool isCheckMode() const;

    QComboBox *m_checkUncheckComboBox = nullptr;
    QComboBox *m_selectComboBox = nullptr;
    DelayedEditLineEdit *m_matchEdit = nullptr;
    QCheckBox *m_caseCheckBox = nullptr;
    QPlainTextEdit *m_resultsEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;

    MultipleColumnsWidget *m_columnsWidget = nullptr;
    const Dataset *m_dataset = nullptr;
    QList<int> m_checkedColumns;
    QList<int> m_columnsToChange;
    bool m_changed = false;
};
