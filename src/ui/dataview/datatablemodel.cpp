/*
 * Presents a dataset to Qt views, working out text, tooltip, alignment and background whenever a
 * view asks. An optional second dataset serves as the state to compare with and as the source for
 * drilldown, and an optional node tells whether there is a result to show. Marks, highlights and
 * display flags live in members that data() and headerData() read. Changing a display flag resets
 * the model, but changing marks or colors sends no signal, so the caller has to get the view
 * repainted. The navigation methods search from a given index and return an invalid one when
 * nothing is left.
 */
#include "datatablemodel.h"

#include "core/casing.h"
#include "core/columnanalysis.h"
#include "core/columnsummary.h"
#include "core/dataset.h"
#include "core/numbers.h"
#include "core/textutil.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "transforms/transform.h"
#include "ui/appaccess.h"
#include "ui/dataview/drilldowndialog.h"

#include <algorithm>

// The dataset must not be null, as it is used without further checks; node and comparisonDataset
// may be null. The brushes copy the colors from the settings once, so a setting changed elsewhere
// does not reach an existing model.
DataTableModel::DataTableModel(QObject *parent, const Dataset *dataset, Node *node,
                               const Dataset *comparisonDataset)
    : QAbstractTableModel(parent)
    , m_changedBrush(appSettings()->changedDataColor(), Qt::SolidPattern)
    , m_changedRowBrush(appSettings()->changedDataColor(), Qt::BDiagPattern)
    , m_verifyErrorBrush(appSettings()->verifyFailErrorColor(), Qt::SolidPattern)
    , m_verifyWarningBrush(appSettings()->verifyFailWarningColor(), Qt::SolidPattern)
    , m_verifyInfoBrush(appSettings()->verifyFailInfoColor(), Qt::SolidPattern)
    , m_dataset(dataset)
    , m_node(node)
    , m_comparisonDataset(comparisonDataset)
{
    Q_ASSERT(m_dataset);
}

DataTableModel::~DataTableModel() = default;

// Reports an empty table for a node that is not yet processed and for a dataset over the display
// limits, so a view asks for no cells. A valid parent also gives 0, because table cells have no
// children. columnCount() must use the same condition.
int DataTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || (m_node && !m_node->isProcessed()) || isTooBig())
        return 0;
    return m_dataset->rowCount();
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || (m_node && !m_node->isProcessed()) || isTooBig())
        return 0;
    return m_dataset->columnCount();
}

// Tests against the dataset itself and not rowCount(), which may be 0 although the dataset has
// cells.
bool DataTableModel::isInside(int row, int column) const
{
    return row >= 0 && column >= 0 && row < m_dataset->rowCount() && column < m_dataset->columnCount();
}

bool DataTableModel::isInsideComparison(int row, int column) const
{
    return m_comparisonDataset && row >= 0 && column >= 0 && row < m_comparisonDataset->rowCount()
        && column < m_comparisonDataset->columnCount();
}

// Compares the stored text, not the displayed one. A cell that only one of the datasets has does
// not count as different; for added columns the header shows the change instead.
bool DataTableModel::differsFromComparison(int row, int column) const
{
    return isInside(row, column) && isInsideComparison(row, column)
        && m_dataset->cell(RowIndex(row), ColumnIndex(column))
        != m_comparisonDataset->cell(RowIndex(row), ColumnIndex(column));
}

// Replaces characters in a local copy, so the dataset is untouched. Callers check the position
// against the same dataset first.
QString DataTableModel::shownText(const Dataset *dataset, int row, int column) const
{
    QString text = dataset->cell(RowIndex(row), ColumnIndex(column));
    if (m_showWhitespace)
        showInvisibleCharacters(text);
    return text;
}

// Maps 0, 1 and 2 to info, warning and error. Any other value gives no brush, which leaves the
// cell with its normal background.
QVariant DataTableModel::severityBrush(int severity) const
{
    switch (severity) {
    case 0:
        return m_verifyInfoBrush;
    case 1:
        return m_verifyWarningBrush;
    case 2:
        return m_verifyErrorBrush;
    default:
        return QVariant();
    }
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    const int r = index.row();
    const int c = index.column();
    // A repaint between a dataset change and the next reset may ask for cells that are gone.
    if (m_dataset->hasNoColumns() || !index.isValid() || !isInside(r, c))
        return QVariant();
    const bool verification = m_showVerification && m_dataset->marks().hasVerification();
    switch (role) {
    case Qt::DisplayRole:
        return shownText(m_dataset, r, c);
    case Qt::ToolTipRole:
        // Verification takes precedence over the comparison, both here and for the background.
        if (verification)
            return dataToolTip(m_dataset->marks().verificationText(RowIndex(r), ColumnIndex(c), 256));
        if (m_compareChanges) {
            // A cell without a counterpart has no old value to show, so it gets no tooltip.
            if (!isInsideComparison(r, c))
                return QVariant();
            const QString oldText = shownText(m_comparisonDataset, r, c);
            const QString newText = shownText(m_dataset, r, c);
            // Compares the texts as displayed, so the tooltip appears only when the user could see
            // a change in it.
            if (oldText == newText)
                return QVariant();
            return dataToolTip(
                QStringLiteral("'%1' -> '%2'").arg(truncateText(oldText, 50), truncateText(newText, 50)));
        }
        return dataToolTip(truncateText(shownText(m_dataset, r, c), 100));
    case Qt::TextAlignmentRole: {
        bool ok = false;
        // Cells that parse as a number are aligned right. The stored text is parsed, so showing
        // whitespace does not alter the alignment.
        parseDouble(m_dataset->cell(RowIndex(r), ColumnIndex(c)), false, true, &ok);
        return int((ok ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (verification)
            return severityBrush(m_dataset->marks().verificationSeverity(RowIndex(r), ColumnIndex(c)));
        // The order sets the priority: a hatched row hides marks on its single cells, and both
        // hide highlights and comparison colors.
        if (m_hatchedRows.contains(r))
            return m_changedRowBrush;
        // Column -1 stands for the whole row, so an entry (4, -1) colors every cell of row 4.
        if (m_changedCells.contains(r, -1) || m_changedCells.contains(r, c))
            return m_changedBrush;
        if (!m_compareChanges) {
            if (m_highlightedRows.contains(r))
                return m_highlightBackground;
        } else if (differsFromComparison(r, c)) {
            return m_changedBrush;
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (m_highlightedRows.contains(r))
            return m_highlightForeground;
        return QVariant();
    default:
        return QVariant();
    }
}

// Vertical headers stand for rows and horizontal ones for columns, so section is checked against
// the column count only where a column is meant.
QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_dataset->hasNoColumns())
        return QVariant();
    const bool horizontal = orientation == Qt::Horizontal;
    const bool columnInRange = section >= 0 && section < m_dataset->columnCount();
    const bool verification = m_showVerification && m_dataset->marks().hasVerification();
    switch (role) {
    case Qt::DisplayRole:
        if (horizontal) {
            if (!columnInRange)
                return QString();
            QString name = m_dataset->columnName(ColumnIndex(section));
            if (m_showWhitespace)
                showInvisibleCharacters(name);
            return name;
        }
        // Without labels the rows are numbered from 1. With labels, a row beyond the end of the
        // list gets an empty text.
        if (m_rowLabels.isEmpty())
            return QStringLiteral("%1").arg(section + 1);
        return m_rowLabels.value(section);
    case Qt::ToolTipRole:
        if (verification) {
            // A default-constructed index in place of the row or column asks for the result of the
            // whole column or row instead of one cell.
            return dataToolTip(
                horizontal ? m_dataset->marks().verificationText(RowIndex(), ColumnIndex(section), 256)
                           : m_dataset->marks().verificationText(RowIndex(section), ColumnIndex(), 256));
        }
        if (!horizontal)
            return QVariant();
        if (!columnInRange)
            return QString();
        return dataToolTip(QStringLiteral("%1 (column %2)")
                               .arg(m_dataset->columnName(ColumnIndex(section)))
                               .arg(section + 1));
    case Qt::BackgroundRole:
        if (verification) {
            return severityBrush(
                horizontal ? m_dataset->marks().verificationSeverity(RowIndex(), ColumnIndex(section))
                           : m_dataset->marks().verificationSeverity(RowIndex(section), ColumnIndex()));
        }
        if (!horizontal) {
            // Looks for the row alone, so one changed cell in any column is enough to mark the row
            // header.
            if (m_hatchedRows.contains(section) || m_changedCells.contains(section))
                return m_changedBrush;
            if (m_compareChanges && m_comparisonDataset
                && !rowsEqual(m_dataset, RowIndex(section), m_comparisonDataset, RowIndex(section)))
                return m_changedBrush;
            return QVariant();
        }
        // An entry of -1 arrives through markChangedCell() for a whole row and marks every column
        // header, since the change touches all columns.
        if (m_changedColumns.contains(-1) || m_changedColumns.contains(section))
            return m_changedBrush;
        if (m_compareChanges && m_comparisonDataset) {
            // The range test must come before columnsEqual(), which needs the column in both
            // datasets. A column with no counterpart is marked as changed: with 5 columns against
            // 3, sections 3 and 4 are colored.
            const bool inBoth = columnInRange && section < m_comparisonDataset->columnCount();
            if (inBoth
                && columnsEqual(m_dataset, ColumnIndex(section), m_comparisonDataset, ColumnIndex(section)))
                return QVariant();
            return m_changedBrush;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void DataTableModel::setShowWhitespace(bool on)
{
    // An unchanged value returns early because a reset makes attached views drop their selection
    // and current cell.
    if (m_showWhitespace == on)
        return;
    m_showWhitespace = on;
    reset();
}

void DataTableModel::setCompareChanges(bool on)
{
    if (m_compareChanges == on)
        return;
    m_compareChanges = on;
    reset();
}

void DataTableModel::setShowVerification(bool on)
{
    if (m_showVerification == on)
        return;
    m_showVerification = on;
    reset();
}

// Solid and hatched marks share one color, so both brushes change together, and the setting is
// saved for models created later.
void DataTableModel::setChangedDataColor(const QColor &color)
{
    m_changedBrush.setColor(color);
    m_changedRowBrush.setColor(color);
    appSettings()->setChangedDataColor(color);
}

void DataTableModel::setVerifyFailErrorColor(const QColor &color)
{
    m_verifyErrorBrush.setColor(color);
    appSettings()->setVerifyFailErrorColor(color);
}

void DataTableModel::setVerifyFailWarningColor(const QColor &color)
{
    m_verifyWarningBrush.setColor(color);
    appSettings()->setVerifyFailWarningColor(color);
}

void DataTableModel::setVerifyFailInfoColor(const QColor &color)
{
    m_verifyInfoBrush.setColor(color);
    appSettings()->setVerifyFailInfoColor(color);
}

// Records the cell for data() and its column for the header. Pass -1 as the column to mark the
// whole row.
void DataTableModel::markChangedCell(int row, int column)
{
    m_changedCells.insert(row, column);
    m_changedColumns.insert(column);
}

// Marks only the column header; data() does not read m_changedColumns, so the cells keep their
// background.
void DataTableModel::markChangedColumn(int column)
{
    m_changedColumns.insert(column);
}

// Both sets are cleared together, otherwise column headers would stay marked without changed cells
// below them.
void DataTableModel::clearChangedCells()
{
    m_changedCells.clear();
    m_changedColumns.clear();
}

void DataTableModel::setHatchedRows(const QSet<int> &rows)
{
    m_hatchedRows = rows;
}

void DataTableModel::clearHatchedRows()
{
    m_hatchedRows.clear();
}

void DataTableModel::setHighlightedRows(const QSet<int> &rows, const QColor &foreground,
                                        const QColor &background)
{
    m_highlightedRows = rows;
    m_highlightForeground = QBrush(foreground, Qt::SolidPattern);
    m_highlightBackground = QBrush(background, Qt::SolidPattern);
}

void DataTableModel::setRowLabels(const QStringList &labels)
{
    m_rowLabels = labels;
}

bool DataTableModel::hasNoColumns() const
{
    return m_dataset->hasNoColumns();
}

// Returns the stored text without the visible whitespace that data() may put in, and an empty text
// outside the dataset.
QString DataTableModel::cellText(int row, int column) const
{
    if (!isInside(row, column))
        return QString();
    return m_dataset->cell(RowIndex(row), ColumnIndex(column));
}

QString DataTableModel::columnName(int column) const
{
    return m_dataset->columnName(ColumnIndex(column));
}

QStringList DataTableModel::headers() const
{
    return m_dataset->headers();
}

QStringList DataTableModel::valuesText(int maxValues, int maxLength) const
{
    // The leading :: selects the free function; without it the method would refer to itself. The
    // same holds for columnContains() and columnSummary().
    return ::valuesText(*m_dataset, maxValues, maxLength);
}

bool DataTableModel::columnContains(int column, const QString &text, Qt::CaseSensitivity cs) const
{
    return ::columnContains(*m_dataset, ColumnIndex(column), text, cs);
}

bool DataTableModel::rowContains(int row, const QString &text, Qt::CaseSensitivity cs) const
{
    return m_dataset->rowContains(RowIndex(row), text, cs);
}

void DataTableModel::columnSummary(ValueFrequencies &summary, int column, const QList<RowIndex> &rows,
                                   int topCount, bool mostFrequentFirst, bool withMostFrequentText,
                                   bool checkForDates, bool checkStats, const QStringList &dateFormats,
                                   int rowLimit) const
{
    ::columnSummary(*m_dataset, summary, ColumnIndex(column), rows, topCount, mostFrequentFirst,
                    withMostFrequentText, checkForDates, checkStats, dateFormats, rowLimit);
}

// A model without a node shows a fixed dataset, which is reported as up to date.
int DataTableModel::nodeStatus() const
{
    return int(m_node ? m_node->status() : NodeStatus::UpToDate);
}

// The limits are inclusive: exactly maxRows rows or maxColumns columns can still be displayed.
bool DataTableModel::isTooBig(qint64 rows, qint64 columns)
{
    return columns > maxColumns || rows > maxRows;
}

QString DataTableModel::tooBigText(qint64 rows, qint64 columns)
{
    QString text = QStringLiteral("%1 cols x %2 rows is too big to display")
                       .arg(formatInteger(columns, true), formatInteger(rows, true));
    // Columns are checked first, so if both limits are exceeded only the advice on columns
    // appears. Within the limits, the text has just the size line.
    if (columns > maxColumns)
        text += QStringLiteral("\n\nUse a 'Remove Cols' transform to reduce to <=%1 columns")
                    .arg(formatInteger(maxColumns, true));
    else if (rows > maxRows)
        text += QStringLiteral("\n\nUse a 'Sample' transform to reduce to <=%1 rows")
                    .arg(formatInteger(maxRows, true));
    return text;
}

bool DataTableModel::isTooBig() const
{
    return isTooBig(m_dataset->rowCount(), m_dataset->columnCount());
}

QString DataTableModel::tooBigText() const
{
    return tooBigText(m_dataset->rowCount(), m_dataset->columnCount());
}

// The state has already changed when this is called; the empty begin and end pair just makes the
// attached views read everything again.
void DataTableModel::reset()
{
    beginResetModel();
    endResetModel();
}

bool DataTableModel::hasDrilldown() const
{
    // The cast gives null both for a missing node and for one of another kind, so either case
    // simply means no drilldown.
    const auto *transformNode = qobject_cast<const TransformNode *>(m_node);
    return transformNode && transformNode->transform() && transformNode->transform()->hasDrilldown();
}

bool DataTableModel::hasVerifyResults() const
{
    const auto *transformNode = qobject_cast<const TransformNode *>(m_node);
    return transformNode && transformNode->transform() && transformNode->transform()->hasVerifyResults();
}

// Returns the rows of the comparison dataset that the cell was derived from. The result is empty
// when the transform has no drilldown, the index is invalid, there is no comparison dataset or no
// rows are recorded, so callers need only test for empty.
QList<int> DataTableModel::drilldownSourceRows(const QModelIndex &index) const
{
    if (!hasDrilldown() || !index.isValid() || !m_comparisonDataset)
        return {};
    QList<int> rows;
    const QList<RowIndex> sourceRows
        = m_dataset->marks().drilldownRows(RowIndex(index.row()), ColumnIndex(index.column()));
    for (RowIndex row : sourceRows)
        rows.append(row.value());
    return rows;
}

bool DataTableModel::canDrilldown(const QModelIndex &index) const
{
    return !drilldownSourceRows(index).isEmpty();
}

void DataTableModel::drilldown(const QModelIndex &index, QWidget *parent) const
{
    const QList<int> rows = drilldownSourceRows(index);
    if (rows.isEmpty())
        return;
    // The row numbers refer to the comparison dataset, so that is the one handed over. The dialog
    // is modal, and the call returns when it is closed.
    DrilldownDialog dialog(parent, m_comparisonDataset, rows);
    dialog.exec();
}

// Searches from the cell after current to the end, without wrapping round. An invalid current
// starts at the first cell, which is then tested itself.
QModelIndex DataTableModel::nextDifference(const QModelIndex &current) const
{
    if (m_dataset->hasNoColumns() || !m_comparisonDataset || !m_dataset->hasRows())
        return QModelIndex();
    RowIndex r(0);
    ColumnIndex c(0);
    if (current.isValid()) {
        r = RowIndex(current.row());
        c = ColumnIndex(current.column());
        // nextCell() moves r and c in place and returns false when there is no further cell.
        // Stepping before the loop keeps the current cell from being found again.
        if (!m_dataset->nextCell(r, c))
            return QModelIndex();
    }
    do {
        if (differsFromComparison(r.value(), c.value()))
            return index(r.value(), c.value());
    } while (m_dataset->nextCell(r, c));
    return QModelIndex();
}

// Mirror of nextDifference(): it walks back from the cell before current, or from the last cell
// when current is invalid.
QModelIndex DataTableModel::previousDifference(const QModelIndex &current) const
{
    if (m_dataset->hasNoColumns() || !m_comparisonDataset || !m_dataset->hasRows())
        return QModelIndex();
    RowIndex r = m_dataset->lastRow();
    ColumnIndex c = m_dataset->lastColumn();
    if (current.isValid()) {
        r = RowIndex(current.row());
        c = ColumnIndex(current.column());
        if (!m_dataset->previousCell(r, c))
            return QModelIndex();
    }
    do {
        if (differsFromComparison(r.value(), c.value()))
            return index(r.value(), c.value());
    } while (m_dataset->previousCell(r, c));
    return QModelIndex();
}

// Sorting puts a whole-row mark, -1, ahead of the real columns, and the navigation methods below
// depend on that.
QList<int> DataTableModel::sortedChangedColumns(int row) const
{
    QList<int> columns = m_changedCells.values(row);
    std::sort(columns.begin(), columns.end());
    return columns;
}

// Looks to the right in the current row first, then in later rows. With columns 2 and 5 changed in
// row 3, going on from (3, 2) gives (3, 5), and from there the next changed row.
QModelIndex DataTableModel::nextChangedCell(const QModelIndex &current) const
{
    if (current.isValid()) {
        for (int column : sortedChangedColumns(current.row())) {
            // A whole-row mark comes first in the list and ends the search here, so such a row is
            // a single stop.
            if (column == -1)
                break;
            if (column > current.column())
                return index(current.row(), column);
        }
    }
    return nextChangedRow(current);
}

QModelIndex DataTableModel::previousChangedCell(const QModelIndex &current) const
{
    if (current.isValid()) {
        const QList<int> columns = sortedChangedColumns(current.row());
        // Goes from right to left, so the first column below the current one is the nearest. The
        // -1 comes last and must end the loop, as it is smaller than any column but is no cell to
        // go to.
        for (auto it = columns.crbegin(); it != columns.crend(); ++it) {
            if (*it == -1)
                break;
            if (*it < current.column())
                return index(current.row(), *it);
        }
    }
    return previousChangedRow(current);
}

// Starts below the current row, or at row 0 without a current index, and lands on the first
// changed column. A whole-row mark has no column of its own, so column 0 is used.
QModelIndex DataTableModel::nextChangedRow(const QModelIndex &current) const
{
    const int lastRow = m_dataset->rowCount() - 1;
    for (int row = current.isValid() ? current.row() : -1; row < lastRow;) {
        ++row;
        if (m_changedCells.contains(row)) {
            const int column = sortedChangedColumns(row).first();
            return index(row, column == -1 ? 0 : column);
        }
    }
    return QModelIndex();
}

// Starts above the current row, or at the last row without a current index, and lands on the last
// changed column. Here -1 can be last only if it is the sole kind of mark in the row, and then the
// last column is used; columns -1 and 4 give 4.
QModelIndex DataTableModel::previousChangedRow(const QModelIndex &current) const
{
    for (int row = current.isValid() ? current.row() : m_dataset->rowCount(); row > 0;) {
        --row;
        if (m_changedCells.contains(row)) {
            const int column = sortedChangedColumns(row).last();
            return index(row, column == -1 ? m_dataset->columnCount() - 1 : column);
        }
    }
    return QModelIndex();
}

// Returns column 0 of the next highlighted row, which is why a dataset without columns is ruled
// out first. The current row is skipped, so repeated calls move on.
QModelIndex DataTableModel::nextHighlightedRow(const QModelIndex &current) const
{
    if (m_dataset->hasNoColumns() || m_highlightedRows.isEmpty())
        return QModelIndex();
    for (int row = (current.isValid() ? current.row() : -1) + 1; row < m_dataset->rowCount(); ++row) {
        if (m_highlightedRows.contains(row))
            return index(row, 0);
    }
    return QModelIndex();
}

QModelIndex DataTableModel::previousHighlightedRow(const QModelIndex &current) const
{
    if (m_dataset->hasNoColumns() || m_highlightedRows.isEmpty())
        return QModelIndex();
    // Without a current index the search starts at the last row. From row 0 it starts at -1, so
    // the loop does not run and the result is invalid.
    for (int row = (current.isValid() ? current.row() : m_dataset->rowCount()) - 1; row >= 0; --row) {
        if (m_highlightedRows.contains(row))
            return index(row, 0);
    }
    return QModelIndex();
}
