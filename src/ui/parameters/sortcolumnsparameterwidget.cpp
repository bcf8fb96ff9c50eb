/*
 * Edits the levels of a sort or pivot parameter with a table and a row of buttons that act on it.
 * Between the two, a level travels as a signed column number: updateFromParameter() turns column
 * ids into numbers for the table, and value() turns them back. Button clicks go straight to the
 * table's slots; the table answers with contentChanged, and onChanged() then stores the value,
 * refreshes the buttons and reports. Reloads block the table's signals, so they take none of that
 * path and refresh the buttons themselves.
 */
#include "ui/parameters/sortcolumnsparameterwidget.h"

#include "core/casing.h"
#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

SortColumnsParameterWidget::SortColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    m_addButton = new QToolButton(this);
    m_upButton = new QToolButton(this);
    m_downButton = new QToolButton(this);
    m_deleteButton = new QToolButton(this);
    m_clearButton = new QToolButton(this);
    for (QToolButton *button : {m_addButton, m_upButton, m_downButton, m_deleteButton, m_clearButton})
        buttons->addWidget(button);
    buttons->addStretch();

    // Without a parameter the widget takes the sort form.
    const int type = parameter ? int(parameter->type()) : int(ParameterType::SortColumns);
    const QString word = type == int(ParameterType::PivotColumns) ? tr("pivot") : tr("sort");
    m_addButton->setToolTip(tr("Add a %1 level. (%2)").arg(word, keyTipText(QKeySequence(Qt::Key_Insert))));
    m_upButton->setToolTip(tr("Move selected %1 levels up.").arg(word));
    m_downButton->setToolTip(tr("Move selected %1 levels down.").arg(word));
    m_deleteButton->setToolTip(
        tr("Remove selected %1 levels. (%2)").arg(word, keyTipText(QKeySequence(QKeySequence::Delete))));
    m_clearButton->setToolTip(tr("Remove all %1 levels.").arg(word));

    m_table = new SortColumnsTableWidget(this, type);
    m_table->setToolTip(
        tr("Click the '+' to add a %1 level.\n%2s by column in level l, then column in level 2 etc.")
            .arg(word, toTitleCase(word, false)));
    if (isPivot())
        m_table->setMaximumHeight(m_table->fittingHeight());
    layout->addWidget(m_table);
    // Comes after the table exists, which it fills, and before the connections below, so that
    // loading the first levels does not store them again.
    updateFromParameter();
    updateIcons();

    connect(m_addButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onAdd);
    connect(m_upButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onUp);
    connect(m_downButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onDown);
    connect(m_deleteButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onDel);
    connect(m_clearButton, &QToolButton::clicked, m_table, &SortColumnsTableWidget::onClear);
    connect(m_table, &TableWidget::contentChanged, this, &SortColumnsParameterWidget::onChanged);
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            &SortColumnsParameterWidget::onSelectionChanged);
}

bool SortColumnsParameterWidget::isPivot() const
{
    // The parameter is asked just while there is no table yet.
    return m_table ? m_table->isPivot() : parameter() && parameter()->type() == ParameterType::PivotColumns;
}

void SortColumnsParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    m_table->setHighlightIfEmpty(parameter()->highlightIfNoLevels());
    SignalBlocker blocker(this);
    // Filling the table would otherwise emit change and selection signals for rows that are still
    // incomplete.
    blocker.add(m_table);
    QStringList names;
    QStringList samples;
    // Without a processed node the names stay empty; the table then shows the levels by number and
    // the add button is disabled.
    if (const Node *node = processedNode(parameter())) {
        names = node->columnNames();
        samples = columnSamples(node);
    }
    QList<int> levels;
    for (const SortColumnsItem &level : parameter()->sortColumnsValue()) {
        const int number = parameter()->columnNumberForId(level.column);
        // The sign carries the order: column 3 descending becomes -3. A level whose column has no
        // number is left out of the table.
        if (number > 0)
            levels.append(level.ascending ? number : -number);
    }
    m_table->setLevels(int(parameter()->type()), names, samples, levels);
    m_addButton->setEnabled(!names.isEmpty());
    // The table's selection signal was blocked during the reload, so the button states have to be
    // brought up to date by hand.
    onSelectionChanged();
}

bool SortColumnsParameterWidget::isUserBusy() const
{
    // An open popup in the column cells or in the order cells counts as busy.
    return m_table->isCellComboPopupShown(0) || m_table->isCellComboPopupShown(1);
}

void SortColumnsParameterWidget::updateIcons()
{
    m_addButton->setIcon(themedIcon(QStringLiteral("add-button@2x.png")));
    m_upButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_downButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_deleteButton->setIcon(themedIcon(QStringLiteral("remove-button@2x.png")));
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_table->updatePickerIcons();
}

// Reads the levels back from the table in row order. A level of -3 gives the stored column for
// number 3 with ascending false; a number that leads to no column is skipped. Without a parameter
// the result is an empty list of levels.
QVariant SortColumnsParameterWidget::value() const
{
    QList<SortColumnsItem> levels;
    if (parameter()) {
        for (int level : m_table->levels()) {
            const ColumnId column = parameter()->storedColumnForNumber(std::abs(level));
            if (!column.isNull())
                levels.append({column, level >= 0});
        }
    }
    return sortColumnsToVariant(levels);
}

void SortColumnsParameterWidget::onChanged()
{
    storeValue();
    // Adding a row blocks the table's signals, so the selection change may not have been heard;
    // the buttons are refreshed here as well.
    onSelectionChanged();
    emit parameterValueChanged(true);
    // Rows may have come or gone, which changes the height a pivot table needs.
    if (isPivot())
        m_table->setMaximumHeight(m_table->fittingHeight());
}

void SortColumnsParameterWidget::onSelectionChanged()
{
    m_deleteButton->setEnabled(m_table->selectedRowCount() > 0);
    // Clearing needs rows but no selection, unlike the delete button above.
    m_clearButton->setEnabled(m_table->rowCount() > 0);
    m_upButton->setEnabled(m_table->canMoveSelectionUp());
    m_downButton->setEnabled(m_table->canMoveSelectionDown());
}
