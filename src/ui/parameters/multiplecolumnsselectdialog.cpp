/*
 * Lets the user pick a criterion, previews which columns it would change and changes them on
 * Apply. Each control's change ends in onPreviewChanges, which compares the matches with
 * m_checkedColumns and keeps in m_columnsToChange just the columns whose state differs from the
 * wanted one. onApply has the MultipleColumnsWidget toggle that list, then reads the checked
 * columns back so that the next preview starts from the new state. A preview must come before each
 * Apply, since onApply uses the stored list and does not match again.
 */
#include "ui/parameters/multiplecolumnsselectdialog.h"

#include "core/dataset.h"
#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "ui/appaccess.h"
#include "ui/parameters/columncriteria.h"
#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/widgets/delayededitlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString columnsSelectGeometryKey = QStringLiteral("multiple_columns_select_geometry");
const int maximumListedNames = 20;

// The first names of a list, then how many more there are.
QStringList shortenedNames(const QStringList &names, int count)
{
    // For 25 names this gives the first 20 and then "… + 5 more"; with 20 or fewer nothing is
    // added. The count must be that of the full list.
    QStringList listed = names.mid(0, maximumListedNames);
    if (listed.size() < count)
        listed.append(QStringLiteral("%1 + %2 more").arg(QStringLiteral("…")).arg(count - listed.size()));
    return listed;
}

} // namespace

// The dataset is not copied: each preview reads it through the pointer, so it must stay alive
// while the dialog is in use. It may be null, and then nothing matches.
MultipleColumnsSelectDialog::MultipleColumnsSelectDialog(MultipleColumnsWidget *parent,
                                                         const Dataset *dataset,
                                                         const QList<int> &checkedColumns,
                                                         bool fewerThanHalfChecked)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_columnsWidget(parent)
    , m_dataset(dataset)
    , m_checkedColumns(checkedColumns)
{
    setObjectName(QStringLiteral("MultipleColumnsSelectDialog"));
    setWindowTitle(tr("Select Columns"));
    resize(517, 200);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    m_checkUncheckComboBox = new QComboBox(this);
    m_checkUncheckComboBox->addItems({tr("Check"), tr("Uncheck")});
    m_checkUncheckComboBox->setToolTip(tr("Whether to check or uncheck matching columns."));
    row->addWidget(m_checkUncheckComboBox);
    row->addWidget(new QLabel(tr("columns where"), this));
    m_selectComboBox = new QComboBox(this);
    m_selectComboBox->setToolTip(tr("Column matching criteria."));
    row->addWidget(m_selectComboBox);
    m_matchEdit = new DelayedEditLineEdit(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    m_matchEdit->setSizePolicy(policy);
    m_matchEdit->setMinimumWidth(100);
    row->addWidget(m_matchEdit);
    m_caseCheckBox = new QCheckBox(tr("case sensitive"), this);
    m_caseCheckBox->setChecked(true);
    m_caseCheckBox->setToolTip(tr("Check for case sensitive matching."));
    row->addWidget(m_caseCheckBox);
    row->addStretch();
    m_resultsEdit = new QPlainTextEdit(this);
    m_resultsEdit->setReadOnly(true);
    m_resultsEdit->setToolTip(tr("Results are displayed here."));
    layout->addWidget(m_resultsEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, this);
    layout->addWidget(m_buttonBox);
    // Close has the reject role, and Apply triggers neither of these signals, so it gets its own
    // connection below. The dialog's result therefore says nothing about changes; m_changed does.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_checkUncheckComboBox, m_selectComboBox);
    setTabOrder(m_selectComboBox, m_matchEdit);
    setTabOrder(m_matchEdit, m_caseCheckBox);
    setTabOrder(m_caseCheckBox, m_resultsEdit);

    m_checkUncheckComboBox->setCurrentIndex(fewerThanHalfChecked ? 0 : 1);
    // Criteria that look at values are offered only when there are rows to look at. The name
    // criteria must come first in the enum, because the loop adds values from 0 upwards and the
    // combo index is later cast straight back to ColumnCriterion.
    const int criteria
        = m_dataset && m_dataset->rowCount() > 0 ? columnCriterionCount : columnNameCriterionCount;
    for (int criterion = 0; criterion < criteria; ++criterion)
        m_selectComboBox->addItem(columnCriterionText(ColumnCriterion(criterion)));
    m_selectComboBox->setCurrentIndex(0);
    // The first display is made by hand, as the signals are connected only further down; filling
    // the combo boxes thus starts no preview on a half-built dialog.
    showCriterionControls();
    onPreviewChanges();

    applyButton()->setToolTip(tr("Check/Uncheck columns, as shown in the results above."));
    m_buttonBox->button(QDialogButtonBox::Close)->setToolTip(tr("Close the window and process any changes."));
    connect(m_checkUncheckComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(m_selectComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MultipleColumnsSelectDialog::onSelectComboChanged);
    connect(m_matchEdit, &DelayedEditLineEdit::delayedEditTextChanged, this,
            &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(m_caseCheckBox, &QCheckBox::toggled, this, &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(applyButton(), &QPushButton::clicked, this, &MultipleColumnsSelectDialog::onApply);

    // Apply starts disabled whatever the first preview found; the next preview decides again.
    applyButton()->setEnabled(false);
    restoreWindowGeometry(this, columnsSelectGeometryKey, false);
}

MultipleColumnsSelectDialog::~MultipleColumnsSelectDialog()
{
    saveWindowGeometry(this, columnsSelectGeometryKey);
}

QPushButton *MultipleColumnsSelectDialog::applyButton() const
{
    return m_buttonBox->button(QDialogButtonBox::Apply);
}

bool MultipleColumnsSelectDialog::isCheckMode() const
{
    // Compares the index and not the text, which is translated; "Check" must stay the first item.
    return m_checkUncheckComboBox->currentIndex() == 0;
}

QList<int> MultipleColumnsSelectDialog::matchingColumns() const
{
    // An empty result here also keeps onPreviewChanges from using a null dataset when it looks up
    // names.
    if (!m_dataset)
        return {};
    return columnsMeetingCriterion(*m_dataset, ColumnCriterion(m_selectComboBox->currentIndex()),
                                   m_matchEdit->text(), m_caseCheckBox->isChecked());
}

void MultipleColumnsSelectDialog::showCriterionControls()
{
    const auto criterion = ColumnCriterion(m_selectComboBox->currentIndex());
    m_matchEdit->setVisible(columnCriterionTakesText(criterion));
    m_matchEdit->setToolTip(columnCriterionToolTip(criterion));
    m_caseCheckBox->setVisible(columnCriterionUsesCase(criterion));
}

void MultipleColumnsSelectDialog::onSelectComboChanged()
{
    showCriterionControls();
    onPreviewChanges();
}

void MultipleColumnsSelectDialog::onPreviewChanges()
{
    BusyCursor busy;
    // Emptied before the early returns below, so that an empty text or a bad pattern cannot leave
    // the columns of an earlier preview waiting for Apply.
    m_columnsToChange.clear();
    m_resultsEdit->clear();
    const auto criterion = ColumnCriterion(m_selectComboBox->currentIndex());
    if (columnCriterionTakesText(criterion) && m_matchEdit->text().isEmpty()) {
        applyButton()->setEnabled(false);
        return;
    }
    // A pattern that does not compile would select everything for the negated criteria.
    if (columnCriterionUsesRegex(criterion)) {
        const QRegularExpression regex(m_matchEdit->text());
        if (!regex.isValid()) {
            m_resultsEdit->setPlainText(tr("Invalid regular expression: %1").arg(regex.errorString()));
            applyButton()->setEnabled(false);
            return;
        }
    }

    const QList<int> matches = matchingColumns();
    const int n = matches.size();
    QStringList lines {tr("%1 %2 match").arg(n).arg(n == 1 ? tr("column") : tr("columns"))};
    const bool check = isCheckMode();
    QStringList namesToChange;
    QStringList namesUnchanged;
    for (int column : matches) {
        const bool checked = m_checkedColumns.contains(column);
        const QString name = m_dataset->columnName(ColumnIndex(column));
        // Sorts the matches by whether they already have the wanted state. If 5 columns match in
        // check mode and 2 of them are checked, 3 go to m_columnsToChange and 2 are listed as
        // unchanged, so k is 3 and m is 2.
        if (checked != check) {
            m_columnsToChange.append(column);
            namesToChange.append(name);
        } else {
            namesUnchanged.append(name);
        }
    }
    const int k = m_columnsToChange.size();
    const int m = n - k;
    const QString state = check ? tr("checked") : tr("unchecked");
    // The number is filled in first and the three strings in a single arg call, which does not
    // scan inserted text again, so a column name that contains "%1" is shown as it is.
    if (k >= 1)
        lines.append(tr("\n%1 %2 will be %3 :\n%4")
                         .arg(k)
                         .arg(k > 1 ? tr("columns") : tr("column"), state,
                              shortenedNames(namesToChange, k).join(QLatin1Char('\n'))));
    if (m >= 1)
        lines.append(tr("\n%1 %2 already %3 :\n%4")
                         .arg(m)
                         .arg(m > 1 ? tr("columns are") : tr("column is"), state,
                              shortenedNames(namesUnchanged, m).join(QLatin1Char('\n'))));
    if (k >= 1)
        lines.append(tr("\nPress 'Apply' to make changes"));
    m_resultsEdit->setPlainText(lines.join(QLatin1Char('\n')));
    applyButton()->setEnabled(k >= 1);
    if (k >= 1)
        showBalloonTipOnce(applyButton(), nullptr, QStringLiteral("column_select_apply"), tr("Apply changes"),
                           tr("Click the 'Apply' button to change the column selection."), QString(), 20000,
                           true, true, false);
}

void MultipleColumnsSelectDialog::onApply()
{
    BusyCursor busy;
    m_resultsEdit->clear();
    const int k = m_columnsToChange.size();
    // Toggling gives the wanted state only because each listed column was found in the opposite
    // one; m_checkedColumns must therefore agree with the list when the preview is made.
    m_columnsWidget->toggleColumns(m_columnsToChange);
    m_checkedColumns = m_columnsWidget->checkedIndices();
    m_resultsEdit->setPlainText(
        tr("%1 %2 %3")
            .arg(k)
            .arg(k > 1 ? tr("columns") : tr("column"), isCheckMode() ? tr("checked") : tr("unchecked"))
        + QStringLiteral("\n") + tr("\nClose this window to process changes"));
    // A second Apply on the same columns would flip them back, so the button is disabled and the
    // list emptied until a new preview fills it.
    applyButton()->setEnabled(false);
    m_columnsToChange.clear();
    m_changed = true;
}
