/*
 * Lets the user order the columns of a dataset in a list, by dragging, by move buttons or by
 * sorting, and stores the order as a list of column ids. fillFromValue() builds the list items
 * from such a value, with the id kept in each item, and value() reads the ids back from top to
 * bottom. User changes end in onChanged(), which refreshes the buttons, stores the value and emits
 * the signal. Fills from the parameter run with signals blocked, so that they are not stored as
 * edits.
 */
#include "ui/parameters/reordercolumnsparameterwidget.h"

#include "core/theming.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/parameters/reorderlistwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/parameters/smartsortlistwidgetitem.h"
#include "ui/widgets/updateblocker.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

ReorderColumnsParameterWidget::ReorderColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto addButton = [this, buttons](const QString &toolTip) {
        auto *button = new QToolButton(this);
        button->setToolTip(toolTip);
        buttons->addWidget(button);
        return button;
    };
    const QKeySequence topKey(Qt::ALT | Qt::Key_Up);
    const QKeySequence bottomKey(Qt::ALT | Qt::Key_Down);
    m_moveTopButton
        = addButton(tr("Move selected column(s) first in column order. (%1)").arg(keyTipText(topKey)));
    m_moveTopButton->setShortcut(topKey);
    m_moveUpButton = addButton(tr("Move selected column(s) up column order."));
    m_moveDownButton = addButton(tr("Move selected column(s) down column order."));
    m_moveBottomButton
        = addButton(tr("Move selected column(s) last in column order (%1).").arg(keyTipText(bottomKey)));
    m_moveBottomButton->setShortcut(bottomKey);
    m_sortAscendingButton = addButton(tr("Sort columns in ascending order of name."));
    m_sortDescendingButton = addButton(tr("Sort columns in descending order of name."));
    m_resetButton = addButton(tr("Reset column order to original."));
    buttons->addStretch();
    updateIcons();

    m_reorderList = new ReorderListWidget(this);
    m_reorderList->setToolTip(tr("Drag columns to re-order."));
    layout->addWidget(m_reorderList);
    // Taken once here and not updated later; onReset() restores it and the reset button compares
    // against it.
    if (parameter)
        m_startValue = parameter->value();
    updateFromParameter();
    onUpdateButtonStatus();

    connect(m_moveTopButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveTop);
    connect(m_moveUpButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveUp);
    connect(m_moveDownButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveDown);
    connect(m_moveBottomButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onMoveBottom);
    connect(m_sortAscendingButton, &QToolButton::clicked, this,
            &ReorderColumnsParameterWidget::onSortAscending);
    connect(m_sortDescendingButton, &QToolButton::clicked, this,
            &ReorderColumnsParameterWidget::onSortDescending);
    connect(m_resetButton, &QToolButton::clicked, this, &ReorderColumnsParameterWidget::onReset);
    // Only a move within the model, as by dragging, sends rowsMoved(). The button slots take items
    // out and insert them again, which does not, so they call onChanged() themselves.
    connect(m_reorderList->model(), &QAbstractItemModel::rowsMoved, this,
            &ReorderColumnsParameterWidget::onChanged);
    connect(m_reorderList, &QListWidget::itemSelectionChanged, this,
            &ReorderColumnsParameterWidget::onUpdateButtonStatus);
}

void ReorderColumnsParameterWidget::updateIcons()
{
    m_moveTopButton->setIcon(themedIcon(QStringLiteral("arrow-top@2x.png")));
    m_moveUpButton->setIcon(themedIcon(QStringLiteral("arrow-up@2x.png")));
    m_moveDownButton->setIcon(themedIcon(QStringLiteral("arrow-down@2x.png")));
    m_moveBottomButton->setIcon(themedIcon(QStringLiteral("arrow-end@2x.png")));
    m_sortAscendingButton->setIcon(themedIcon(QStringLiteral("sort-down@2x.png")));
    m_sortDescendingButton->setIcon(themedIcon(QStringLiteral("sort-up@2x.png")));
    m_resetButton->setIcon(themedIcon(QStringLiteral("refresh@2x.png")));
}

// True while any mouse button is held down, as it is while a row is being dragged.
bool ReorderColumnsParameterWidget::isUserBusy() const
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void ReorderColumnsParameterWidget::fillFromValue(const QVariant &value)
{
    // The option's own node: a copy shown by column numbers may have none.
    if (!storedParameter() || !storedParameter()->node())
        return;
    SignalBlocker blocker(m_reorderList);
    UpdateBlocker updates(m_reorderList);
    m_reorderList->clear();
    const Dataset &dataset = storedParameter()->node()->dataset();
    for (const ColumnId column : ColumnId::reorder(dataset.columnIds(), ColumnId::listFromVariant(value))) {
        const ColumnIndex index = dataset.columnIndex(column);
        // The dataset has no column for this id, so it gets no row.
        if (index.value() == -1)
            continue;
        // Passing the list as the parent already appends the item. The id in the user role is what
        // value() reads, so columns with equal names stay distinct.
        auto *item = new SmartSortListWidgetitem(dataset.columnName(index), m_reorderList);
        item->setData(Qt::UserRole, column.toVariant());
    }
}

void ReorderColumnsParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    BusyCursor busy;
    SignalBlocker blocker(this);
    blocker.add(m_reorderList);
    UpdateBlocker updates(this);
    // The selection is remembered by row number, so after the refill the same positions are
    // selected, whatever columns they now hold.
    const QList<int> selected = selectedRows();
    if (processedNode(parameter()))
        fillFromValue(parameter()->value());
    // The scroll zone at the edges is three quarters of a row: 15 pixels for a row of 20.
    if (m_reorderList->count() > 0 && m_reorderList->sizeHintForRow(0) > 0)
        m_reorderList->setAutoScrollMargin(int(0.75 * m_reorderList->sizeHintForRow(0)));
    for (int row : selected)
        if (QListWidgetItem *item = m_reorderList->item(row))
            item->setSelected(true);
}

QVariant ReorderColumnsParameterWidget::value() const
{
    // Without columns to show, the order chosen before stays.
    if (parameter() && !processedNode(parameter()))
        return storedParameter()->value();
    QList<ColumnId> columns;
    for (int row = 0; row < m_reorderList->count(); ++row)
        columns.append(ColumnId::fromVariant(m_reorderList->item(row)->data(Qt::UserRole)));
    return ColumnId::listToVariant(columns);
}

QList<int> ReorderColumnsParameterWidget::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_reorderList->count(); ++row)
        if (m_reorderList->item(row)->isSelected())
            rows.append(row);
    return rows;
}

// The first given row becomes the current one. That comes before the loop, because setting the
// current row can replace the selection.
void ReorderColumnsParameterWidget::selectRows(const QList<int> &rows)
{
    UpdateBlocker updates(m_reorderList);
    m_reorderList->clearSelection();
    if (!rows.isEmpty())
        m_reorderList->setCurrentRow(rows.first());
    for (int row : rows)
        if (QListWidgetItem *item = m_reorderList->item(row))
            item->setSelected(true);
    m_reorderList->setFocus(Qt::OtherFocusReason);
}

void ReorderColumnsParameterWidget::onMoveTop()
{
    {
        UpdateBlocker updates(m_reorderList);
        const QList<int> selected = selectedRows();
        QList<int> moved;
        // Working from the top, a taken item lands above the rows still to come, so their numbers
        // stay valid. With a, b, c, d and rows 1 and 3 selected, the steps give b, a, c, d and
        // then b, d, a, c.
        for (int i = 0; i < selected.size(); ++i) {
            m_reorderList->insertItem(i, m_reorderList->takeItem(selected.at(i)));
            moved.append(i);
        }
        selectRows(moved);
    }
    onChanged();
}

void ReorderColumnsParameterWidget::onMoveUp()
{
    {
        UpdateBlocker updates(m_reorderList);
        QList<int> moved;
        // Top to bottom, so that a selected block moves as one: with a, b, c and rows 1 and 2, the
        // list becomes b, a, c and then b, c, a. Row 0 has nowhere to go and is skipped.
        for (int row : selectedRows()) {
            if (row == 0)
                continue;
            QListWidgetItem *item = m_reorderList->takeItem(row);
            m_reorderList->insertItem(row - 1, item);
            moved.append(row - 1);
        }
        selectRows(moved);
    }
    onChanged();
}

void ReorderColumnsParameterWidget::onMoveDown()
{
    {
        UpdateBlocker updates(m_reorderList);
        QList<int> moved;
        const QList<int> selected = selectedRows();
        // Bottom to top here: with a, b, c and rows 0 and 1, b moves first and then a, giving c,
        // a, b. In the other direction a would move twice and end last.
        for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
            if (*it + 1 >= m_reorderList->count())
                continue;
            QListWidgetItem *item = m_reorderList->takeItem(*it);
            m_reorderList->insertItem(*it + 1, item);
            moved.prepend(*it + 1);
        }
        selectRows(moved);
    }
    onChanged();
}

void ReorderColumnsParameterWidget::onMoveBottom()
{
    {
        UpdateBlocker updates(m_reorderList);
        // Counted before the loop, which ends only when nothing is selected any more.
        const int count = m_reorderList->selectedItems().size();
        QList<int> rows = selectedRows();
        while (!rows.isEmpty()) {
            QListWidgetItem *item = m_reorderList->takeItem(rows.first());
            item->setSelected(false);
            m_reorderList->addItem(item);
            // Taking a row out shifts those below it, so the selected rows are read again. With a,
            // b, c, d and rows 0 and 2, a goes last, c is then found at row 1, and the result is
            // b, d, a, c.
            rows = selectedRows();
        }
        QList<int> moved;
        for (int i = 0; i < count; ++i)
            moved.append(m_reorderList->count() - 1 - i);
        selectRows(moved);
    }
    onChanged();
}

// The list's own sort uses a sort that needs a consistent order, which numbers, dates and words
// decided pair by pair are not; a stable sort of the taken-out items is safe with any order.
void ReorderColumnsParameterWidget::sortItems(bool ascending)
{
    UpdateBlocker updates(m_reorderList);
    SignalBlocker blocker(m_reorderList);
    std::vector<QListWidgetItem *> items;
    // Items taken out belong to this function until addItem() gives them back to the list.
    while (m_reorderList->count() > 0)
        items.push_back(m_reorderList->takeItem(0));
    const QStringList dateFormats = appSettings()->dateFormatList();
    std::stable_sort(items.begin(), items.end(),
                     [ascending, &dateFormats](const QListWidgetItem *a, const QListWidgetItem *b) {
                         // Descending swaps the arguments instead of reversing the result, so
                         // names that compare equal keep their present order in both directions.
                         return ascending ? smartTextLess(a->text(), b->text(), dateFormats)
                                          : smartTextLess(b->text(), a->text(), dateFormats);
                     });
    for (QListWidgetItem *item : items)
        m_reorderList->addItem(item);
}

void ReorderColumnsParameterWidget::onSortAscending()
{
    sortItems(true);
    onChanged();
}

void ReorderColumnsParameterWidget::onSortDescending()
{
    sortItems(false);
    onChanged();
}

void ReorderColumnsParameterWidget::onReset()
{
    {
        UpdateBlocker updates(m_reorderList);
        m_reorderList->clearSelection();
        fillFromValue(m_startValue);
    }
    // Without columns upstream an empty order would drop every stored column.
    if (m_reorderList->count() == 0) {
        onUpdateButtonStatus();
        return;
    }
    // fillFromValue() blocks the list's signals, so the change is announced from here.
    onChanged();
}

void ReorderColumnsParameterWidget::onChanged()
{
    onUpdateButtonStatus();
    storeValue();
    emit parameterValueChanged(true);
}

// Compares neighbours only, and strictly, so equal names are not out of order. The list a, b is
// already ascending, so only the descending sort is offered; with equal names neither is.
bool ReorderColumnsParameterWidget::isOutOfOrder(bool ascending) const
{
    const QStringList dateFormats = appSettings()->dateFormatList();
    for (int row = 1; row < m_reorderList->count(); ++row) {
        const QString previous = m_reorderList->item(row - 1)->text();
        const QString current = m_reorderList->item(row)->text();
        if (ascending ? smartTextLess(current, previous, dateFormats)
                      : smartTextLess(previous, current, dateFormats))
            return true;
    }
    return false;
}

void ReorderColumnsParameterWidget::onUpdateButtonStatus()
{
    const QList<int> selected = selectedRows();
    const int count = m_reorderList->count();
    // One selected row at the edge is enough to disable that direction: with rows 0 and 2 of four
    // selected, upward moves are off and downward ones on.
    const bool canRise = !selected.isEmpty() && selected.first() != 0;
    const bool canSink = !selected.isEmpty() && selected.last() != count - 1;
    m_moveTopButton->setEnabled(canRise);
    m_moveUpButton->setEnabled(canRise);
    m_moveDownButton->setEnabled(canSink);
    m_moveBottomButton->setEnabled(canSink);
    m_sortAscendingButton->setEnabled(count >= 2 && isOutOfOrder(true));
    m_sortDescendingButton->setEnabled(count >= 2 && isOutOfOrder(false));
    m_resetButton->setEnabled(value() != m_startValue);
}
