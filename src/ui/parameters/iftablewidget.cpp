/*
 * Shows the branches of an If transform as table rows and reads them back from the cells.
 * setConditions() puts in the ELSE row first and then a block above it for each branch;
 * conditions() walks the rows from the top and closes a branch at each THEN row. The kind kept in
 * column 0 steers selection checks, deletion and moves. Adding, deleting and moving change the
 * rows under a SignalBlocker and send the signals afterwards, when the table is whole again.
 */
#include "ui/parameters/iftablewidget.h"

#include "services/signalblocker.h"
#include "transforms/ifconditions.h"
#include "ui/parameters/operatorcomboboxdelegate.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/unresolvedcolumn.h"
#include "ui/widgets/lineeditwithinsertcontrolchars.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {

const QString columnVariablesHelp = QStringLiteral("\nYou can use column variables. e.g. $(1) to reference "
                                                   "the first column value.\nSee 'Column variables' in "
                                                   "the help.");

} // namespace

IfTableWidget::IfTableWidget(QWidget *parent)
    : TableWidget(parent, true)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(4);
    setHorizontalHeaderLabels({tr("Logic"), tr("Column"), tr("Op."), tr("Value")});
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    header->setStretchLastSection(true);
    for (ValueOperator op : valueOperatorList(true))
        m_operatorSymbols.append(valueOperatorName(op, true));
    // Sized to its rows, the column shrank to a sliver when they were built again after a run;
    // the operators are known beforehand, so it fits the widest of them once.
    QComboBox sample;
    sample.setFont(font());
    sample.addItems(m_operatorSymbols);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    const int grid = showGrid() ? 1 : 0;
    // The grid line takes one pixel of the section's width. The header's own hint is the lower
    // limit, so the title is not cut off when the operators are narrower.
    header->resizeSection(2, std::max(sample.sizeHint().width() + grid, header->sectionSizeHint(2)));
    m_columnNames.append(tr("<Any>"));
}

// Rebuilds the whole table. Names and map must be stored before a row is made, because
// fillConditionRow() reads them. The entry for any column takes position 0, so with names A and B
// the map has to give 1 and 2.
void IfTableWidget::setConditions(const QStringList &names, const QStringList &samples,
                                  const IfConditions &conditions, const QHash<ColumnId, int> &columnMap)
{
    m_columnMap = columnMap;
    m_columnNames = QStringList {tr("<Any>")} + names;
    m_columnSamples = samples;
    setRowCount(0);
    {
        SignalBlocker blocker(this);
        // The ELSE row has to exist first: insertBlock() gives up on an empty table and, with
        // nothing selected, inserts above the last row, which keeps the branches in order.
        insertValueRow(0, Else, conditions.elseValue);
    }
    for (const IfBranch &branch : conditions.branches)
        insertBlock(branch, false);
    onOperatorChanged();
}

// IF and AND rows gather in current until a THEN row turns them into a branch, so the rows IF a,
// AND b, THEN x, ELSE y give one branch with two conditions and the else value y. A test row
// lacking one of its three widgets is skipped.
IfConditions IfTableWidget::conditions() const
{
    IfConditions result;
    QList<ColumnCondition> current;
    for (int row = 0; row < rowCount(); ++row) {
        switch (rowKind(row)) {
        case If:
        case And: {
            auto *picker = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, 1));
            auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 2));
            auto *edit = qobject_cast<LineEditWithInsertControlChars *>(cellWidget(row, 3));
            if (!picker || !combo || !edit)
                break;
            const ColumnId column
                = resolvedPickerColumn(picker, columnIdForPickerIndex(picker->currentIndex()));
            // The combo index is taken as the operator's number, and fillConditionRow() selects by
            // the same number, so valueOperatorList(true) must list the operators in the order of
            // their values, from 0.
            current.append({column, fromInt<ValueOperator>(combo->currentIndex()), edit->text()});
            break;
        }
        case Then: {
            IfBranch branch;
            branch.conditions = current;
            if (auto *edit = qobject_cast<QLineEdit *>(cellWidget(row, 1)))
                branch.value = edit->text();
            result.branches.append(branch);
            current.clear();
            break;
        }
        case Else:
            if (auto *edit = qobject_cast<QLineEdit *>(cellWidget(row, 1)))
                result.elseValue = edit->text();
            break;
        default:
            break;
        }
    }
    return result;
}

// The kind is the item's type, which Qt fixes when the item is constructed; -1 stands for a row
// without a label.
int IfTableWidget::rowKind(int row) const
{
    const QTableWidgetItem *label = item(row, 0);
    return label ? label->type() : -1;
}

QString IfTableWidget::rowLabel(int kind, int row)
{
    switch (kind) {
    case If:
        return row == 0 ? tr("IF") : tr("ELSE IF");
    case And:
        return tr("AND");
    case Then:
        return tr("  THEN=");
    case Else:
        return tr("  ELSE=");
    default:
        return QString();
    }
}

QMap<int, int> IfTableWidget::selectedKindCounts() const
{
    QMap<int, int> counts;
    for (int row : selectedRows())
        ++counts[rowKind(row)];
    return counts;
}

// Exactly one row may be selected, and not ELSE, since onAddAnd() needs a single block to extend.
bool IfTableWidget::canAddAnd() const
{
    const QMap<int, int> counts = selectedKindCounts();
    return counts.value(Else) == 0 && counts.value(If) + counts.value(And) + counts.value(Then) == 1;
}

bool IfTableWidget::canDelete() const
{
    const QMap<int, int> counts = selectedKindCounts();
    return counts.value(Else) == 0 && counts.value(If) + counts.value(And) + counts.value(Then) > 0;
}

bool IfTableWidget::canMoveSelectionUp() const
{
    if (!TableWidget::canMoveSelectionUp())
        return false;
    const QMap<int, int> counts = selectedKindCounts();
    return counts.value(If) > 0 && counts.value(And) == 0 && counts.value(Then) == 0
        && counts.value(Else) == 0;
}

bool IfTableWidget::canMoveSelectionDown() const
{
    if (!TableWidget::canMoveSelectionDown())
        return false;
    const QList<int> rows = selectedRows();
    // Each selected row must be an IF with another IF below it; the last block has only ELSE under
    // it and cannot go down.
    return !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [this](int row) {
        return rowKind(row) == If && nextRowOfKind(row + 1, If) >= 0;
    });
}

// The reverse of m_columnMap, found by a linear search. Position 0 and a position missing from the
// map both give a null id.
ColumnId IfTableWidget::columnIdForPickerIndex(int position) const
{
    if (position == 0)
        return ColumnId();
    for (auto it = m_columnMap.cbegin(); it != m_columnMap.cend(); ++it)
        if (it.value() == position)
            return it.key();
    return ColumnId();
}

void IfTableWidget::onAddIf()
{
    IfBranch branch;
    branch.conditions.append({ColumnId(), ValueOperator::Contains, QString()});
    // No reportEdit() is needed here, as insertBlock() emits both signals itself.
    insertBlock(branch, true);
    updateGeometry();
}

void IfTableWidget::onAddAnd()
{
    {
        SignalBlocker blocker(this);
        const QList<int> rows = selectedRows();
        if (rows.size() == 1) {
            // The search starts at the selected row itself, so a selected THEN is found too. The
            // new condition goes right above THEN, as the last test of the block.
            const int then = nextRowOfKind(rows.first(), Then);
            if (then >= 0)
                insertAndRow(then, {ColumnId(), ValueOperator::Contains, QString()}, true);
        }
    }
    onOperatorChanged();
    reportEdit();
}

void IfTableWidget::onDel()
{
    // The ELSE row always stays.
    if (!canDelete())
        return;
    {
        SignalBlocker blocker(this);
        const QList<int> selected = selectedRows();
        const CellFocus focusBefore = cellFocus();
        // Deleting IF or THEN takes the whole block, while an AND goes alone. With IF 0, AND 1,
        // THEN 2 and row 2 selected, the upward walk adds 1 and 0 and ends at the IF.
        QList<int> doomed;
        for (int row : selected) {
            doomed.append(row);
            if (rowKind(row) == If) {
                for (int below = row + 1; below <= nextRowOfKind(row, Then); ++below)
                    doomed.append(below);
            } else if (rowKind(row) == Then) {
                for (int above = row - 1; above >= 0 && rowKind(above) != Then; --above) {
                    doomed.append(above);
                    if (rowKind(above) == If)
                        break;
                }
            }
        }
        // A block with both IF and THEN selected lists its rows twice; with the duplicates left
        // in, removeRow() would also take rows of the next block. Going from the bottom up keeps
        // the remaining numbers valid.
        std::sort(doomed.begin(), doomed.end());
        doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
        for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
            removeRow(*it);
        relabelRows();
        // The table may now be shorter than the old selection, so the row is capped at ELSE, the
        // last one.
        const int row = std::min(selected.first(), lastRow());
        if (QTableWidgetItem *label = item(row, 0))
            scrollToItem(label);
        focusRowAfterRemoval(row, focusBefore);
    }
    updateGeometry();
    reportEdit();
}

void IfTableWidget::onUp()
{
    {
        SignalBlocker blocker(this);
        // Swapping two neighbouring blocks leaves the numbers of the rows below them unchanged, so
        // the selected rows stay valid as long as selectedRows() gives them in ascending order.
        for (int row : selectedRows())
            moveBlockUp(row);
        relabelRows();
    }
    reportEdit();
}

void IfTableWidget::onDown()
{
    {
        SignalBlocker blocker(this);
        const QList<int> rows = selectedRows();
        // Moving down is done by lifting the block below. The lowest selected block goes first, so
        // that adjacent selected blocks do not swap with each other and the rows above keep their
        // numbers.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (rowKind(*it) != If)
                continue;
            const int next = nextRowOfKind(*it + 1, If);
            if (next >= 0)
                moveBlockUp(next);
        }
        relabelRows();
    }
    reportEdit();
}

// Goes over the whole table and not just the sender's row, so it also serves after rows were built
// with signals blocked. A disabled value keeps its text, and conditions() still reads it.
void IfTableWidget::onOperatorChanged()
{
    for (int row = 0; row < rowCount(); ++row) {
        if (rowKind(row) != If && rowKind(row) != And)
            continue;
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 2));
        if (QWidget *edit = cellWidget(row, 3); combo && edit)
            edit->setEnabled(!operatorTakesNoValue(fromInt<ValueOperator>(combo->currentIndex())));
    }
}

void IfTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (canDelete())
            onDel();
        return;
    case Qt::Key_Insert:
        if (!(event->modifiers() & Qt::ControlModifier))
            onAddIf();
        else if (canAddAnd())
            onAddAnd();
        return;
    default:
        TableWidget::keyPressEvent(event);
    }
}

void IfTableWidget::insertValueRow(int row, int kind, const QString &text)
{
    insertRow(row);
    auto *label = new QTableWidgetItem(rowLabel(kind, row), kind);
    label->setFlags(label->flags() & ~Qt::ItemIsEditable);
    setItem(row, 0, label);
    // The value edit sits in column 1 and covers columns 1 to 3; moveRow() has to carry this span
    // along.
    setSpan(row, 1, 1, 3);
    auto *edit = new LineEditWithInsertControlChars(this);
    edit->setText(text);
    edit->setAttribute(Qt::WA_MacSmallSize);
    edit->setToolTip(kind == Then ? tr("The value set if this test is met.") + columnVariablesHelp
                                  : tr("The value set if no tests are met.") + columnVariablesHelp);
    setCellWidget(row, 1, edit);
    connect(edit, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

void IfTableWidget::fillConditionRow(int row, int kind, const ColumnCondition &condition)
{
    auto *label = new QTableWidgetItem(rowLabel(kind, row), kind);
    label->setFlags(label->flags() & ~Qt::ItemIsEditable);
    setItem(row, 0, label);

    const int position = condition.column.isNull() ? 0 : m_columnMap.value(condition.column, 0);
    SingleColumnFilteredWidget *picker
        = setColumnPickerCell(row, 1, m_columnNames, m_columnSamples, position);
    picker->setHighlightIfNoneSelected(false);
    picker->setToolTip(tr("The column(s) to test."));
    // A column that the map lacks falls back to position 0, the same as any column. Its id is
    // therefore handed over here as well, and conditions() reads the picker through
    // resolvedPickerColumn().
    keepUnresolvedColumn(picker, condition.column);

    QComboBox *combo = setComboCell(row, 2, m_operatorSymbols, int(condition.op));
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &IfTableWidget::onOperatorChanged);

    auto *edit = new LineEditWithInsertControlChars(this);
    edit->setText(condition.operand);
    edit->setAttribute(Qt::WA_MacSmallSize);
    setCellWidget(row, 3, edit);
    connect(edit, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
}

// Inserts at row and pushes down what is there: with THEN already on row 3 and two conditions, IF
// lands on 3, AND on 4, and THEN ends on 5.
void IfTableWidget::insertConditionRows(int row, const IfBranch &branch, bool select)
{
    for (int i = 0; i < branch.conditions.size(); ++i) {
        const int at = row + i;
        insertRow(at);
        fillConditionRow(at, i == 0 ? If : And, branch.conditions.at(i));
        auto *combo = qobject_cast<QComboBox *>(cellWidget(at, 2));
        combo->setToolTip(tr("The test operation."));
        OperatorComboBoxDelegate::attach(combo);
        cellWidget(at, 3)->setToolTip(tr("The value you wish to test for (case and whitespace sensitive).")
                                      + columnVariablesHelp);
    }
    if (select)
        makeCurrent(row);
}

void IfTableWidget::insertAndRow(int row, const ColumnCondition &condition, bool select)
{
    insertRow(row);
    fillConditionRow(row, And, condition);
    qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, 1))->setHorizontalStretch(1);
    cellWidget(row, 3)->setToolTip(tr("The value you wish to test for (whitespace sensitive).")
                                   + columnVariablesHelp);
    if (select)
        makeCurrent(row);
}

void IfTableWidget::insertBlock(const IfBranch &branch, bool select)
{
    if (rowCount() == 0)
        return;
    {
        SignalBlocker blocker(this);
        const QList<int> selected = selectedRows();
        // A new block goes after the block of the first selected row, or above ELSE when nothing
        // or only ELSE is selected. With THEN of the selected block on row 2, position becomes 3.
        int position = lastRow();
        if (!selected.isEmpty()) {
            const int then = nextRowOfKind(selected.first(), Then);
            if (then >= 0)
                position = then + 1;
        }
        insertValueRow(position, Then, branch.value);
        insertConditionRows(position, branch, select);
        relabelRows();
        onOperatorChanged();
        if (select)
            makeCurrent(position);
    }
    emit itemSelectionChanged();
    emit contentChanged();
}

// Only row 0 may read IF, so a block that moved to or from the top needs new text. The loop leaves
// out the last row, ELSE.
void IfTableWidget::relabelRows()
{
    for (int row = 0; row < rowCount() - 1; ++row) {
        QTableWidgetItem *label = item(row, 0);
        if (!label || label->type() != If)
            continue;
        const QString text = rowLabel(If, row);
        if (label->text() != text)
            label->setText(text);
    }
}

// Lifts the block whose IF is at row above its neighbour and returns its new first row, or row
// itself when no block is above. With blocks on rows 0-1 and 2-4, row 2 gives above 0 and end 4,
// so rows 2, 3 and 4 go to 0, 1 and 2.
int IfTableWidget::moveBlockUp(int row)
{
    int above = row - 1;
    while (above >= 0 && rowKind(above) != If)
        --above;
    const int end = nextRowOfKind(row, Then);
    if (above < 0 || end < 0)
        return row;
    for (int source = row; source <= end; ++source)
        moveRow(source, above + source - row);
    return above;
}

// Works upward only: target must not be below source, since the inserted row shifts the source to
// source + 1. The old row is removed last, after its items and widgets have been handed over.
void IfTableWidget::moveRow(int source, int target)
{
    insertRow(target);
    const int from = source + 1;
    if (columnSpan(from, 1) != 1)
        setSpan(target, 1, rowSpan(from, 1), columnSpan(from, 1));
    for (int column = 0; column < columnCount(); ++column) {
        if (QTableWidgetItem *moved = takeItem(from, column))
            setItem(target, column, moved);
        else if (QWidget *widget = cellWidget(from, column))
            // Moved, not rebuilt, so that its state and connections survive.
            setCellWidget(target, column, widget);
    }
    removeRow(from);
}

// The given row counts as well; -1 means that none is left.
int IfTableWidget::nextRowOfKind(int row, int kind) const
{
    for (int at = std::max(row, 0); at < rowCount(); ++at)
        if (rowKind(at) == kind)
            return at;
    return -1;
}

void IfTableWidget::makeCurrent(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem *label = item(row, 0))
        scrollToItem(label);
    // The row alone is selected, so that a Ctrl held for Ctrl+Insert does not add the row to the
    // old selection.
    focusRow(row);
}

// The edits ran with signals blocked, so both signals are sent by hand. The selection signal
// matters because the kinds of the selected rows may have changed.
void IfTableWidget::reportEdit()
{
    emit itemSelectionChanged();
    emit contentChanged();
    updateGeometry();
}
