/*
 * Gathers the cells of one sheet as small records, with their texts in one TextBlock, and turns
 * numbers and dates into text. setBook() has to come first, since addCell() drops whatever lies
 * beyond the limits it sets, and those start at 0. A text cell stores the position of its text as
 * its value. finish() comes last: it puts the cells in order and works out the used range that the
 * getters return. The static functions need no instance; they decide how a value reads in a table.
 */
#include "sheetvalues.h"

#include "book.h"
#include "numberformats.h"

#include <algorithm>

namespace Spreadsheet {

// Feeds a loaded sheet through the calls that readers use: the book's properties first, then
// cells, records and links, and finish() to end.
SheetValues::SheetValues(const Sheet &sheet)
{
    const Book &book = *sheet.book();
    setBook(book.isDate1904(), book.maxRows(), book.maxColumns());
    for (const auto &row : sheet.cells()) {
        for (const auto &entry : row.second) {
            const int column = entry.first;
            const Spreadsheet::Cell &cell = entry.second;
            switch (cell.type) {
            case CellType::Number:
                addCell(row.first, column, sheet.isDate(row.first, column) ? Kind::Date : Kind::Number,
                        cell.number);
                break;
            case CellType::String:
                addTextCell(row.first, column, cell.text);
                break;
            case CellType::Boolean:
                addCell(row.first, column, Kind::Boolean, cell.number != 0 ? 1 : 0);
                break;
            case CellType::Blank:
                addCell(row.first, column, cell.hasFormula ? Kind::Valueless : Kind::Blank, 0);
                break;
            default:
                addCell(row.first, column, Kind::Valueless, 0);
                break;
            }
        }
    }
    for (const auto &record : sheet.rowRecords())
        setRowHidden(record.first, record.second.hidden);
    for (const auto &record : sheet.columnRecords())
        setColumnHidden(record.first, record.second.hidden);
    for (const Hyperlink &link : sheet.hyperlinks())
        addHyperlink(link);
    finish();
}

void SheetValues::setBook(bool date1904, int maxRows, int maxColumns)
{
    m_date1904 = date1904;
    m_maxRows = maxRows;
    m_maxColumns = maxColumns;
}

void SheetValues::addCell(int row, int column, Kind kind, double value)
{
    // Cells beyond the format's limits are never stored, as in a sheet.
    if (row < 0 || column < 0 || row >= m_maxRows || column >= m_maxColumns)
        return;
    // Comparing with the last cell is enough, as the flag stays false once it is. An equal
    // position counts as out of order too, so that finish() gets to remove the duplicate.
    if (!m_cells.empty() && m_ordered) {
        const Cell &last = m_cells.back();
        m_ordered = last.row < row || (last.row == row && last.column < column);
    }
    m_cells.push_back(Cell {row, quint16(column), kind, value});
}

// Maps the cell types as the constructor does, so a change to one mapping has to be made in the
// other.
void SheetValues::addSheetCell(int row, int column, const Spreadsheet::Cell &cell, bool isDate)
{
    switch (cell.type) {
    case CellType::Number:
        addCell(row, column, isDate ? Kind::Date : Kind::Number, cell.number);
        break;
    case CellType::String:
        addTextCell(row, column, cell.text);
        break;
    case CellType::Boolean:
        addCell(row, column, Kind::Boolean, cell.number != 0 ? 1 : 0);
        break;
    case CellType::Blank:
        addCell(row, column, cell.hasFormula ? Kind::Valueless : Kind::Blank, 0);
        break;
    default:
        addCell(row, column, Kind::Valueless, 0);
        break;
    }
}

// The hash picks one of 4096 slots, which holds the position of the text last stored through it.
// Another text with the same slot takes it over, so an earlier one that comes back later is stored
// again.
void SheetValues::addTextCell(int row, int column, const QString &text)
{
    if (m_recentTexts.empty())
        m_recentTexts.assign(4096, -1);
    int &recent = m_recentTexts[qHash(text) % m_recentTexts.size()];
    // Different texts can share a slot, so the text itself is compared before its position is used
    // again.
    if (recent < 0 || m_texts.cell(recent) != text) {
        m_texts.appendCell(text);
        recent = m_texts.cellCount() - 1;
    }
    addCell(row, column, Kind::String, recent);
}

// The first text given with a key stays. Later calls do not look at their text, so a key has to
// stand for the same text throughout.
void SheetValues::addKeyedTextCell(int row, int column, int key, const QString &text)
{
    if (key < 0) {
        addTextCell(row, column, text);
        return;
    }
    // Keys may come in any order: key 5 as the first makes six entries, of which 0 to 4 stay -1
    // until their own text comes.
    if (size_t(key) >= m_keyedTexts.size())
        m_keyedTexts.resize(size_t(key) + 1, -1);
    int &kept = m_keyedTexts[size_t(key)];
    if (kept < 0) {
        m_texts.appendCell(text);
        kept = m_texts.cellCount() - 1;
    }
    addCell(row, column, Kind::String, kept);
}

// The last call for a row decides: false takes back an earlier true.
void SheetValues::setRowHidden(int row, bool hidden)
{
    if (hidden)
        m_hiddenRows.insert(row);
    else
        m_hiddenRows.erase(row);
}

void SheetValues::setColumnHidden(int column, bool hidden)
{
    if (hidden)
        m_hiddenColumns.insert(column);
    else
        m_hiddenColumns.erase(column);
}

void SheetValues::finish()
{
    if (!m_ordered) {
        // A cell written twice keeps its last value.
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell &a, const Cell &b) {
            return a.row < b.row || (a.row == b.row && a.column < b.column);
        });
        // The stable sort leaves equal positions in the order of writing, and the last of them is
        // kept. A1=1, B1=2, A1=3 sorts to A1=1, A1=3, B1=2 and ends as A1=3, B1=2. The write
        // position stays at or behind the read position, so no unread cell is overwritten.
        auto kept = m_cells.begin();
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            auto next = std::next(it);
            if (next != m_cells.end() && next->row == it->row && next->column == it->column)
                continue;
            *kept++ = *it;
        }
        m_cells.erase(kept, m_cells.end());
        m_ordered = true;
    }
    bool any = false;
    int top = 0, bottom = 0, left = 0, right = 0;
    // The first range is taken as it is; without the flag, the zeros above would pull top and left
    // to 0.
    auto include = [&](int r1, int r2, int c1, int c2) {
        top = any ? std::min(top, r1) : r1;
        bottom = any ? std::max(bottom, r2) : r2;
        left = any ? std::min(left, c1) : c1;
        right = any ? std::max(right, c2) : c2;
        any = true;
    };
    for (const Cell &cell : m_cells) {
        if (cell.kind != Kind::Blank)
            include(cell.row, cell.row, cell.column, cell.column);
    }
    // Links widen the range even where no cell has a value. A value at row 2, column 1 and a link
    // over rows 4 to 5 of column 0 give rows 2 to 6 and columns 0 to 2, both ends exclusive.
    for (const Hyperlink &link : qAsConst(m_hyperlinks))
        include(link.range.firstRow, link.range.lastRow, link.range.firstColumn, link.range.lastColumn);
    m_firstRow = any ? top : 0;
    m_lastRow = any ? bottom + 1 : 0;
    m_firstColumn = any ? left : 0;
    m_lastColumn = any ? right + 1 : 0;
}

bool SheetValues::dateUnpack(double value, int *year, int *month, int *day, int *hour, int *minute, int *second,
                             int *millisecond) const
{
    return unpackDateSerial(m_date1904, value, year, month, day, hour, minute, second, millisecond);
}

} // namespace Spreadsheet

namespace Spreadsheet {

namespace {

// The width is a minimum: 7 at width 2 gives 07, while 12345 at width 4 stays whole.
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString SheetValues::numberText(const QLocale &locale, double value)
{
    // The f format keeps very large and very small values out of exponent form. The locale may
    // group the digits, so 1,234.5 loses its comma and becomes 1234.5.
    QString text = locale.toString(value, 'f', QLocale::FloatingPointShortest);
    text.remove(locale.groupSeparator());
    return text;
}

QString SheetValues::dateText(bool date1904, double serial, int kind)
{
    int year, month, day, hour, minute, second, millisecond;
    if (!unpackDateSerial(date1904, serial, &year, &month, &day, &hour, &minute, &second, &millisecond))
        return QString();
    // Each part has to fit its fixed width, because put() writes exactly that many digits. A year
    // of 10000 takes the longer way below.
    if (year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99 && hour >= 0 && hour <= 99
        && minute >= 0 && minute <= 99 && second >= 0 && second <= 99 && millisecond >= 0 && millisecond <= 999) {
        // The common case without the formatting machinery: fixed widths, as padded() gives them.
        char digits[] = "0000-00-00T00:00:00.000";
        // Fills from the right, which gives the leading zeros: 7 at width 2 writes 7 and then 0.
        const auto put = [&](int at, int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10)
                digits[at + i] = char('0' + value % 10);
        };
        put(0, year, 4);
        put(5, month, 2);
        put(8, day, 2);
        put(11, hour, 2);
        put(14, minute, 2);
        put(17, second, 2);
        put(20, millisecond, 3);
        // The lengths end after the day, the minutes, the seconds and the milliseconds. Kind 0
        // takes the whole text, like kind 4.
        return QString::fromLatin1(digits, kind == 1 ? 10 : kind == 2 ? 16 : kind == 3 ? 19 : 23);
    }
    // The layout has to match the one above, since the text at a lower kind must be the beginning
    // of the text at kind 4.
    QString text = QStringLiteral("%1-%2-%3").arg(padded(year, 4), padded(month, 2), padded(day, 2));
    switch (kind) {
    case 1:
        break;
    case 2:
        text += QStringLiteral("T%1:%2").arg(padded(hour, 2), padded(minute, 2));
        break;
    case 3:
        text += QStringLiteral("T%1:%2:%3").arg(padded(hour, 2), padded(minute, 2), padded(second, 2));
        break;
    default:
        text += QStringLiteral("T%1:%2:%3.%4")
                    .arg(padded(hour, 2), padded(minute, 2), padded(second, 2), padded(millisecond, 3));
        break;
    }
    return text;
}

// Looks for the finest part that is not zero, starting at the milliseconds: 14:30:00.000 gives 2,
// and 14:00:05.000 gives 3 although its minutes are 0.
int SheetValues::dateKind(bool date1904, double serial)
{
    int year, month, day, hour, minute, second, millisecond;
    if (!unpackDateSerial(date1904, serial, &year, &month, &day, &hour, &minute, &second, &millisecond))
        return -1;
    if (millisecond > 0)
        return 4;
    if (second > 0)
        return 3;
    if (hour > 0 || minute > 0)
        return 2;
    return year > 0 || month > 0 || day > 0 ? 1 : 0;
}

} // namespace Spreadsheet
