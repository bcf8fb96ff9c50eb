/*
 * Edits a filter made of a keep/remove choice, an all/any choice and a table of conditions.
 * Loading fills these controls from the parameter while their signals are blocked. Edits in them
 * lead to onChanged, which stores the combined value, refreshes the buttons and announces the
 * change. The summary is written from the stored parameter and not from the controls, so storing
 * has to come before it.
 */
#include "ui/parameters/filtercolumnsparameterwidget.h"

#include "core/enums.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Limits only the terms spelled out in the summary, not the conditions a filter may hold.
const int maximumSummaryTerms = 9;

} // namespace

FilterColumnsParameterWidget::FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *bar = new QHBoxLayout;
    m_addButton = new QToolButton(this);
    m_deleteButton = new QToolButton(this);
    m_copyButton = new QToolButton(this);
    m_pasteButton = new QToolButton(this);
    m_clearButton = new QToolButton(this);
    for (QToolButton *button : {m_addButton, m_deleteButton, m_copyButton, m_pasteButton, m_clearButton})
        bar->addWidget(button);
    bar->addStretch();
    m_keepCombo = new QComboBox(this);
    m_matchCombo = new QComboBox(this);
    bar->addWidget(m_keepCombo);
    bar->addWidget(m_matchCombo);
    layout->addLayout(bar);

    m_addButton->setToolTip(tr("Add a filter. (%1)").arg(keyTipText(QKeySequence(Qt::Key_Insert))));
    m_deleteButton->setToolTip(
        tr("Remove selected filter term(s). (%1)").arg(keyTipText(QKeySequence(QKeySequence::Delete))));
    m_copyButton->setToolTip(tr("Copy filter terms to the clipboard."));
    m_pasteButton->setToolTip(
        tr("Paste in filter terms from the clipboard. Click the ? button for details."));
    m_clearButton->setToolTip(tr("Remove all filter term(s)."));

    m_keepCombo->setAttribute(Qt::WA_MacSmallSize);
    m_keepCombo->addItems({tr("Keep"), tr("Remove")});
    m_keepCombo->setToolTip(tr("Choose whether to keep or remove matches."));
    installMouseWheelFilter(m_keepCombo);
    m_matchCombo->setAttribute(Qt::WA_MacSmallSize);
    m_matchCombo->addItems({tr("Matching all (AND)"), tr("Matching any (OR)")});
    m_matchCombo->setToolTip(
        tr("Choose whether *all* filter terms have to match (e.g. terms 1 AND 2 AND 3) or "
           "*any* filter term to match (e.g. terms 1 OR 2 OR 3)."));
    installMouseWheelFilter(m_matchCombo);

    m_table = new FilterColumnsTableWidget(this);
    // The table is its own event filter, so its eventFilter sees events before its normal handlers
    // do.
    m_table->installEventFilter(m_table);
    layout->addWidget(m_table);

    m_summary = new QLabel(this);
    QFont italic = font();
    italic.setItalic(true);
    m_summary->setFont(italic);
    m_summary->setAlignment(Qt::AlignHCenter);
    m_summary->setWordWrap(true);
    m_summary->setToolTip(tr("Summary of current filter."));
    layout->addWidget(m_summary);

    // Runs before the connections below are made, so the first fill cannot be taken for a user's
    // edit.
    updateFromParameter();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    updateIcons();

    connect(m_addButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onAdd);
    connect(m_deleteButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onDel);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onPaste);
    connect(m_copyButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onCopy);
    connect(m_clearButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onClear);
    connect(m_keepCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    connect(m_matchCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    // Adding a row, pasting and typing a value in the table all arrive through this one signal.
    connect(m_table, &TableWidget::contentChanged, this, &FilterColumnsParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &FilterColumnsParameterWidget::onSelectionChanged);
    connect(m_table, &TableWidget::userInteraction, this, &FilterColumnsParameterWidget::userInteraction);
    updateSummary();
}

// Reloads the controls from the stored filter. If processedNode gives no node, the names, samples
// and column map stay empty: the stored conditions still get their rows, but adding is disabled
// because there is no column to pick.
void FilterColumnsParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    // Covers this widget and its three inputs. Otherwise the first setCurrentIndex could reach
    // onChanged, which would store a mix of newly loaded and old settings over the filter being
    // loaded.
    SignalBlocker blocker(this);
    blocker.add(m_keepCombo);
    blocker.add(m_matchCombo);
    blocker.add(m_table);
    const FilterTerms terms = parameter()->filterTermsValue();
    QStringList names;
    QStringList samples;
    QHash<ColumnId, int> columnMap;
    if (const Node *node = processedNode(parameter())) {
        names = node->columnNames();
        samples = columnSamples(node);
        columnMap = parameter()->nodeColumnMap();
    }
    // Index 0 means Keep in the first combo and index 1 means any in the second; value() relies on
    // the same positions, so reordering the items needs a change in both places. A filter with
    // keep false and matchAny true gives indexes 1 and 1.
    m_keepCombo->setCurrentIndex(terms.keep ? 0 : 1);
    m_matchCombo->setCurrentIndex(terms.matchAny ? 1 : 0);
    m_table->setTerms(names, samples, terms.conditions, columnMap);
    // Agrees with the table's canAdd, which expects more than one name because its list also holds
    // <Any>. The button and the Insert key are thus available under the same condition.
    m_addButton->setEnabled(!names.isEmpty());
    // The table's selection signal is blocked here, so the button states are refreshed by a direct
    // call.
    onSelectionChanged();
    updateMatchType();
    updateSummary();
}

// An open popup counts as busy. Table columns 0 and 1 hold the column picker and the operator
// combo; typing in the value editor of column 2 does not count.
bool FilterColumnsParameterWidget::isUserBusy() const
{
    return isComboPopupVisible(m_keepCombo) || isComboPopupVisible(m_matchCombo)
        || m_table->isCellComboPopupShown(0) || m_table->isCellComboPopupShown(1);
}

void FilterColumnsParameterWidget::updateIcons()
{
    m_addButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_deleteButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_pasteButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_table->updatePickerIcons();
}

// Reads the controls alone, so between an edit and storeValue the result can differ from what the
// parameter holds.
QVariant FilterColumnsParameterWidget::value() const
{
    FilterTerms terms;
    terms.keep = m_keepCombo->currentIndex() == 0;
    terms.matchAny = m_matchCombo->currentIndex() == 1;
    terms.conditions = m_table->conditions();
    return filterTermsToVariant(terms);
}

void FilterColumnsParameterWidget::onChanged()
{
    storeValue();
    // An edit can change the number of rows without changing the selection, so the selection
    // signal alone would leave the clear button out of date.
    onSelectionChanged();
    updateMatchType();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    emit parameterValueChanged(true);
    updateSummary();
}

void FilterColumnsParameterWidget::onSelectionChanged()
{
    m_deleteButton->setEnabled(m_table->selectedRowCount() > 0);
    m_clearButton->setEnabled(m_table->rowCount() > 0);
}

// With a single term, all and any give the same result, so the choice opens from two rows on. The
// tip belongs to exactly two rows, where the choice first matters; loading a filter with two
// conditions can trigger it as well as adding the second one.
void FilterColumnsParameterWidget::updateMatchType()
{
    m_matchCombo->setEnabled(m_table->rowCount() > 1);
    if (m_matchCombo->isEnabled() && m_table->rowCount() == 2)
        showBalloonTipOnce(m_matchCombo, nullptr, QStringLiteral("tip_filter_all_any"), tr("Match type"),
                           tr("Choose to match all or any filter terms."), QString(), 20000, true);
}

// Writes the stored filter as text, in the form Keep (City op 'x') AND (<Any> op 'y'), with op
// standing for the operator's name. Without a node there are no column names to look up, and the
// label keeps the text it had.
void FilterColumnsParameterWidget::updateSummary()
{
    const Node *node = processedNode(parameter());
    if (!node)
        return;
    const FilterTerms terms = parameter()->filterTermsValue();
    if (terms.conditions.isEmpty()) {
        m_summary->setText(tr("No filter terms"));
        return;
    }
    const Dataset &dataset = node->dataset();
    const QHash<ColumnId, int> columnMap = parameter()->nodeColumnMap();
    QStringList texts;
    for (const ColumnCondition &condition : terms.conditions) {
        // A condition on a column that the current input lacks has no name to show, so the summary
        // leaves it out while the filter keeps it. A null column means any column and needs no map
        // entry.
        if (!condition.column.isNull() && !columnMap.contains(condition.column))
            continue;
        // Tested after the skip above, so only terms that can be shown are counted. Nine such
        // terms appear in full without an ellipsis; a tenth is replaced by it and ends the loop.
        if (texts.size() == maximumSummaryTerms) {
            texts.append(QStringLiteral("…"));
            break;
        }
        // The map holds 1-based positions and the data set is asked with 0-based ones: a column
        // mapped to 3 is looked up at 2. The contains test above keeps a missing column from
        // yielding 0 and then -1.
        const QString column = condition.column.isNull()
            ? tr("<Any>")
            : dataset.columnName(ColumnIndex(columnMap.value(condition.column) - 1));
        const QString op = valueOperatorName(condition.op, true);
        // The quotes make leading and trailing spaces of a value visible. Passing all texts in one
        // arg call matters: chained calls would also replace a %2 that happens to be part of a
        // column name.
        texts.append(operatorTakesNoValue(condition.op)
                         ? QStringLiteral("(%1 %2)").arg(column, op)
                         : QStringLiteral("(%1 %2 '%3')").arg(column, op, condition.operand));
    }
    m_summary->setText(QStringLiteral("%1 %2").arg(
        terms.keep ? tr("Keep") : tr("Remove"),
        texts.join(terms.matchAny ? QStringLiteral(" OR ") : QStringLiteral(" AND "))));
}
