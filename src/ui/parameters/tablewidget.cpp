/*
 * Keeps the keyboard focus, the current row and the Tab order of a table in step while its cells
 * hold widgets and its rows come, move and go. Focus changes anywhere in the application reach
 * onFocusChanged, which makes the row of the focused control current and watches that control
 * through the event filter. The filter hands Delete and Backspace back to keyPressEvent, which
 * acts on rows once row actions are set. The row operations count only rows selected over their
 * full width, and the reporting variants announce their result with one contentChanged.
 */
#include "ui/parameters/tablewidget.h"

#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/userinteraction.h"
#include "ui/widgets/attentionmark.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// Whether Delete and Backspace edit text in the control, rather than meaning its row.
bool editsText(const QObject *control)
{
    // A read-only line edit and a combo without text entry leave the keys to the row. Spin boxes
    // and multi-line editors claim them in any state.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return !edit->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control);
}

} // namespace

TableWidget::TableWidget(QWidget *parent, bool acceptDeleteKeys)
    : QTableWidget(parent)
    , m_acceptDeleteKeys(acceptDeleteKeys)
{
    // With the Maximum policy the size hint is the upper limit of the height, so the table grows
    // no taller than fittingHeight() and may shrink below it.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Selecting whole rows is what selectedRows() relies on, since it leaves out partial ranges.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on from cell to cell and out of the table, never round it.
    setTabKeyNavigation(false);
    verticalHeader()->setMinimumSectionSize(32);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    // A control in a cell takes the focus directly and the table gets no focus event for it, so
    // the application-wide signal is used.
    connect(qApp, &QApplication::focusChanged, this, &TableWidget::onFocusChanged);
}

TableWidget::~TableWidget()
{
    // The focus leaves the cells while the widgets below this class are taken down.
    disconnect(qApp, &QApplication::focusChanged, this, &TableWidget::onFocusChanged);
}

// Accepting the override makes Qt deliver Delete or Backspace as an ordinary key press instead of
// triggering a shortcut of the window with the same key.
bool TableWidget::event(QEvent *event)
{
    if (m_acceptDeleteKeys && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            event->accept();
            return true;
        }
    }
    return QTableWidget::event(event);
}

bool TableWidget::viewportEvent(QEvent *event)
{
    // A cell widget joins the window's focus chain at its end when it is made; it is put in the
    // table's place before the user can Tab to it.
    const QEvent::Type type = event->type();
    // The flag folds a burst of child events into one pass: filling 10 rows with 3 widgets each
    // orders the chain once, not 30 times. The pass waits for the event loop because a child is
    // announced before it has been put into its cell.
    if ((type == QEvent::ChildAdded || type == QEvent::ChildRemoved) && !m_chainOrderPending) {
        m_chainOrderPending = true;
        QTimer::singleShot(0, this, [this] {
            m_chainOrderPending = false;
            orderCellFocusChain();
        });
    }
    return QTableWidget::viewportEvent(event);
}

void TableWidget::keyPressEvent(QKeyEvent *event)
{
    if (passControlTab(this, event))
        return;
    // Row keys have a meaning here only after setRowKeyActions() has set at least one action.
    // Without any they go to the base class.
    if ((m_addRowAction || m_removeRowsAction) && handleRowKeys(event, m_addRowAction))
        return;
    QTableWidget::keyPressEvent(event);
}

// Either action may be empty. Without a remove action the table deletes the selected rows itself,
// and without an add action Insert is swallowed with no effect.
void TableWidget::setRowKeyActions(std::function<void()> add, std::function<void()> remove)
{
    m_addRowAction = std::move(add);
    m_removeRowsAction = std::move(remove);
}

// Steps in only when an editor closes with a wish to go to the next or previous cell; the other
// hints pass through unchanged.
void TableWidget::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!forward && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // Tab from the last cell (Shift+Tab from the first) leaves the table instead of wrapping.
    const QModelIndex current = currentIndex();
    // The base class wraps round at the ends, which shows when cells are numbered row by row. In 4
    // rows of 3 columns the last cell is 3 * 3 + 2 = 11 and its next cell is 0; as 0 is not
    // greater than 11, the focus leaves the table.
    const QModelIndex target = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    const int from = current.row() * columnCount() + current.column();
    const int to = target.row() * columnCount() + target.column();
    if (target.isValid() && (forward ? to > from : to < from)) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // Without a hint the editor closes and the current cell stays, so the following call alone
    // decides where the focus goes.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(forward);
}

// While the base class prepares the removal, the focus can jump out of a vanishing cell. The flag
// makes onFocusChanged ignore that, so no row is made current halfway, and the rollback restores
// it on leaving.
void TableWidget::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    const QScopedValueRollback<bool> removing(m_removingRows, true);
    QTableWidget::rowsAboutToBeRemoved(parent, start, end);
}

// Climbs from the control to the ancestor that sits directly in the viewport, then searches the
// cells for it. A line edit inside a picker at row 2, column 1 gives 2 and sets the column to 1. A
// null control, one outside the table or one in a pop-up window gives -1 and leaves the column
// untouched.
int TableWidget::rowOfControl(const QWidget *control, int *column) const
{
    const QWidget *cell = control;
    while (cell && !cell->isWindow() && cell->parentWidget() != viewport())
        cell = cell->parentWidget();
    if (!cell || cell->isWindow())
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        for (int at = 0; at < columnCount(); ++at) {
            if (cellWidget(row, at) == cell) {
                if (column)
                    *column = at;
                return row;
            }
        }
    }
    return -1;
}

void TableWidget::onFocusChanged(QWidget *old, QWidget *now)
{
    // No new focus widget means that the focus left the application or was dropped; the current
    // row then stays as it is.
    if (m_removingRows || !now)
        return;
    int column = 0;
    const int row = rowOfControl(now, &column);
    if (row < 0)
        return;
    // Rows may have come or moved while the focus was elsewhere.
    if (!old || (old != this && !isAncestorOf(old)))
        orderCellFocusChain();
    // Installed again on each visit, which replaces the earlier one.
    now->installEventFilter(this);
    // Row commands work on the selection, so it has to follow the control the user has entered.
    makeRowCurrent(row, column);
    scrollTo(model()->index(row, column));
}

// A selection of several rows shrinks to this one. If the row is already current and the only one
// selected, nothing is touched, not even the current column.
void TableWidget::makeRowCurrent(int row, int column)
{
    if (currentRow() == row && selectedRows() == QList<int> {row})
        return;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Links the table to the first control and each control to the next, row by row. With controls A
// and B in two rows the order is table, A0, B0, A1, B1. It has to run again whenever rows are
// inserted or moved.
void TableWidget::orderCellFocusChain()
{
    QWidget *previous = this;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            QWidget *cell = cellWidget(row, column);
            if (!cell)
                continue;
            for (QWidget *control : cellControls(cell)) {
                setTabOrder(previous, control);
                previous = control;
            }
        }
    }
}

// Lists the cell widget itself first and then its descendants. Disabled and hidden controls stay
// in the list, so they have their place in the chain when they become usable later.
QList<QWidget *> TableWidget::cellControls(QWidget *cell)
{
    QList<QWidget *> controls = cell->findChildren<QWidget *>();
    controls.prepend(cell);
    // A control whose focus goes to another is passed in that one; a list's pop-up is a window
    // of its own, outside the chain.
    const QWidget *window = cell->window();
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [window](const QWidget *control) {
                                      return control->focusProxy() || !(control->focusPolicy() & Qt::TabFocus)
                                          || control->window() != window;
                                  }),
                   controls.end());
    return controls;
}

// Narrows the chain to controls that can take the focus now.
QList<QWidget *> TableWidget::focusableControls(QWidget *cell)
{
    QList<QWidget *> controls = cellControls(cell);
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [cell](const QWidget *control) {
                                      // Visibility is judged relative to the cell, so the answer
                                      // is also right while the table itself is not shown yet.
                                      const bool shown
                                          = control == cell ? !cell->isHidden() : control->isVisibleTo(cell);
                                      return !control->isEnabled() || !shown;
                                  }),
                   controls.end());
    return controls;
}

// Gives the focus to the first usable control at or after the given column, or to the table itself
// if the row has none. A row outside the table is ignored, and a negative column counts as 0.
void TableWidget::focusRow(int row, int firstColumn)
{
    if (row < 0 || row >= rowCount())
        return;
    orderCellFocusChain();
    for (int column = std::max(firstColumn, 0); column < columnCount(); ++column) {
        QWidget *cell = cellWidget(row, column);
        if (!cell)
            continue;
        if (const QList<QWidget *> controls = focusableControls(cell); !controls.isEmpty()) {
            // Tab as the reason makes a line edit select its text, just as if the user had tabbed
            // into it.
            controls.first()->setFocus(Qt::TabFocusReason);
            // Without an active window no focus change is reported.
            makeRowCurrent(row, column);
            return;
        }
    }
    setFocus(Qt::TabFocusReason);
    // The inner maximum keeps the upper bound at 0 for a table without columns, since clamp needs
    // a range that is not reversed.
    makeRowCurrent(row, std::clamp(firstColumn, 0, std::max(columnCount() - 1, 0)));
}

// Remembers the focus as a column and a position among the usable controls of its cell, not as a
// pointer, because the widget may go with its row. Without a focused cell it is the current column
// and position 0.
TableWidget::CellFocus TableWidget::cellFocus() const
{
    CellFocus place;
    QWidget *focus = QApplication::focusWidget();
    const int row = rowOfControl(focus, &place.column);
    if (row < 0)
        return {currentColumn(), 0};
    // A focused control that is not reached by Tab is not in the list; its position -1 becomes 0.
    place.control = std::max(int(focusableControls(cellWidget(row, place.column)).indexOf(focus)), 0);
    return place;
}

// Expects the place that cellFocus() returned before the rows were removed, and a row number that
// is valid after it.
void TableWidget::focusRowAfterRemoval(int row, CellFocus from)
{
    // Removing the last remaining row leads here, as no row is left to go to.
    if (row < 0 || row >= rowCount()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const int column = std::clamp(from.column, 0, std::max(columnCount() - 1, 0));
    // The same control of the same column, else the first control from there on, else before.
    QWidget *target = nullptr;
    int targetColumn = column;
    if (QWidget *cell = cellWidget(row, column)) {
        const QList<QWidget *> controls = focusableControls(cell);
        // A cell with fewer controls gives its last one: position 2 in a cell of two controls
        // becomes 1.
        if (!controls.isEmpty())
            target = controls.at(std::clamp(from.control, 0, int(controls.size()) - 1));
    }
    // From column 2 of 5 the others are tried in the order 3, 4, 1, 0.
    QList<int> others;
    for (int at = column + 1; at < columnCount(); ++at)
        others.append(at);
    for (int at = column - 1; at >= 0; --at)
        others.append(at);
    for (int at : qAsConst(others)) {
        if (target)
            break;
        QWidget *cell = cellWidget(row, at);
        const QList<QWidget *> controls = cell ? focusableControls(cell) : QList<QWidget *>();
        if (!controls.isEmpty()) {
            target = controls.first();
            targetColumn = at;
        }
    }
    // A control that edits text is passed over, because the next Delete would then change its text
    // instead of removing another row.
    if (target && !editsText(target)) {
        orderCellFocusChain();
        target->setFocus(Qt::TabFocusReason);
        makeRowCurrent(row, targetColumn);
        return;
    }
    // A current cell gives the focus to the widget in it, or opens an editor in it: the row is
    // made current at a cell whose widget takes no focus, and opens none.
    setFocus(Qt::OtherFocusReason);
    const EditTriggers triggers = editTriggers();
    setEditTriggers(NoEditTriggers);
    bool made = false;
    for (int at = 0; at < columnCount() && !made; ++at) {
        const QWidget *cell = cellWidget(row, at);
        if (!cell || cell->focusPolicy() == Qt::NoFocus) {
            makeRowCurrent(row, at);
            made = true;
        }
    }
    setEditTriggers(triggers);
    // Each cell holds a widget that takes the focus, so the row is selected without being made
    // current. The old selection is cleared first because selectRows() adds to it.
    if (!made) {
        clearSelection();
        selectRows({row});
    }
}

// Sees the events of controls that have had the focus, since onFocusChanged installs it on them. A
// Delete or Backspace that the control does not use for text goes to the table's key handling, and
// the control does not get it.
bool TableWidget::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && object != this && object->isWidgetType() && !editsText(object)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
            && rowOfControl(static_cast<QWidget *>(object)) >= 0) {
            keyPressEvent(key);
            return true;
        }
    }
    // The interaction is only reported; the event still goes on to the control.
    if (isUserInteractionEvent(event))
        emit userInteraction();
    return QTableWidget::eventFilter(object, event);
}

// The height depends on the rows, so code that changes their number has to call updateGeometry()
// for layouts to ask again.
QSize TableWidget::sizeHint() const
{
    QSize size = QAbstractScrollArea::sizeHint();
    size.setHeight(fittingHeight());
    return size;
}

void TableWidget::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
}

// The first row blocks the whole selection: with rows 0 and 3 selected the answer is no, although
// row 3 alone could move.
bool TableWidget::canMoveSelectionUp() const
{
    return rowCount() > 0 && selectedRowCount() > 0 && !isRowSelected(0);
}

bool TableWidget::canMoveSelectionDown() const
{
    return rowCount() > 0 && selectedRowCount() > 0 && !isRowSelected(lastRow());
}

// The height that shows all rows without scrolling, but at least two default rows and at most the
// screen. With a header of 24, a frame of 1 and rows of 32, an empty table gets 24 + 2 + 64 = 90
// and ten rows get 346.
int TableWidget::fittingHeight() const
{
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    int rowsHeight = 0;
    for (int row = 0; row < rowCount(); ++row)
        rowsHeight += rowHeight(row);
    const int scrollBarHeight = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
    const int full = headerHeight + rowsHeight + scrollBarHeight + 2 * frameWidth();
    const int minimum = headerHeight + 2 * frameWidth() + 2 * verticalHeader()->defaultSectionSize();
    const int height = std::max(full, minimum);
    // An unknown screen must not collapse the table.
    const int available = availableScreenHeight(this);
    return available > 0 ? std::min(height, available) : height;
}

// Shows five rows at most: with a header of 24 and eight rows of 32 the height is 24 + 160 + 2 =
// 186 without a scroll bar.
int TableWidget::compactHeight() const
{
    int height = horizontalHeader()->height();
    for (int row = 0; row < std::min(rowCount(), 5); ++row)
        height += rowHeight(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    return height + 2;
}

// Returns rows selected from the first to the last column, ascending and without duplicates.
// removeSelectedRows() depends on that order.
QList<int> TableWidget::selectedRows() const
{
    QList<int> rows;
    for (const QTableWidgetSelectionRange &range : selectedRanges()) {
        if (range.leftColumn() != 0 || range.rightColumn() != columnCount() - 1)
            continue;
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    }
    // Selection ranges come in no fixed order and may overlap.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TableWidget::selectedRowCount() const
{
    return selectedRows().size();
}

bool TableWidget::isRowSelected(int row) const
{
    return selectedRows().contains(row);
}

QList<int> TableWidget::allRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.append(row);
    return rows;
}

void TableWidget::removeAllRows()
{
    // Going from the end keeps the numbers of the rows still to be removed valid.
    for (int row = lastRow(); row >= 0; --row)
        removeRow(row);
}

void TableWidget::removeSelectedRows()
{
    // Row and focus are noted first, because removing rows changes both.
    const int currentRowBefore = currentRow();
    const CellFocus focusBefore = cellFocus();
    const QList<int> rows = selectedRows();
    // Backwards, so that each number still fits: with rows 1 and 3 selected, removing 3 first
    // leaves row 1 where it was.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        removeRow(*it);
    clearSelection();
    // The focus goes on to the row that took the place of the current one, in the same control.
    focusRowAfterRemoval(std::min(currentRowBefore, lastRow()), focusBefore);
}

// Expects a row of at least 1. For row 3 an empty row is inserted at 2, which pushes the row to 4
// and its upper neighbour to 3. The contents go from 4 to 2, and the emptied row 4 is removed.
void TableWidget::moveRowUp(int row)
{
    SignalBlocker blocker(this);
    insertRow(row - 1);
    for (int column = 0; column < columnCount(); ++column) {
        // Taking the item hands its ownership over, and setting it gives it back to the table.
        if (QTableWidgetItem *item = takeItem(row + 1, column)) {
            setItem(row - 1, column, item);
        } else if (QWidget *widget = cellWidget(row + 1, column)) {
            // Moved, not rebuilt, so that its state and connections survive.
            setCellWidget(row - 1, column, widget);
        }
    }
    removeRow(row + 1);
}

// Works from the top, so rows further down keep their numbers until their turn: selected rows 2
// and 3 become 1 and 2. Row 0 has nowhere to go and is left out.
void TableWidget::moveSelectedRowsUp()
{
    QList<int> moved;
    for (int row = 1; row < rowCount(); ++row) {
        if (isRowSelected(row)) {
            moveRowUp(row);
            moved.append(row - 1);
        }
    }
    // The inserted rows start unselected, so the selection is rebuilt from the new positions.
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    selectRows(moved);
    if (!moved.isEmpty())
        if (QTableWidgetItem *item = this->item(moved.last(), 0))
            scrollToItem(item);
}

// A row moves down by lifting the one below it. Going from the bottom keeps a block together: rows
// 1 and 2 of 4 become 2 and 3.
void TableWidget::moveSelectedRowsDown()
{
    QList<int> moved;
    for (int row = rowCount() - 2; row >= 0; --row) {
        if (isRowSelected(row)) {
            moveRowUp(row + 1);
            moved.append(row + 1);
        }
    }
    setFocus(Qt::OtherFocusReason);
    clearSelection();
    selectRows(moved);
    // The list runs from the bottom up, so its first entry is the lowest moved row. Without an
    // item in column 0 there is no scrolling.
    if (!moved.isEmpty())
        if (QTableWidgetItem *item = this->item(moved.first(), 0))
            scrollToItem(item);
}

// Leaves no cell current but keeps the selection. The ranges are copied first because changing the
// current index can alter them.
void TableWidget::clearSelectionAnchor()
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    setCurrentIndex(QModelIndex());
    for (const QTableWidgetSelectionRange &range : ranges)
        setRangeSelected(range, true);
}

SingleColumnFilteredWidget *TableWidget::setColumnPickerCell(int row, int column, const QStringList &names,
                                                             const QStringList &samples, int current)
{
    clearCell(row, column);
    auto *picker = new SingleColumnFilteredWidget(this, true);
    // Filled before the signal is connected, so the first choice is not reported as a change.
    picker->setColumns(names, samples, current);
    setCellWidget(row, column, picker);
    connect(picker, &SingleColumnFilteredWidget::currentIndexChanged, this, &TableWidget::contentChanged);
    return picker;
}

QComboBox *TableWidget::setComboCell(int row, int column, const QStringList &texts, int current)
{
    clearCell(row, column);
    auto *combo = new QComboBox(this);
    combo->setAttribute(Qt::WA_MacSmallSize);
    combo->addItems(texts);
    // An index outside the list leaves the combo on its first entry.
    if (current >= 0 && current < combo->count())
        combo->setCurrentIndex(current);
    setCellWidget(row, column, combo);
    installMouseWheelFilter(combo);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TableWidget::contentChanged);
    return combo;
}

// Looks for an open pop-up in one column, in plain combos as well as in column pickers.
bool TableWidget::isCellComboPopupShown(int column) const
{
    for (int row = 0; row < rowCount(); ++row) {
        QWidget *widget = cellWidget(row, column);
        if (auto *combo = qobject_cast<QComboBox *>(widget); combo && isComboPopupVisible(combo))
            return true;
        if (auto *picker = qobject_cast<SingleColumnFilteredWidget *>(widget);
            picker && picker->isPopupVisible())
            return true;
    }
    return false;
}

void TableWidget::updatePickerIcons()
{
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (auto *picker = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, column)))
                picker->updateIcons();
}

// Empties a cell of both its widget and its item, so that a new widget does not lie over old
// content. Hiding comes first because the old widget lives on until the event loop deletes it.
void TableWidget::clearCell(int row, int column)
{
    if (QWidget *old = cellWidget(row, column)) {
        // The view schedules the old widget for deletion; a signal of it may still be on the stack.
        old->hide();
        setCellWidget(row, column, nullptr);
    }
    // The taken item belongs to the caller and must be deleted here; for a cell without an item
    // this deletes a null pointer, which does nothing.
    delete takeItem(row, column);
}

// Adds full-width ranges to the existing selection, so callers that want only these rows clear it
// first.
void TableWidget::selectRows(const QList<int> &rows)
{
    for (int row : rows)
        setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
}

// Draws only while there are no rows, and a disabled table gets the text without the frame.
void TableWidget::paintEmptyMessage(const QString &text, bool highlight)
{
    if (rowCount() > 0)
        return;
    paintWidgetMessage(viewport(), text);
    if (highlight && isEnabled())
        paintAttentionFrame(viewport(), 1);
}

void TableWidget::deleteSelectedRowsAndReport()
{
    {
        // The inner block ends the blocking before contentChanged is sent; otherwise that signal
        // would be lost as well.
        SignalBlocker blocker(this);
        removeSelectedRows();
    }
    updateGeometry();
    emit contentChanged();
}

void TableWidget::clearRowsAndReport()
{
    {
        SignalBlocker blocker(this);
        removeAllRows();
    }
    updateGeometry();
    emit contentChanged();
}

// The number of rows stays the same, so the size hint needs no update. The change is reported even
// if no row could move.
void TableWidget::moveUpAndReport()
{
    moveSelectedRowsUp();
    emit contentChanged();
}

void TableWidget::moveDownAndReport()
{
    moveSelectedRowsDown();
    emit contentChanged();
}

// Returns whether the key was used up. Delete without a selected row counts as used, so it does
// not travel on to the base class.
bool TableWidget::handleRowKeys(QKeyEvent *event, const std::function<void()> &add)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (selectedRowCount() == 0)
            return true;
        // A remove action replaces the built-in deletion completely, including its contentChanged
        // signal.
        if (m_removeRowsAction)
            m_removeRowsAction();
        else
            deleteSelectedRowsAndReport();
        return true;
    case Qt::Key_Insert:
        if (add)
            add();
        return true;
    default:
        return false;
    }
}
