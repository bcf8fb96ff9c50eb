#pragma once

#include "sheet.h"

#include "core/textblock.h"

#include <QLocale>
#include <QString>
#include <QVector>

#include <deque>
#include <set>
#include <vector>

namespace Spreadsheet {

// The values of one sheet, kept for reading them as text: a small record a cell, in row and
// column order, with the hidden rows and columns and the hyperlinks. Texts are kept one after
// another in one text that cells point into; a text that comes again soon after is kept once.
class SheetValues
{
public:
    enum class Kind : quint8 {
        Blank, // a format alone; outside the used range
        Valueless, // an error or a formula without a result: inside the used range, no text
        Number,
        Date,
        String,
        Boolean,
    };

    struct Cell
    {
        qint32 row;
        quint16 column;
        Kind kind;
        // The number, 0 or 1 for a boolean, or the position of the text.
        double value;
    };

    SheetValues() = default;
    // The values of a sheet of a loaded book.
    explicit SheetValues(const Sheet &sheet);

    // For the readers: the book's properties first, then cells, records and links in any
    // order, then finish().
    void setBook(bool date1904, int maxRows, int maxColumns);
    // A text of the reader's own table, which cells then point to by its number from 0: the table
    // comes before any other text.
    void addTableText(QStringView text) { m_texts.appendCell(text); }
    // Room for texts of that many characters in all, taken once where the reader knows a bound.
    void reserveTexts(int characters) { m_texts.reserve(characters, 0, 0); }
    int textCount() const { return m_texts.cellCount(); }
    const TextBlock &texts() const { return m_texts; }
    void addCell(int row, int column, Kind kind, double value);
    void addTextCell(int row, int column, const QString &text);
    // The same for a text of a table the reader numbers (key from 0): each is kept once.
    void addKeyedTextCell(int row, int column, int key, const QString &text);
    // A cell as the values of a sheet holding it would read it (isDate: a number shown as a date).
    void addSheetCell(int row, int column, const Spreadsheet::Cell &cell, bool isDate);
    void setRowHidden(int row, bool hidden);
    void setColumnHidden(int column, bool hidden);
    void addHyperlink(const Hyperlink &link) { m_hyperlinks.append(link); }
    void finish();

    // Cells can be dropped from the front once read, which gives their memory back as it goes;
    // iterators to the cells kept stay valid. The last cell stays until the values go.
    using Cells = std::deque<Cell>;
    const Cells &cells() const { return m_cells; }
    void dropCells(Cells::const_iterator end)
    {
        if (end != m_cells.cend())
            m_cells.erase(m_cells.cbegin(), end);
    }
    QStringView text(const Cell &cell) const { return m_texts.cell(int(cell.value)); }
    const std::set<int> &hiddenRows() const { return m_hiddenRows; }
    const std::set<int> &hiddenColumns() const { return m_hiddenColumns; }
    const QVector<Hyperlink> &hyperlinks() const { return m_hyperlinks; }
    int maxRows() const { return m_maxRows; }
    int maxColumns() const { return m_maxColumns; }
    bool dateUnpack(double value, int *year, int *month, int *day, int *hour, int *minute, int *second,
                    int *millisecond) const;
    bool isDate1904() const { return m_date1904; }

    // How values read as text in a table. A number: the locale's shortest form, without group
    // separators. A date by its kind: 1 the day, 2 to the minute, 3 to the second, any other to
    // the millisecond; null when the serial is no date. The texts of one date at its kinds are
    // the beginnings of the text at kind 4.
    static QString numberText(const QLocale &locale, double value);
    static QString dateText(bool date1904, double serial, int kind);
    // The kind that one date asks for: 0 midnight of day 0, 1 a day, 2 with hours and minutes, 3
    // with seconds, 4 with milliseconds; -1 for no date.
    static int dateKind(bool date1904, double serial);

    // The used range as Sheet gives it: cells with a value and hyperlinks; last row and column
    // exclusive, all 0 for an empty sheet.
    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }
    int firstCol() const { return m_firstColumn; }
    int lastCol() const { return m_lastColumn; }

private:
    Cells m_cells;
    TextBlock m_texts;
    // Recent texts by their hash, for keeping repeated ones once.
    std::vector<int> m_recentTexts;
    // Texts of the reader's table by their key; -1 where not kept yet.
    std::vector<int> m_keyedTexts;
    std::set<int> m_hiddenRows;
    std::set<int> m_hiddenColumns;
    QVector<Hyperlink> m_hyperlinks;
    bool m_date1904 = false;
    bool m_ordered = true;
    int m_maxRows = 0;
    int m_maxColumns = 0;
    int m_firstRow = 0, m_lastRow = 0, m_firstColumn = 0, m_lastColumn = 0;
};

} // namespace Spreadsheet
