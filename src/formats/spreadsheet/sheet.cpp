/*
 * Keeps a sheet's cells in ordered sparse maps and answers reads, edits and used-range queries on
 * them. Value writes build a fresh Cell and hand it to storeCell, which checks limits and format
 * ownership before it replaces the slot; reads go through cell(), where null stands for a cell
 * that is not stored. Edits of cells, records, merges and links end in changed(), which marks the
 * sheet modified and drops the cached used range. Streamed and carried rows are known here by
 * their ranges alone.
 */
#include "sheet.h"

#include "book.h"
#include "format.h"

#include <algorithm>
#include <utility>

namespace Spreadsheet {

namespace {

struct ErrorName
{
    int code;
    const char *text;
};

const ErrorName errorNames[]
    = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
       {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},    {0x2B, "#GETTING_DATA"}};

// A formula written here leaves the type Blank until a result is cached, so the type alone would
// miss it.
bool holdsValue(const Cell &cell)
{
    return cell.type != CellType::Blank || cell.hasFormula;
}

} // namespace

QString errorText(int code)
{
    for (const ErrorName &name : errorNames) {
        if (name.code == code)
            return QString::fromLatin1(name.text);
    }
    // Unknown codes fall back to #N/A, as unknown text falls back to 0x2A in errorCode.
    return QStringLiteral("#N/A");
}

int errorCode(const QString &text)
{
    for (const ErrorName &name : errorNames) {
        if (text == QLatin1String(name.text))
            return name.code;
    }
    return 0x2A;
}

Sheet::Sheet(Book *book, const QString &name, SheetType type)
    : m_book(book)
    , m_name(name)
    , m_type(type)
{ }

// The pointer leads into the map and dies when the cell is erased, for example by clear. Lookups
// use find, since operator[] would create rows and cells on a mere read.
const Cell *Sheet::cell(int row, int column) const
{
    const auto rowIt = m_cells.find(row);
    if (rowIt == m_cells.end())
        return nullptr;
    const auto it = rowIt->second.find(column);
    return it == rowIt->second.end() ? nullptr : &it->second;
}

CellType Sheet::cellType(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found ? found->type : CellType::Empty;
}

bool Sheet::isFormula(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->hasFormula;
}

bool Sheet::isDate(int row, int column) const
{
    const Cell *found = cell(row, column);
    if (!found || found->type != CellType::Number)
        return false;
    if (found->isoDate)
        return true;
    // A serial looks like any other number: 45000 is a date only if the book takes its format's
    // number for a date format.
    return found->format && m_book->isDateFormat(found->format->numFormat());
}

QString Sheet::readStr(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->type == CellType::String ? found->text : QString();
}

double Sheet::readNum(int row, int column) const
{
    const Cell *found = cell(row, column);
    // Booleans keep 1 or 0 in number, so they read as numbers too.
    return found && (found->type == CellType::Number || found->type == CellType::Boolean) ? found->number : 0;
}

bool Sheet::readBool(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->type == CellType::Boolean && found->number != 0;
}

QString Sheet::readFormula(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->hasFormula ? found->formula : QString();
}

int Sheet::readError(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found && found->type == CellType::Error ? found->error : 0;
}

bool Sheet::inLimits(int row, int column) const
{
    return row >= 0 && column >= 0 && row < m_book->maxRows() && column < m_book->maxColumns();
}

void Sheet::changed()
{
    m_modified = true;
    m_usedRangeValid = false;
}

// The common end of the value writes. The old cell is replaced whole, not merged, so its format,
// formula and isoDate flag go with it.
bool Sheet::storeCell(int row, int column, Cell cell)
{
    if (!inLimits(row, column)) {
        ++m_skippedCells;
        return false;
    }
    if (cell.format && cell.format->book() != m_book)
        return false;
    Cell &slot = m_cells[row][column];
    // Tested before the assignment, while the slot still shows the old cell: writing a plain
    // number over a formula changes the book's formulas just as adding one does.
    if (slot.hasFormula || cell.hasFormula)
        m_book->markFormulasChanged();
    slot = std::move(cell);
    changed();
    return true;
}

bool Sheet::setCell(int row, int column, const Cell &cell)
{
    return storeCell(row, column, cell);
}

bool Sheet::writeStr(int row, int column, const QString &text, Format *format)
{
    Cell cell;
    cell.type = CellType::String;
    cell.text = text;
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

bool Sheet::writeNum(int row, int column, double value, Format *format)
{
    Cell cell;
    cell.type = CellType::Number;
    cell.number = value;
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

bool Sheet::writeBool(int row, int column, bool value, Format *format)
{
    Cell cell;
    cell.type = CellType::Boolean;
    cell.number = value ? 1 : 0;
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

bool Sheet::writeError(int row, int column, int code, Format *format)
{
    Cell cell;
    cell.type = CellType::Error;
    cell.error = quint8(code);
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

bool Sheet::writeFormula(int row, int column, const QString &expression, Format *format)
{
    if (m_book->kind() == Book::Xls) {
        // Binary workbooks hold formulas compiled; the text is kept as text instead.
        const QString text
            = expression.trimmed().startsWith(QLatin1Char('=')) ? expression : QLatin1Char('=') + expression;
        return writeStr(row, column, text, format);
    }
    // After trimming, a single leading '=' goes: " =A1+1" is stored as "A1+1".
    QString formula = expression.trimmed();
    if (formula.startsWith(QLatin1Char('=')))
        formula.remove(0, 1);
    Cell cell;
    cell.hasFormula = true;
    cell.formula = formula;
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

bool Sheet::writeBlank(int row, int column, Format *format)
{
    Cell cell;
    cell.format = format;
    return storeCell(row, column, std::move(cell));
}

Format *Sheet::cellFormat(int row, int column) const
{
    const Cell *found = cell(row, column);
    return found ? found->format : nullptr;
}

// Value and formula stay as they are. Where no cell is stored, operator[] makes a Blank one, which
// holdsValue does not count, so formatting an empty area leaves the used range alone.
bool Sheet::setCellFormat(int row, int column, Format *format)
{
    if (!inLimits(row, column) || (format && format->book() != m_book))
        return false;
    m_cells[row][column].format = format;
    changed();
    return true;
}

double Sheet::colWidth(int column) const
{
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? -1 : it->second.width;
}

double Sheet::rowHeight(int row) const
{
    const auto it = m_rows.find(row);
    return it == m_rows.end() ? -1 : it->second.height;
}

bool Sheet::colHidden(int column) const
{
    const auto it = m_columns.find(column);
    return it != m_columns.end() && it->second.hidden;
}

bool Sheet::rowHidden(int row) const
{
    const auto it = m_rows.find(row);
    return it != m_rows.end() && it->second.hidden;
}

// The last column is clamped, the first is not: in a book of 256 columns, 250 to 300 sets 250 to
// 255, while a range that starts at 256 fails.
bool Sheet::setCol(int firstColumn, int lastColumn, double width, Format *format, bool hidden)
{
    if (firstColumn < 0 || lastColumn < firstColumn || (format && format->book() != m_book))
        return false;
    lastColumn = std::min(lastColumn, m_book->maxColumns() - 1);
    if (firstColumn > lastColumn)
        return false;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        ColumnRecord &record = m_columns[column];
        record.width = width;
        record.hidden = hidden;
        record.format = format;
        // A record back at its defaults is dropped, so colWidth gives -1 again. An outline level
        // keeps the record alive, as it is not set here and would be lost. After the erase, record
        // refers to nothing and must not be used.
        if (record.width < 0 && !record.hidden && !record.format && record.outlineLevel == 0)
            m_columns.erase(column);
    }
    changed();
    return true;
}

bool Sheet::setRow(int row, double height, Format *format, bool hidden)
{
    if (row < 0 || row >= m_book->maxRows() || (format && format->book() != m_book))
        return false;
    RowRecord &record = m_rows[row];
    record.height = height;
    record.hidden = hidden;
    record.format = format;
    // As in setCol, an outline level keeps the record.
    if (record.height < 0 && !record.hidden && !record.format && record.outlineLevel == 0)
        m_rows.erase(row);
    changed();
    return true;
}

bool Sheet::merge(int index, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) const
{
    if (index < 0 || index >= m_merges.size())
        return false;
    const CellRange &range = m_merges.at(index);
    *firstRow = range.firstRow;
    *lastRow = range.lastRow;
    *firstColumn = range.firstColumn;
    *lastColumn = range.lastColumn;
    return true;
}

// The set's insert tells whether the range is new; an identical one succeeds without a second
// entry in m_merges.
bool Sheet::setMerge(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn
        || !inLimits(lastRow, lastColumn))
        return false;
    const CellRange range {firstRow, lastRow, firstColumn, lastColumn};
    if (m_mergeSet.insert({firstRow, lastRow, firstColumn, lastColumn}).second)
        m_merges.append(range);
    changed();
    return true;
}

// Later merges move down by one index, so delete several from the last to the first.
bool Sheet::delMerge(int index)
{
    if (index < 0 || index >= m_merges.size())
        return false;
    const CellRange &range = m_merges.at(index);
    // This comes before the remove, which invalidates range. A range left behind in the set would
    // make a later setMerge of it succeed without storing anything.
    m_mergeSet.erase({range.firstRow, range.lastRow, range.firstColumn, range.lastColumn});
    m_merges.remove(index);
    changed();
    return true;
}

QVector<CellRange> Sheet::removeMergesOverRows(int firstRow, int lastRow)
{
    QVector<CellRange> removed;
    QVector<CellRange> kept;
    for (const CellRange &range : qAsConst(m_merges)) {
        // Inclusive ranges meet when each starts no later than the other ends: for rows 5 to 8, a
        // merge over 2 to 5 is removed and one over 9 to 10 is kept.
        if (range.firstRow <= lastRow && range.lastRow >= firstRow) {
            removed.append(range);
            m_mergeSet.erase({range.firstRow, range.lastRow, range.firstColumn, range.lastColumn});
        } else {
            kept.append(range);
        }
    }
    if (!removed.isEmpty()) {
        m_merges = kept;
        changed();
    }
    return removed;
}

QString Sheet::hyperlink(int index, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) const
{
    if (index < 0 || index >= m_hyperlinks.size())
        return QString();
    const Hyperlink &link = m_hyperlinks.at(index);
    *firstRow = link.range.firstRow;
    *lastRow = link.range.lastRow;
    *firstColumn = link.range.firstColumn;
    *lastColumn = link.range.lastColumn;
    return link.target;
}

bool Sheet::delHyperlink(int index)
{
    if (index < 0 || index >= m_hyperlinks.size())
        return false;
    m_hyperlinks.remove(index);
    changed();
    return true;
}

bool Sheet::addHyperlink(const QString &target, int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn
        || !inLimits(lastRow, lastColumn))
        return false;
    addHyperlinkRecord(Hyperlink {CellRange {firstRow, lastRow, firstColumn, lastColumn}, target, QString()});
    return true;
}

void Sheet::addHyperlinkRecord(const Hyperlink &link)
{
    m_hyperlinks.append(link);
    changed();
}

void Sheet::setStreamedRows(SheetRows *rows, const CellRange &used, bool empty)
{
    m_streamedRows = rows;
    m_streamedUsed = used;
    m_streamedEmpty = empty || !rows;
    changed();
}

// There is room for one step: a second call while the rows are pending replaces the first.
void Sheet::whenOldRowsKnown(std::function<void()> step)
{
    if (m_oldRowsPending)
        m_whenOldRowsKnown = std::move(step);
    else if (step)
        step();
}

void Sheet::oldRowsKnown()
{
    // The flag is cleared and the slot emptied before the step runs, so a step that calls
    // whenOldRowsKnown itself has its follow-up run at once instead of waiting for a second
    // signal.
    m_oldRowsPending = false;
    if (const std::function<void()> step = std::exchange(m_whenOldRowsKnown, nullptr))
        step();
}

void Sheet::setCarriedRows(const CellRange &used)
{
    m_carried = true;
    m_carriedUsed = used;
    // Unlike changed(), this leaves m_modified alone, since carrying rows over is no edit of them.
    m_usedRangeValid = false;
}

void Sheet::clear(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    firstRow = std::max(firstRow, 0);
    firstColumn = std::max(firstColumn, 0);
    lastRow = std::min(lastRow, m_book->maxRows() - 1);
    lastColumn = std::min(lastColumn, m_book->maxColumns() - 1);
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    // One cell in common is enough to drop all carried rows, as they are known here only as a
    // single range.
    if (m_carried && firstRow <= m_carriedUsed.lastRow && lastRow >= m_carriedUsed.firstRow
        && firstColumn <= m_carriedUsed.lastColumn && lastColumn >= m_carriedUsed.firstColumn)
        m_carried = false;
    for (auto rowIt = m_cells.lower_bound(firstRow); rowIt != m_cells.end() && rowIt->first <= lastRow;) {
        auto &row = rowIt->second;
        for (auto it = row.lower_bound(firstColumn); it != row.end() && it->first <= lastColumn;) {
            if (it->second.hasFormula)
                m_book->markFormulasChanged();
            it = row.erase(it);
        }
        // A row left without cells goes too; otherwise SheetRowWalker would still stop at it.
        rowIt = row.empty() ? m_cells.erase(rowIt) : std::next(rowIt);
    }
    changed();
}

void Sheet::computeUsedRange() const
{
    bool any = false;
    int top = 0, bottom = 0, left = 0, right = 0;
    // The flag any is needed because 0 is a valid coordinate: taking the minimum from a start of 0
    // would pin top and left there.
    auto include = [&](int r1, int r2, int c1, int c2) {
        if (!any) {
            top = r1;
            bottom = r2;
            left = c1;
            right = c2;
            any = true;
            return;
        }
        top = std::min(top, r1);
        bottom = std::max(bottom, r2);
        left = std::min(left, c1);
        right = std::max(right, c2);
    };
    for (const auto &row : m_cells) {
        for (const auto &entry : row.second) {
            if (holdsValue(entry.second))
                include(row.first, row.first, entry.first, entry.first);
        }
    }
    if (m_carried)
        include(m_carriedUsed.firstRow, m_carriedUsed.lastRow, m_carriedUsed.firstColumn,
                m_carriedUsed.lastColumn);
    if (!m_streamedEmpty)
        include(m_streamedUsed.firstRow, m_streamedUsed.lastRow, m_streamedUsed.firstColumn,
                m_streamedUsed.lastColumn);
    for (const Hyperlink &link : m_hyperlinks)
        include(link.range.firstRow, link.range.lastRow, link.range.firstColumn, link.range.lastColumn);
    // The bounds gathered above are inclusive, the stored ends exclusive. A value at row 2, column
    // 1 and a link over rows 5 to 6, column 0 give rows 2 to 7 and columns 0 to 2.
    m_firstRow = any ? top : 0;
    m_lastRow = any ? bottom + 1 : 0;
    m_firstColumn = any ? left : 0;
    m_lastColumn = any ? right + 1 : 0;
    m_usedRangeValid = true;
}

// The first of the four getters called after a change computes all bounds, and the others read the
// cache. That call writes mutable members despite being const, so it must not run beside other
// uses of the sheet on another thread.
int Sheet::firstRow() const
{
    if (!m_usedRangeValid)
        computeUsedRange();
    return m_firstRow;
}

int Sheet::lastRow() const
{
    if (!m_usedRangeValid)
        computeUsedRange();
    return m_lastRow;
}

int Sheet::firstCol() const
{
    if (!m_usedRangeValid)
        computeUsedRange();
    return m_firstColumn;
}

int Sheet::lastCol() const
{
    if (!m_usedRangeValid)
        computeUsedRange();
    return m_lastColumn;
}

} // namespace Spreadsheet
