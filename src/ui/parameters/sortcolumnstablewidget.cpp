/*
 * Keeps one row per level, with a column picker in cell 0 and an order combo in cell 1, and has no
 * separate list of levels: levels() reads them back from the cells. setLevels() stores the names
 * and samples first because setRow() builds each picker from them, as does a later onAdd(). A
 * level whose column is not among the names gets a picker that keeps its number, so reading the
 * rows back does not lose it.
 */
#include "ui/parameters/sortcolumnstablewidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/unresolvedcolumn.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>

SortColumnsTableWidget::SortColumnsTableWidget(QWidget *parent, int parameterType)
    : TableWidget(parent, true)
    , m_parameterType(parameterType)
    , m_orders {tr("Ascending"), tr("Descending")}
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnCount(2);
    setHorizontalHeaderLabels({tr("Column"), tr("Order")});
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    if (isPivot()) {
        // A pivot has no order to choose, so its order column is hidden, but the cells are still
        // filled.
        horizontalHeader()->hide();
        hideColumn(1);
    }
}

bool SortColumnsTableWidget::isPivot() const
{
    return m_parameterType == int(ParameterType::PivotColumns);
}

void SortColumnsTableWidget::setLevels(int parameterType, const QStringList &names,
                                       const QStringList &samples, const QList<int> &levels)
{
    // Set before the rows are built, because setRow() picks the tool tip by type.
    m_parameterType = parameterType;
    m_names = names;
    m_samples = samples;
    setRowCount(levels.size());
    for (int row = 0; row < levels.size(); ++row)
        setRow(row, levels.at(row));
}

void SortColumnsTableWidget::setRow(int row, int level)
{
    if (row < 0 || row >= rowCount())
        return;
    SignalBlocker blocker(this);
    // Level -3 means position 2 in the names and, further down, Descending. Level 0 gives -1 and
    // sets no picker.
    const int column = std::abs(level) - 1;
    if (column >= 0 && column < m_names.size()) {
        SingleColumnFilteredWidget *picker = setColumnPickerCell(row, 0, m_names, m_samples, column);
        // The names hold real columns from position 0 on, so the first entry is not a missing
        // choice.
        picker->setHighlightIfNoneSelected(false);
        picker->setToolTip(isPivot() ? tr("The column to pivot by.") : tr("The column to sort by."));
    } else if (column >= 0) {
        // Only the number is known until the item has columns; the one entry stands for it.
        keepUnresolvedColumn(setColumnPickerCell(row, 0, {}, {}, 0), Parameter::numberedColumn(column + 1));
    }
    // Needed for pivots too, although hidden there: levels() skips a row that lacks either widget.
    setComboCell(row, 1, m_orders, level <= 0 ? 1 : 0);
}

QList<int> SortColumnsTableWidget::levels() const
{
    QList<int> result;
    for (int row = 0; row < rowCount(); ++row) {
        auto *picker = qobject_cast<SingleColumnFilteredWidget *>(cellWidget(row, 0));
        auto *combo = qobject_cast<QComboBox *>(cellWidget(row, 1));
        if (!picker || !combo)
            continue;
        // A picker for an unknown column has a single entry, so its index would read as column 1.
        // The number kept with it takes precedence; otherwise the 0-based index plus 1 is the
        // column.
        const int kept = Parameter::numberOfNumberedColumn(resolvedPickerColumn(picker, ColumnId::null()));
        const int number = kept > 0 ? kept : picker->currentIndex() + 1;
        result.append(combo->currentIndex() == 0 ? number : -number);
    }
    return result;
}

void SortColumnsTableWidget::onAdd()
{
    {
        // Blocked until the row has both of its cells, so that listeners get one contentChanged
        // for a complete level.
        SignalBlocker blocker(this);
        setRowCount(rowCount() + 1);
        // A new level starts as the first column, ascending.
        setRow(lastRow(), 1);
        focusRow(lastRow());
    }
    updateGeometry();
    emit contentChanged();
}

void SortColumnsTableWidget::keyPressEvent(QKeyEvent *event)
{
    // Without columns a level would have no picker and store nothing but an empty list.
    if (!handleRowKeys(event, canAdd() ? std::function<void()>([this] { onAdd(); }) : nullptr))
        TableWidget::keyPressEvent(event);
}

void SortColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    // The rows and grid are painted first, so the message is drawn over them.
    TableWidget::paintEvent(event);
    paintEmptyMessage(isPivot() ? tr("Add pivot columns") : tr("Add sort columns"), m_highlightIfEmpty);
}
