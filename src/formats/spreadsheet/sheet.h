#pragma once

#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <map>
#include <set>

namespace Spreadsheet {

class Book;
class Format;
class SheetRows;

// What a cell holds, as callers see it. A formula cell answers with its cached result.
enum class CellType : int { Empty = 0, Number = 1, String = 2, Boolean = 3, Blank = 4, Error = 5 };

// The kinds of sheet a book holds; only worksheets hold cells.
enum class SheetType : int { Worksheet = 0, Chart = 1, Dialog = 2, Macro = 3 };

// Error values of cells, by the codes both formats use.
QString errorText(int code);
int errorCode(const QString &text);

struct Cell
{
    CellType type = CellType::Blank;
    quint8 error = 0;
    bool hasFormula = false;
    // A number that the file stored as an ISO 8601 moment, written as text: a date whatever its
    // format, and written back in that form.
    bool isoDate = false;
    double number = 0;
    QString text;
    // The formula without its leading '=', and the attributes of a shared or array formula.
    QString formula;
    QString formulaAttributes;
    Format *format = nullptr;
};

struct RowRecord
{
    double height = -1; // points; -1 the sheet's default
    bool hidden = false;
    int outlineLevel = 0;
    Format *format = nullptr;
};

struct ColumnRecord
{
    double width = -1; // characters; -1 the sheet's default
    bool hidden = false;
    int outlineLevel = 0;
    Format *format = nullptr;
};

struct CellRange
{
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0; // inclusive

    bool operator==(const CellRange &other) const
    {
        return firstRow == other.firstRow && lastRow == other.lastRow && firstColumn == other.firstColumn
            && lastColumn == other.lastColumn;
    }
};

struct Hyperlink
{
    CellRange range;
    // A URL or file path; a location inside the book starts with '#'.
    QString target;
    QString tooltip;
};

// What a save throws where the rows that a sheet's new ones replace are found damaged while it
// writes (see Sheet::whenOldRowsKnown): the file is left as it was.
struct OldRowsUnreadable
{
    QString reason;
};

// A sheet of a book: sparse cells with row, column, merge and hyperlink records. Coordinates
// are 0-based; cells beyond the format's limits are never stored but counted.
class Sheet
{
public:
    Sheet(Book *book, const QString &name, SheetType type);

    Book *book() const { return m_book; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    SheetType type() const { return m_type; }

    CellType cellType(int row, int column) const;
    bool isFormula(int row, int column) const;
    bool isDate(int row, int column) const;
    QString readStr(int row, int column) const;
    double readNum(int row, int column) const;
    bool readBool(int row, int column) const;
    // The formula without '='; empty when the cell holds none.
    QString readFormula(int row, int column) const;
    // The error code of an error cell, 0 otherwise.
    int readError(int row, int column) const;

    // Writes return false, and store nothing, for cells beyond the limits or a format of
    // another book.
    bool writeStr(int row, int column, const QString &text, Format *format = nullptr);
    bool writeNum(int row, int column, double value, Format *format = nullptr);
    bool writeBool(int row, int column, bool value, Format *format = nullptr);
    bool writeError(int row, int column, int code, Format *format = nullptr);
    // The expression with or without its leading '='. It has no cached result until the
    // workbook is opened and calculated. A binary (.xls) book stores the text as a string.
    bool writeFormula(int row, int column, const QString &expression, Format *format = nullptr);
    bool writeBlank(int row, int column, Format *format);

    Format *cellFormat(int row, int column) const;
    bool setCellFormat(int row, int column, Format *format);

    // -1 for a column or row without its own size.
    double colWidth(int column) const;
    double rowHeight(int row) const;
    bool colHidden(int column) const;
    bool rowHidden(int row) const;
    bool setCol(int firstColumn, int lastColumn, double width, Format *format = nullptr, bool hidden = false);
    bool setRow(int row, double height, Format *format = nullptr, bool hidden = false);

    int mergeSize() const { return m_merges.size(); }
    bool merge(int index, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) const;
    bool setMerge(int firstRow, int lastRow, int firstColumn, int lastColumn);
    bool delMerge(int index);
    // Removes the merges that reach into the rows [firstRow, lastRow] and gives them, in order.
    QVector<CellRange> removeMergesOverRows(int firstRow, int lastRow);

    int hyperlinkSize() const { return m_hyperlinks.size(); }
    QString hyperlink(int index, int *firstRow, int *lastRow, int *firstColumn, int *lastColumn) const;
    bool delHyperlink(int index);
    bool addHyperlink(const QString &target, int firstRow, int lastRow, int firstColumn, int lastColumn);

    // Removes values, formulas and formats of the cells in the range, clamped to the limits.
    // Row, column, merge and hyperlink records stay.
    void clear(int firstRow, int lastRow, int firstColumn, int lastColumn);

    // The used range covers the cells that hold a value (a formula included) or a hyperlink;
    // cells that carry only a format do not count. Last row and column are exclusive, and
    // all four are 0 for an empty sheet.
    int firstRow() const;
    int lastRow() const;
    int firstCol() const;
    int lastCol() const;

    // Cells that writes refused because they lie beyond the format's limits.
    qint64 skippedCellCount() const { return m_skippedCells; }

    // The stored records, for the back ends.
    const std::map<int, std::map<int, Cell>> &cells() const { return m_cells; }
    const Cell *cell(int row, int column) const;
    bool setCell(int row, int column, const Cell &cell);
    const std::map<int, RowRecord> &rowRecords() const { return m_rows; }
    const std::map<int, ColumnRecord> &columnRecords() const { return m_columns; }
    const QVector<CellRange> &merges() const { return m_merges; }
    const QVector<Hyperlink> &hyperlinks() const { return m_hyperlinks; }
    void addHyperlinkRecord(const Hyperlink &link);

    // Rows that a save writes after and among the stored ones without the sheet holding them
    // (see SheetRows); used is the range of their cells that hold a value, none when empty. The
    // rows are not owned and must outlive the save.
    void setStreamedRows(SheetRows *rows, const CellRange &used, bool empty);
    SheetRows *streamedRows() const { return m_streamedRows; }

    // Rows that the back end keeps as the file holds them, before every row the sheet stores or
    // streams, for an update that adds rows below them; used is the range of their cells that
    // hold a value. A clear over any of those cells lets them all go.
    void setCarriedRows(const CellRange &used);
    bool hasCarriedRows() const { return m_carried; }

    // Where an update scans the rows it replaces while the new rows are written, the old rows'
    // records and merges come into the sheet during the save: step is what is to be done with
    // them then, or at once where they are in already.
    void whenOldRowsKnown(std::function<void()> step);
    // For the back ends: that they are still to come, and that they came.
    void setOldRowsPending() { m_oldRowsPending = true; }
    void oldRowsKnown();

    // Whether the sheet changed since it was loaded; an update rewrites only changed sheets.
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    bool inLimits(int row, int column) const;
    bool storeCell(int row, int column, Cell cell);
    void changed();
    void computeUsedRange() const;

    Book *m_book;
    QString m_name;
    SheetType m_type;
    std::map<int, std::map<int, Cell>> m_cells;
    std::map<int, RowRecord> m_rows;
    std::map<int, ColumnRecord> m_columns;
    QVector<CellRange> m_merges;
    // The same ranges, for finding a repeated one without a walk through all of them.
    std::set<std::array<int, 4>> m_mergeSet;
    QVector<Hyperlink> m_hyperlinks;
    qint64 m_skippedCells = 0;
    SheetRows *m_streamedRows = nullptr;
    CellRange m_streamedUsed;
    bool m_streamedEmpty = true;
    bool m_carried = false;
    CellRange m_carriedUsed;
    bool m_modified = false;
    bool m_oldRowsPending = false;
    std::function<void()> m_whenOldRowsKnown;
    mutable bool m_usedRangeValid = false;
    mutable int m_firstRow = 0, m_lastRow = 0, m_firstColumn = 0, m_lastColumn = 0;
};

} // namespace Spreadsheet
