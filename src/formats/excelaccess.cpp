/*
 * Moves tables between Dataset objects and the sheets of .xls and .xlsx workbooks, lists sheets
 * for import, and copies one sheet's look onto another. A read resolves the sheet name with
 * sheetToRead, then either streams .xlsx rows straight into the dataset or loads SheetValues,
 * which readExcelSheetValues cuts into row ranges, has makeSheetRows turn into text and takes back
 * in row order. A write loads or creates the Book, surveys the rows through DatasetSheetRows,
 * compares the estimate with the memory ceiling, and then saves; the cells are made during that
 * save, so the rows object and the dataset must outlive it. A stop during a write travels as
 * SheetWriteAbandoned and ends it with false and no error text.
 */
#include "formats/excelaccess.h"

#include "core/batchpipeline.h"
#include "core/casing.h"
#include "core/dataset.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/runcontext.h"
#include "core/sysinfo.h"
#include "core/taskpool.h"
#include "core/textblock.h"
#include "core/typeddigits.h"
#include "formats/output/textwriters.h"
#include "formats/progresssink.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/font.h"
#include "formats/spreadsheet/format.h"
#include "formats/spreadsheet/sheet.h"
#include "formats/spreadsheet/sheetrows.h"
#include "formats/spreadsheet/sheetvalues.h"
#include "formats/spreadsheet/xls/xlsreader.h"
#include "formats/spreadsheet/xlsx/xlsxpackage.h"
#include "formats/spreadsheet/xlsx/xlsxreader.h"
#include "platform/fileholders.h"
#include "services/busycursor.h"
#include "services/memoryguard.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/safesavescope.h"
#include "services/settings.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <future>
#include <map>
#include <new>
#include <set>
#include <vector>

using namespace Spreadsheet;

namespace {

// A sheet offered for import. The index is the sheet's position in the book, which differs from
// its position in the list once a sheet before it was skipped. The label is the text the user
// picks from, and listExcelSheets finds the sheet again by it.
struct ImportableSheet
{
    int index;
    QString name;
    QString label;
};

// Keeps sheets of type 0 that have a name and some extent. lastRow and lastCol are ends past the
// last used one, so a sheet with firstCol 1 and lastCol 4 is labelled as 3 cols.
QList<ImportableSheet> importableSheets(const Book &book)
{
    QList<ImportableSheet> sheets;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Sheet *sheet = book.getSheet(i);
        if (book.sheetType(i) != 0 || !sheet || sheet->lastRow() <= 0 || sheet->lastCol() <= 0
            || sheet->name().isEmpty())
            continue;
        sheets.append(ImportableSheet {i, sheet->name(),
                                       QStringLiteral("%1 (%2 cols x %3 rows)")
                                           .arg(sheet->name())
                                           .arg(sheet->lastCol() - sheet->firstCol())
                                           .arg(sheet->lastRow() - sheet->firstRow())});
    }
    return sheets;
}

// About how many bytes a binary workbook takes in memory for each character and each cell it
// writes: its table of strings, the workbook's stream and the file's copy of it.
constexpr double xlsBytesPerWrittenChar = 8;
constexpr double xlsBytesPerCell = 128;
// An .xlsx sheet is written as its rows come: it holds one row's texts, as texts and as the bytes
// made from them, and the targets of its links.
constexpr double xlsxBytesPerRowChar = 6;
constexpr double linkBytesPerChar = 4;
constexpr double linkBytes = 96;
// The most characters that spreadsheet programs hold in a cell; binary workbooks hold no more.
constexpr int cellTextLimit = 32767;
// Workbooks below this size are never refused: the run-limit check watches what is in use.
constexpr double smallestRefusedWorkbookBytes = 16.0 * 1024 * 1024;

// Ends a save at a fatal stop, which writes nothing more.
struct SheetWriteAbandoned
{
};

// Builds the message for a failed save. The reason gets a capital and a full stop, so "disk full"
// is added as " Disk full.", and an empty one is left out because at(0) needs a character. Whether
// another process holds the file is asked here, after the failure.
QString saveFailedText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Unable to save to '%1'.").arg(path);
    if (!reason.isEmpty())
        text += QStringLiteral(" %1.").arg(reason.at(0).toUpper() + reason.mid(1));
    if (Platform::isFileHeldByOtherProcess(path))
        text += QStringLiteral(" If this file is already open, close it and click the refresh button in the "
                               "'Data' tab.");
    return text;
}

// The formats of the cells of each kind that a dataset's rows write.
struct SheetCellFormats
{
    // The pointers come from the book's sharedFormat. The header format stays null when no header
    // is written, and a null format elsewhere means a cell without a format of its own.
    Format *text = nullptr;
    Format *date = nullptr;
    Format *time = nullptr;
    Format *general = nullptr;
    Format *link = nullptr;
    Format *header = nullptr;
};

// What the rows of a dataset will write, known before a cell is made.
struct SheetRowsSurvey
{
    // Counts characters as they will be written, after the cut to the longest text a cell may
    // take. It is a double because it goes straight into the byte estimate.
    double chars = 0;
    double largestRowChars = 0;
    qint64 cells = 0;
    // Counts the links' full lengths, not the cut ones, since addHyperlinks passes the whole value
    // on as the target.
    double linkChars = 0;
    qint64 links = 0;
    // Values of Formula columns that start with '=', whether they end up as formulas in an .xlsx
    // or as text in an .xls.
    int formulas = 0;
    // Values longer than a cell of the spreadsheet programs holds, cut or not.
    qint64 longTexts = 0;
    // Sheet positions counted from 0, which messages raise by one. They mean something only while
    // longTexts is above 0, as 0 is also a real row and column; the same holds for the rounded
    // positions.
    int firstLongRow = 0;
    int firstLongColumn = 0;
    // Numbers whose typed digits a number cell does not keep.
    qint64 roundedNumbers = 0;
    int firstRoundedRow = 0;
    int firstRoundedColumn = 0;
    // The cells that hold a value, the header's included.
    CellRange used;
};

// A dataset's rows as a sheet's cells, made one row at a time while the workbook is saved.
class DatasetSheetRows : public SheetRows
{
public:
    // Keeps a reference to the book and the pointer to the node, so both must outlive this object.
    // The caller has already limited columns to what the sheet holds. A negative maxText means
    // that texts are not cut, and node may be null.
    DatasetSheetRows(const Book &book, const Dataset &dataset, const QMap<int, ExcelCellType> &cellTypes,
                     const QMap<int, QString> &dateFormats, const SheetCellFormats &formats, int columns,
                     int maxText, ProgressSink *node)
        : m_book(book)
        , m_dataset(dataset.forConcurrentReads())
        , m_formats(formats)
        , m_columns(columns)
        , m_maxText(maxText)
        , m_node(node)
    {
        // Looks the maps up once per column instead of once per cell. A column without a type is
        // written as Text, and one without a date format gets a list holding one empty format.
        for (int c = 0; c < columns; ++c) {
            m_types.push_back(cellTypes.value(c, ExcelCellType::Text));
            m_dateFormats.push_back(QStringList {dateFormats.value(c)});
        }
    }

    // A negative row means that there is no header. Otherwise names must hold at least as many
    // entries as there are columns, because they are read by position without a check. Must be
    // called before the survey and the save.
    void setHeader(int row, const QStringList &names)
    {
        m_headerRow = row;
        m_headerNames = names;
    }
    // Dataset row 0 goes to sheet row firstRow, and count may be less than the dataset's rows when
    // the sheet has no room for the rest.
    void setRows(int firstRow, int count)
    {
        m_firstRow = firstRow;
        m_rowCount = count;
    }

    // Walks the rows in ranges on threads once there are many (RunContext::ParallelRowPasses);
    // the ranges' figures are joined in row order, so they are those of one pass.
    SheetRowsSurvey survey() const
    {
        SheetRowsSurvey survey;
        // A header makes a cell for every column, even for an empty name, so its cells and its
        // used range are counted whole, unlike those of data rows.
        if (m_headerRow >= 0 && m_columns > 0) {
            double rowChars = 0;
            for (int c = 0; c < m_columns; ++c) {
                const qsizetype size = m_headerNames.at(c).size();
                // The counter rises at each long name, but the comparison with its old value holds
                // just once, so the position stays that of the first.
                if (size > cellTextLimit && survey.longTexts++ == 0) {
                    survey.firstLongRow = m_headerRow;
                    survey.firstLongColumn = c;
                }
                rowChars += fittedSize(size);
            }
            survey.chars += rowChars;
            survey.largestRowChars = rowChars;
            survey.cells += m_columns;
            survey.used = CellRange {m_headerRow, m_headerRow, 0, m_columns - 1};
        }
        const RunContext::ParallelRowPasses &chosen = RunContext::current().parallelRowPasses;
        const int threads = RunContext::current().threadsFor(ThreadWork::RowRanges);
        if (!RunContext::current().sharesOut(ThreadWork::RowRanges, m_rowCount)) {
            joinSurvey(survey, surveyRows(0, m_rowCount));
        } else {
            // At least one row per range, as the next line divides by it.
            const int rangeRows = std::max(chosen.rangeRows, 1);
            // Rounds up in 64 bits, so that the sum cannot overflow an int: 25,000 rows in ranges
            // of 10,000 give 34,999 / 10,000 = 3 ranges, the last one of 5,000 rows.
            const int ranges = int((qint64(m_rowCount) + rangeRows - 1) / rangeRows);
            // Sized before a task starts and not resized afterwards, so each task can write its
            // own element without a lock.
            std::vector<SheetRowsSurvey> parts(static_cast<size_t>(ranges));
            std::vector<std::future<void>> made;
            made.reserve(parts.size());
            // Declared after the two vectors and so destroyed before them, which matters when an
            // exception leaves this block while tasks still refer to parts.
            TaskPool pool(threads);
            for (int k = 0; k < ranges; ++k) {
                const int first = k * rangeRows;
                const int end = int(std::min<qint64>(qint64(first) + rangeRows, m_rowCount));
                made.push_back(
                    pool.start([this, &parts, k, first, end] { parts[size_t(k)] = surveyRows(first, end); }));
            }
            for (size_t k = 0; k < parts.size(); ++k) {
                // Waits for the range before its figures are read. Going by k rather than by which
                // range finishes first keeps the first long text and first rounded number those of
                // the lowest row.
                made[k].get();
                joinSurvey(survey, parts[k]);
            }
        }
        // A range that met a fatal stop returned partial figures, so they are thrown away here
        // instead of being used for an estimate.
        if (fatalShutdownRequested())
            throw SheetWriteAbandoned();
        return survey;
    }

    // The figures of the rows [first, end); ends early at a fatal stop, which the caller hears.
    SheetRowsSurvey surveyRows(int first, int end) const
    {
        SheetRowsSurvey survey;
        bool anyUsed = false;
        for (int r = first; r < end; ++r) {
            // The flag is looked at once in 1,000 rows to keep the loop cheap. Rows are numbered
            // over the whole dataset, so a range shorter than that may not look at all; the caller
            // asks again at the end.
            if (r % 1000 == 0 && fatalShutdownRequested())
                break;
            const Dataset::RowView texts = m_dataset.rowTexts(RowIndex(r));
            double rowChars = 0;
            int firstUsed = -1;
            int lastUsed = -1;
            for (int c = 0; c < m_columns; ++c) {
                const QStringView view = texts.at(c);
                if (view.isEmpty())
                    continue;
                // The size after the cut feeds the memory estimate, while the test for long texts
                // below needs the full size, since a cut value is no longer than the limit.
                const qsizetype size = fittedSize(view.size());
                if (view.size() > cellTextLimit && survey.longTexts++ == 0) {
                    survey.firstLongRow = m_firstRow + r;
                    survey.firstLongColumn = c;
                }
                rowChars += size;
                ++survey.cells;
                if (firstUsed < 0)
                    firstUsed = c;
                lastUsed = c;
                const ExcelCellType type = m_types[size_t(c)];
                if (type == ExcelCellType::Hyperlink) {
                    survey.linkChars += view.size();
                    ++survey.links;
                } else if (type == ExcelCellType::Formula && startsFormula(view)) {
                    // The test for a rounded number comes before the counter in this chain, so the
                    // counter rises only for values that lose digits, and the position is taken at
                    // the first of them.
                    ++survey.formulas;
                } else if (type == ExcelCellType::Number && isRoundedNumber(view)
                           && survey.roundedNumbers++ == 0) {
                    survey.firstRoundedRow = m_firstRow + r;
                    survey.firstRoundedColumn = c;
                }
            }
            // An empty row leaves the used range alone. Otherwise the row adds the span from its
            // first to its last value: values in columns 1 and 4 count as columns 1 to 4.
            if (firstUsed >= 0) {
                const CellRange row {m_firstRow + r, m_firstRow + r, firstUsed, lastUsed};
                survey.used = anyUsed ? spanning(survey.used, row) : row;
                anyUsed = true;
            }
            survey.chars += rowChars;
            survey.largestRowChars = std::max(survey.largestRowChars, rowChars);
        }
        return survey;
    }

    // The smallest range that covers both: rows 2-5 of columns 1-3 and rows 6-9 of columns 0-2
    // give rows 2-9 of columns 0-3.
    static CellRange spanning(const CellRange &a, const CellRange &b)
    {
        return CellRange {std::min(a.firstRow, b.firstRow), std::max(a.lastRow, b.lastRow),
                          std::min(a.firstColumn, b.firstColumn), std::max(a.lastColumn, b.lastColumn)};
    }

    // The figures of rows that follow those of into; a used range counts where there are cells.
    static void joinSurvey(SheetRowsSurvey &into, const SheetRowsSurvey &rows)
    {
        // Must come before the cell counts are added, because into.cells tells here whether into
        // already has a used range. A default range joined in by mistake would pull the result
        // towards its own corner.
        if (rows.cells > 0)
            into.used = into.cells > 0 ? spanning(into.used, rows.used) : rows.used;
        into.chars += rows.chars;
        into.largestRowChars = std::max(into.largestRowChars, rows.largestRowChars);
        into.cells += rows.cells;
        into.linkChars += rows.linkChars;
        into.links += rows.links;
        into.formulas += rows.formulas;
        // Tested before the counts are added for the same reason: a position is taken over only
        // while into has none, so the earlier rows win.
        if (into.longTexts == 0 && rows.longTexts > 0) {
            into.firstLongRow = rows.firstLongRow;
            into.firstLongColumn = rows.firstLongColumn;
        }
        into.longTexts += rows.longTexts;
        if (into.roundedNumbers == 0 && rows.roundedNumbers > 0) {
            into.firstRoundedRow = rows.firstRoundedRow;
            into.firstRoundedColumn = rows.firstRoundedColumn;
        }
        into.roundedNumbers += rows.roundedNumbers;
    }

    // The links of the link columns, in the order of their cells.
    void addHyperlinks(Sheet *sheet) const
    {
        // Without a link column the pass over every row is spared.
        if (std::find(m_types.cbegin(), m_types.cend(), ExcelCellType::Hyperlink) == m_types.cend())
            return;
        for (int r = 0; r < m_rowCount; ++r) {
            const Dataset::RowView texts = m_dataset.rowTexts(RowIndex(r));
            for (int c = 0; c < m_columns; ++c) {
                // The target is the whole value even where the cell's text is cut. Rows that do
                // not fit the sheet are outside m_rowCount and get no link.
                if (m_types[size_t(c)] == ExcelCellType::Hyperlink && !texts.at(c).isEmpty())
                    sheet->addHyperlink(texts.text(c), m_firstRow + r, m_firstRow + r, c, c);
            }
        }
    }

    // Hands out the rows once, front to back: the header first, then the dataset's rows. Rows
    // without a value are passed over, so the row numbers can jump. Returns false at the end, and
    // nothing here rewinds it.
    bool next(int *row, RowCells *cells) override
    {
        if (m_headerRow >= 0 && !m_headerDone) {
            // Set before the cells are made, so a header without columns is not tried again and
            // the call goes on to the data rows.
            m_headerDone = true;
            headerCells(cells);
            if (!cells->empty()) {
                *row = m_headerRow;
                return true;
            }
        }
        while (m_next < m_rowCount) {
            const int r = m_next++;
            checkRow(r);
            rowCells(r, cells);
            if (!cells->empty()) {
                *row = m_firstRow + r;
                return true;
            }
        }
        return false;
    }

    // The header, when there is one, then the dataset's rows.
    int placeCount() const override { return headerPlaces() + m_rowCount; }
    // Places count the header, when there is one, and then every dataset row, empty ones included,
    // unlike next(). With the header in sheet row 4 and data from row 5, place 0 is row 4, place 1
    // is row 5 and place 3 is 5 + 3 - 1 = row 7.
    int placeRow(int place) const override
    {
        return place < headerPlaces() ? m_headerRow : m_firstRow + place - headerPlaces();
    }
    // Makes the cells of one place without touching the state that next() moves, so places can be
    // asked for in any order. It checks for no stop and reports nothing; beforePlace does both.
    void placeCells(int place, RowCells *cells) const override
    {
        if (place < headerPlaces())
            headerCells(cells);
        else
            rowCells(place - headerPlaces(), cells);
    }
    // The part of next() that throws and reports, kept apart from making the cells. The header's
    // place passes without a check.
    void beforePlace(int place) override
    {
        if (place >= headerPlaces())
            checkRow(place - headerPlaces());
    }

private:
    // Spaces before the sign are accepted, so "  =A1+B1" counts as a formula. cellFor and the
    // survey share this test, which keeps the count equal to what is written.
    static bool startsFormula(QStringView value) { return value.trimmed().startsWith(QLatin1Char('=')); }

    // A value of a Number column that is written as a number without all the digits typed.
    bool isRoundedNumber(QStringView value) const
    {
        // Fewer characters hold no more than the 15 digits that a number keeps.
        if (value.size() <= 15)
            return false;
        // Reads the same cut text as rowCells does, so a value counts as rounded only if that row
        // will really hold it as a number.
        bool ok = false;
        const double number = m_numbers.read(value.left(fittedSize(value.size())), &ok);
        return ok && !keepsTypedDigits(value, number);
    }

    // Also the distance between a place and its dataset row: place 3 is dataset row 2 with a
    // header and row 3 without.
    int headerPlaces() const { return m_headerRow >= 0 ? 1 : 0; }

    // Each row is checked before it is made: the rows' sizes were known, but not what the rest of
    // the program holds meanwhile.
    void checkRow(int r)
    {
        if (fatalShutdownRequested())
            throw SheetWriteAbandoned();
        // An ordinary stop leaves the save by the same exception as a fatal one, but tells the
        // node first how far the rows had come. m_rowCount is above 0 here, since this runs for a
        // row that exists.
        if (stopRequested()) {
            // The node ends its item as stopped; without one the save ends here.
            if (m_node)
                m_node->onProcessed(double(r) / m_rowCount);
            throw SheetWriteAbandoned();
        }
        if (m_node)
            m_node->reportProgress(r, m_rowCount, 1000, 0, 1);
        MemoryGuard::check();
    }

    void headerCells(RowCells *cells) const
    {
        // Cells are made anew for every column, with the names cut like any other text. An empty
        // name still gets its cell, as the survey assumed.
        cells->clear();
        for (int c = 0; c < m_columns; ++c)
            cells->emplace_back(c, textCell(fitted(m_headerNames.at(c)), m_formats.header));
    }

    // The cells' texts are the table's own characters, not copies: the table outlives the save,
    // the texts a binary workbook's string table keeps included. The cells that cells holds are
    // reused: a text cell's raw text is pointed elsewhere without being made anew.
    void rowCells(int r, RowCells *cells) const
    {
        const Dataset::RowView texts = m_dataset.rowTexts(RowIndex(r));
        // The number of cells filled for this row. Entries from there on still belong to the row
        // made before, until the resize at the end.
        size_t made = 0;
        for (int c = 0; c < m_columns; ++c) {
            const QStringView view = texts.at(c);
            if (view.isEmpty())
                continue;
            Cell &cell = reusedCell(cells, made++, c);
            const ExcelCellType type = m_types[size_t(c)];
            // A number is read where it lies, without a text of its own.
            if (type == ExcelCellType::Number) {
                bool ok = false;
                const double number = m_numbers.read(view.left(fittedSize(view.size())), &ok);
                if (ok) {
                    // A reused cell may still point at the previous row's text, which a number
                    // cell must not carry.
                    cell.text.clear();
                    setFields(cell, CellType::Number, number, m_formats.general);
                    continue;
                }
            }
            // Holds only when a limit is set, so m_maxText is not negative here. The cut text is a
            // string of its own, and it goes through cellFor so that a cut value is still read by
            // its column's type.
            if (fittedSize(view.size()) < view.size()) {
                cell = cellFor(view.left(m_maxText).toString(), c);
            } else if (type == ExcelCellType::Text || type == ExcelCellType::General
                       || type == ExcelCellType::Hyperlink) {
                // Text, General and Hyperlink values need no reading, so the cell is filled in
                // place and points at the dataset's characters.
                cell.text.setRawData(view.data(), int(view.size()));
                setFields(cell, CellType::String, 0, textFormat(type));
            } else {
                // The other types are read from a string that borrows the table's characters. A
                // Number value that could not be read above also comes here, fails again in
                // cellFor and is written as text.
                cell = cellFor(QString::fromRawData(view.data(), int(view.size())), c);
            }
        }
        // Drops what is left of a fuller row before: after a row of 5 cells, a row of 3 keeps the
        // first three entries and removes the last two.
        cells->resize(made);
    }

    // rowCells counts at up by one from 0, so it is at most the current size and one appended
    // entry is enough. The column is set anew each time, because the empty cells of two rows can
    // differ.
    static Cell &reusedCell(RowCells *cells, size_t at, int column)
    {
        if (at == cells->size())
            cells->emplace_back();
        auto &entry = (*cells)[at];
        entry.first = column;
        return entry.second;
    }

    // Everything of cell but its text.
    static void setFields(Cell &cell, CellType type, double number, Format *format)
    {
        // All of these are set, even those that stay at their defaults, because the cell may have
        // held a formula or another kind of value in the row before.
        cell.type = type;
        cell.error = 0;
        cell.hasFormula = false;
        cell.isoDate = false;
        cell.number = number;
        cell.formula.clear();
        cell.formulaAttributes.clear();
        cell.format = format;
    }

    qsizetype fittedSize(qsizetype size) const
    {
        // A negative limit means no limit; otherwise the smaller of the two. A text of 40,000
        // characters with a limit of 32,767 gives 32,767.
        return m_maxText < 0 ? size : std::min<qsizetype>(size, m_maxText);
    }
    QString fitted(const QString &text) const
    {
        return fittedSize(text.size()) < text.size() ? text.left(m_maxText) : text;
    }

    static Cell textCell(const QString &text, Format *format)
    {
        Cell cell;
        cell.type = CellType::String;
        cell.text = text;
        cell.format = format;
        return cell;
    }
    static Cell numberCell(CellType type, double number, Format *format)
    {
        Cell cell;
        cell.type = type;
        cell.number = number;
        cell.format = format;
        return cell;
    }

    // The cell that a value of column c is written as; a value its type cannot read is text.
    Cell cellFor(const QString &value, int c) const
    {
        // A case that reads its value returns; one that cannot breaks out to the text cell at the
        // end. So no value is lost because it does not match its column's type.
        switch (m_types[size_t(c)]) {
        case ExcelCellType::Boolean: {
            bool ok = false;
            const bool flag = parseBool(value, true, true, &ok);
            if (ok)
                return numberCell(CellType::Boolean, flag ? 1 : 0, nullptr);
            break;
        }
        case ExcelCellType::Date: {
            const QDate date = parseDateWithFormats(value, m_dateFormats[size_t(c)]);
            double serial = 0;
            // Two things can fail: the text may not be a date in the column's format, or the book
            // may not be able to express the date as a serial number. Either way the value is
            // written as the text it was.
            if (date.isValid() && m_book.datePack(date.year(), date.month(), date.day(), 0, 0, 0, 0, &serial))
                return numberCell(CellType::Number, serial, m_formats.date);
            break;
        }
        case ExcelCellType::General:
            return textCell(value, textFormat(ExcelCellType::General));
        case ExcelCellType::Number: {
            bool ok = false;
            const double number = m_numbers.read(value, &ok);
            if (ok)
                return numberCell(CellType::Number, number, m_formats.general);
            break;
        }
        case ExcelCellType::Formula: {
            // A value of a Formula column without the sign is ordinary text, and gets no format
            // rather than the text format.
            if (!startsFormula(value))
                return textCell(value, nullptr);
            // Binary workbooks keep a formula as its text.
            if (m_book.kind() == Book::Xls)
                return textCell(value, nullptr);
            Cell cell;
            cell.hasFormula = true;
            // The cell holds the formula without its sign, so " =SUM(A1:A3) " becomes
            // "SUM(A1:A3)". No result is stored with it; writeExcelSheet marks the book's formulas
            // as changed when the survey counted one.
            cell.formula = value.trimmed().mid(1);
            return cell;
        }
        case ExcelCellType::Time: {
            const QTime time = parseTime(value);
            double serial = 0;
            // The date parts are zero, so the serial number stands for the time alone.
            if (time.isValid()
                && m_book.datePack(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec(), &serial))
                return numberCell(CellType::Number, serial, m_formats.time);
            break;
        }
        case ExcelCellType::Hyperlink:
            return textCell(value, textFormat(ExcelCellType::Hyperlink));
        default:
            break;
        }
        // Reached by Text columns and by Boolean, Date, Number and Time values that could not be
        // read as such.
        return textCell(value, m_formats.text);
    }

    // The format of a text of a column of type, one whose values are all written as text.
    Format *textFormat(ExcelCellType type) const
    {
        // Used both by cellFor and by the path in rowCells that fills cells in place, so that a
        // value gets the same format whichever of the two writes it.
        switch (type) {
        case ExcelCellType::General:
            return nullptr;
        case ExcelCellType::Hyperlink:
            return m_formats.link;
        default:
            return m_formats.text;
        }
    }

    const Book &m_book;
    // Read from the threads that make ranges of rows.
    const Dataset m_dataset;
    SheetCellFormats m_formats;
    // One entry per written column, as in m_dateFormats; both are indexed by dataset column.
    std::vector<ExcelCellType> m_types;
    std::vector<QStringList> m_dateFormats;
    // As parseDouble reads, without taking the locale for each cell.
    const NumberReader m_numbers;
    int m_columns;
    // The most characters of a text cell; negative for no limit.
    int m_maxText;
    // May be null, in which case a save reports nothing and a stop just ends it.
    ProgressSink *m_node;
    int m_headerRow = -1;
    QStringList m_headerNames;
    // This and m_next are the position of next(); the place methods do not use them.
    bool m_headerDone = false;
    int m_firstRow = 0;
    int m_rowCount = 0;
    int m_next = 0;
};

// Merges and hidden rows that an existing sheet holds over the rows written belong to rows that
// are gone or were empty, and would cover the values written: the merges are undone and the rows
// shown, with their heights kept.
void uncoverWrittenRows(Sheet *sheet, int firstRow, int lastRow, QStringList *information)
{
    // Both row numbers are inclusive and counted from 0. The merges removed are kept for the
    // message below.
    const QVector<CellRange> unmerged = sheet->removeMergesOverRows(firstRow, lastRow);
    // The hidden rows are collected first and changed afterwards, because setRow works on the same
    // sheet whose records are being walked here.
    std::vector<int> hidden;
    const std::map<int, RowRecord> &records = sheet->rowRecords();
    for (auto it = records.lower_bound(firstRow); it != records.end() && it->first <= lastRow; ++it) {
        if (it->second.hidden)
            hidden.push_back(it->first);
    }
    for (const int row : hidden) {
        // A copy, not a reference, since setRow is about to change the record that its own
        // arguments come from.
        const RowRecord record = records.at(row);
        sheet->setRow(row, record.height, record.format, false);
    }
    if (!information)
        return;
    if (!unmerged.isEmpty()) {
        // The first range is the one with the lowest row and then the lowest column, whatever
        // order the sheet returned them in: a merge at A3 is named before one at B3 or A5.
        const CellRange first = *std::min_element(
            unmerged.cbegin(), unmerged.cend(), [](const CellRange &a, const CellRange &b) {
                return std::make_pair(a.firstRow, a.firstColumn) < std::make_pair(b.firstRow, b.firstColumn);
            });
        information->append(QStringLiteral("%1 merged range(s) of the sheet over the rows written were "
                                           "unmerged, the first %2.")
                                .arg(unmerged.size())
                                .arg(rangeReference(first)));
    }
    // The rows were gathered from an ordered map, so the front one is the topmost. It is raised by
    // one to match the row numbers a user sees.
    if (!hidden.empty())
        information->append(QStringLiteral("%1 hidden row(s) of the sheet among the rows written were shown, "
                                           "the first sheet row %2.")
                                .arg(hidden.size())
                                .arg(hidden.front() + 1));
}

QString tooBigText(const QString &path)
{
    return QStringLiteral("'%1' is too big for Morvane to read.").arg(path);
}

// Returns the position of the first sheet whose name matches, or -1. Callers that pass the result
// straight to getSheet test for a null sheet afterwards.
int findSheet(const Book &book, const QString &name, Qt::CaseSensitivity sensitivity)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        if (book.getSheetName(i).compare(name, sensitivity) == 0)
            return i;
    }
    return -1;
}

// Gives one line per problem, each starting with a line break, so that the text can be added to a
// message as it is. Without a problem the result is empty.
QString sheetNameExplanations(const Book &book, const QString &name)
{
    QString text;
    for (SheetNameProblem problem : book.sheetNameProblems(name)) {
        switch (problem) {
        case SheetNameProblem::Empty:
            text += QStringLiteral("\nSheet name cannot be empty.");
            break;
        case SheetNameProblem::TooLong:
            text += QStringLiteral(
                        "\nSheet name length is %1 characters. Excel maximum sheet name length is %2 "
                        "characters.")
                        .arg(name.size())
                        .arg(Book::maxSheetNameLength);
            break;
        case SheetNameProblem::ForbiddenCharacter:
            text += QStringLiteral("\n'%1' is not allowed in Excel sheet names.")
                        .arg(Book::forbiddenSheetNameCharacter(name));
            break;
        case SheetNameProblem::Apostrophe:
            text += QStringLiteral(
                "\nApostrophes (') are not allowed at the start or end of Excel sheet names.");
            break;
        case SheetNameProblem::Reserved:
            text += QStringLiteral("\n'History' is a reserved Excel sheet name.");
            break;
        case SheetNameProblem::Duplicate:
            // Names the sheet as the book spells it: asking for "data" where "Data" exists reports
            // 'Data'.
            text += QStringLiteral("\nA sheet named '%1' already exists.")
                        .arg(book.getSheetName(findSheet(book, name, Qt::CaseInsensitive)));
            break;
        }
    }
    return text;
}

// A message on a workbook, followed by the reason of the book's last failure when it has one.
QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\nError: %1").arg(reason);
}

// Accepts a null book, as createExcelBook returns one for a blank path, and then adds no reason.
QString withReason(const QString &text, const Book *book)
{
    return withReason(text, book ? book->errorMessage() : QString());
}

// The sheet that a read of sheetName takes: the first for an empty name, else the first whose
// name matches ignoring case, else the one at that 1-based position; -1 for none.
int sheetToRead(const QStringList &names, const QString &sheetName)
{
    if (sheetName.isEmpty())
        return names.isEmpty() ? -1 : 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(sheetName, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Positions are tried only after all names, so a sheet called "2" is found before the second
    // sheet. The comparison is of text: "2" finds the second sheet, while "02" or " 2" finds none.
    for (int i = 0; i < names.size(); ++i) {
        if (QString::number(i + 1) == sheetName)
            return i;
    }
    return -1;
}

// The date kind that one date cell asks for (see detectExcelDateColumns); -1 for none.
int dateKind(const SheetValues &values, double serial)
{
    return SheetValues::dateKind(values.isDate1904(), serial);
}

// Gives each column the highest date kind that its first date cells ask for, looking at no more
// than 1,000 rows and 20 date cells per column. Columns without a date cell keep 0, so the map has
// an entry for every column of the sheet.
QMap<int, int> dateColumns(const SheetValues &values, int firstRow)
{
    QMap<int, int> kinds;
    QHash<int, int> seen;
    const int firstColumn = values.firstCol();
    const int lastColumn = values.lastCol();
    for (int column = firstColumn; column < lastColumn; ++column)
        kinds.insert(column, 0);
    // With firstRow 3 in a sheet of 5,000 rows, rows 3 to 1,002 are looked at.
    const int end = std::min(firstRow + 1000, values.lastRow());
    const auto &cells = values.cells();
    // The cells are ordered by row, which lets the start be found by halving and the loop end at
    // the first row beyond the range.
    auto it = std::lower_bound(cells.cbegin(), cells.cend(), std::max(firstRow, 0),
                               [](const SheetValues::Cell &cell, int row) { return cell.row < row; });
    for (; it != cells.cend() && it->row < end; ++it) {
        const int column = it->column;
        if (column < firstColumn || column >= lastColumn || it->kind != SheetValues::Kind::Date
            || seen.value(column) >= 20)
            continue;
        // A cell that asks for no kind is passed over without using up one of the column's 20.
        const int kind = dateKind(values, it->value);
        if (kind < 0)
            continue;
        int &columnKind = kinds[column];
        // One cell that needs a higher kind decides for the whole column: kinds 1, 2 and 1 give 2.
        columnKind = std::max(columnKind, kind);
        ++seen[column];
    }
    return kinds;
}

// Makes the text of one stored value. dateKind matters just for dates and is the kind of the whole
// column, so that its dates are written alike. A kind not listed gives an empty text.
QString cellText(const SheetValues &values, const SheetValues::Cell &cell, int dateKind,
                 const QLocale &locale)
{
    switch (cell.kind) {
    case SheetValues::Kind::Number:
        return SheetValues::numberText(locale, cell.value);
    case SheetValues::Kind::Date:
        return SheetValues::dateText(values.isDate1904(), cell.value, dateKind);
    case SheetValues::Kind::String:
        return values.text(cell).toString();
    case SheetValues::Kind::Boolean:
        return boolText(cell.value != 0);
    default:
        return QString();
    }
}

// The rows of a sheet's values from one row to another, made into rows of text: what one range
// of the rows makes, alone, on whichever thread.
struct SheetRowsPart
{
    // Iterators into the cells of the values being read. They must stay usable while the cells of
    // earlier ranges are dropped from the front.
    SheetValues::Cells::const_iterator cell;
    SheetValues::Cells::const_iterator cellEnd;
    // firstRow is included and endRow is not. The range covers all rows between them, those
    // without cells too.
    int firstRow = 0;
    int endRow = 0;
    TextBlock rows;
    // The cells and the cells that links cover, as progress counts them.
    qint64 items = 0;
    int emptyRows = 0;
};

// What every range of a sheet's rows reads and leaves unchanged.
struct SheetRowShape
{
    // Borrowed, like hiddenRows below, so both must outlive the ranges being made.
    const SheetValues *values = nullptr;
    QMap<int, int> kinds;
    int firstColumn = 0;
    // One past the last column. keptColumn is indexed from firstColumn: with firstColumn 2, sheet
    // column 4 is entry 2.
    int lastColumn = 0;
    QVector<bool> keptColumn;
    const std::set<int> *hiddenRows = nullptr;
    // Links in the order they take effect (linkOrder), each with the row it starts at.
    std::vector<int> linkOrder;
    // Runs parallel to linkOrder and does not decrease, which the search in makeSheetRows relies
    // on.
    std::vector<int> linkStarts;
    bool trim = false;
    bool flattenBreaks = false;
    bool ignoreEmptyRows = false;
};

// True for a carriage return or any white space other than a plain space, such as a tab or a line
// feed. Text without them can stay a view, which spares a copy.
bool needsFlattening(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || (c != QLatin1Char(' ') && c.isSpace());
    });
}

// Fills range.rows with the range's rows: a row with values holds every kept column, one without
// none. With live, progress is reported as the cells are read, from done on.
void makeSheetRows(const SheetRowShape &shape, SheetRowsPart &range, ProgressSink *live, qint64 done,
                   qint64 total)
{
    const SheetValues &values = *shape.values;
    const QVector<Hyperlink> &links = values.hyperlinks();
    const QLocale locale;
    const int columnCount = shape.lastColumn - shape.firstColumn;
    // A cell's text views the sheet's own text where it needs no change.
    struct Slot
    {
        // Views either the sheet's text or owned. When owned is replaced, the view has to be set
        // again, as the old characters are gone.
        QStringView view;
        QString owned;
    };
    // One slot per column between firstColumn and lastColumn, used again for each row and emptied
    // after a row that filled some.
    std::vector<Slot> row(static_cast<size_t>(columnCount));
    // Reports before it counts, so the first cell reports done itself. Reading fills the second
    // half of the progress, from 0.5 to 1.
    const auto count = [&]() {
        if (live)
            live->reportProgress(done + range.items, total, 5000, 0.5, 1.0);
        ++range.items;
    };
    // Links that cover the first row, then those that start further on.
    std::set<int> activeLinks;
    // The number of links that start at or before this range's first row. With starts 0, 0, 4, 9
    // and a range from row 4 the result is 3, and the link at row 9 waits until its row comes.
    size_t nextLink
        = size_t(std::upper_bound(shape.linkStarts.cbegin(), shape.linkStarts.cend(), range.firstRow)
                 - shape.linkStarts.cbegin());
    // A link that ended above the range is left out, while one over several ranges is picked up by
    // each of them. That is why a range can be made without the ones before it.
    for (size_t i = 0; i < nextLink; ++i) {
        if (links.at(shape.linkOrder[i]).range.lastRow >= range.firstRow)
            activeLinks.insert(shape.linkOrder[i]);
    }
    // The part may have served another range before, so its results start empty.
    range.rows.clear();
    range.items = 0;
    range.emptyRows = 0;
    auto cell = range.cell;
    for (int r = range.firstRow; r < range.endRow; ++r) {
        bool hasValues = false;
        // The cells are in row order and each row takes all of its own, so the iterator stands at
        // this row or a later one.
        for (; cell != range.cellEnd && cell->row == r; ++cell) {
            // Counted before the column test, since the total includes all stored cells of the
            // rows read.
            count();
            const int column = cell->column;
            if (column < shape.firstColumn || column >= shape.lastColumn)
                continue;
            Slot &slot = row[size_t(column - shape.firstColumn)];
            if (cell->kind == SheetValues::Kind::String) {
                slot.owned.clear();
                slot.view = values.text(*cell);
            } else {
                slot.owned = cellText(values, *cell, shape.kinds.value(column, 0), locale);
                slot.view = slot.owned;
            }
            // A stored cell without text does not make the row one with values.
            if (slot.view.isEmpty())
                continue;
            if (shape.trim)
                slot.view = slot.view.trimmed();
            if (shape.flattenBreaks ? needsFlattening(slot.view)
                                    : slot.view.contains(QLatin1String("\r\n"))) {
                // The new text is built apart, because the view may point into slot.owned, which
                // is replaced just below.
                QString text = slot.view.toString();
                if (shape.flattenBreaks)
                    flattenLineBreaks(text);
                else
                    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                slot.owned = std::move(text);
                slot.view = slot.owned;
            }
            // Set even if trimming left nothing, so a row holding a single cell of spaces gets
            // cells for its kept columns. With ignoreEmptyRows it is still dropped, as that test
            // looks at the trimmed texts.
            hasValues = true;
        }
        // The set is ordered by the links' positions in the sheet, so where several cover a cell
        // their targets are added in that order, not in the order in which they started.
        for (; nextLink < shape.linkOrder.size() && shape.linkStarts[nextLink] <= r; ++nextLink)
            activeLinks.insert(shape.linkOrder[nextLink]);
        for (auto it = activeLinks.begin(); it != activeLinks.end();) {
            const Hyperlink &link = links.at(*it);
            // The link ended above this row. erase returns the next entry, which is why the loop
            // header does not advance.
            if (link.range.lastRow < r) {
                it = activeLinks.erase(it);
                continue;
            }
            const int lastLinkColumn = std::min(link.range.lastColumn, values.maxColumns() - 1);
            for (int column = std::max(link.range.firstColumn, shape.firstColumn); column <= lastLinkColumn;
                 ++column) {
                count();
                Slot &slot = row[size_t(column - shape.firstColumn)];
                // A cell "Docs" with the target "a.html" becomes "Docs|a.html", and an empty cell
                // under the same link becomes "|a.html". A second link over the cell adds its own
                // part behind that.
                QString text = slot.view.toString();
                text += QLatin1Char('|');
                text += link.target;
                slot.owned = std::move(text);
                slot.view = slot.owned;
                hasValues = true;
            }
            ++it;
        }
        // A hidden row has already used up its cells and links above, so the rows after it stay in
        // step; it just adds no row to the result.
        if (!shape.hiddenRows->count(r)) {
            bool kept = true;
            if (shape.ignoreEmptyRows) {
                bool filled = false;
                // Only kept columns count, so a row whose values all lie in hidden columns is
                // empty here.
                for (int c = 0; hasValues && !filled && c < columnCount; ++c)
                    filled = shape.keptColumn.at(c) && !row[size_t(c)].view.isEmpty();
                if (!filled) {
                    ++range.emptyRows;
                    kept = false;
                }
            }
            if (kept) {
                for (int c = 0; hasValues && c < columnCount; ++c) {
                    if (shape.keptColumn.at(c))
                        range.rows.appendCell(row[size_t(c)].view);
                }
                // Closes the row even if no cell was added, which is how an empty row keeps its
                // place in the table.
                range.rows.endRow();
            }
        }
        // Without values the slots are still empty from before, so clearing them is needed just
        // after a row that filled some. Skipping it would carry texts into the next row.
        if (hasValues) {
            for (Slot &slot : row) {
                slot.view = QStringView();
                slot.owned.clear();
            }
        }
        MemoryGuard::check();
    }
}

} // namespace

std::unique_ptr<Book> createExcelBook(FileType type, const QString &path)
{
    if (path.trimmed().isEmpty())
        return nullptr;
    return std::make_unique<Book>(type == FileType::ExcelXls ? Book::Xls : Book::Xlsx);
}

// A blank path, a failed load and running out of memory all give an empty list, the same as a
// workbook without importable sheets.
QStringList excelSheetNames(FileType type, const QString &path)
{
    QStringList names;
    try {
        const std::unique_ptr<Book> book = createExcelBook(type, path);
        if (!book || !book->load(path))
            return names;
        for (const ImportableSheet &sheet : importableSheets(*book))
            names.append(sheet.name);
    } catch (const std::bad_alloc &) {
        // Names gathered before memory ran out are dropped, so that a partial list is not taken
        // for the whole.
        names.clear();
    }
    return names;
}

// Lets the user pick sheets and returns their names. Failures are shown here, so an empty result
// may mean a failure, nothing to import or a cancelled choice, and the caller has no message to
// add.
QStringList listExcelSheets(QWidget *parent, FileType type, const QString &path, bool singleChoice,
                            const QString &extraPromptText, const QString &currentSheetName)
{
    try {
        const QFileInfo file(path);
        if (!file.exists()) {
            promptService()->showWarningMessage(parent, QStringLiteral("File '%1' not found.").arg(path));
            return {};
        }
        if (file.size() < 1) {
            promptService()->showWarningMessage(
                parent, QStringLiteral("Unable to open Excel document '%1' as size is 0.").arg(path));
            return {};
        }
        const std::unique_ptr<Book> book = createExcelBook(type, path);
        if (!book) {
            promptService()->showWarningMessage(
                parent, QStringLiteral("Unable to open Excel document '%1'.").arg(path));
            return {};
        }
        QList<ImportableSheet> sheets;
        {
            // Lives in a block of its own, so that the busy cursor is gone before the user is
            // asked to choose.
            BusyCursor busy;
            if (!book->load(path)) {
                if (!book->errorMessage().isEmpty())
                    qDebug() << "Error=" << book->errorMessage();
                promptService()->showWarningMessage(
                    parent,
                    withReason(QStringLiteral("Unable to get sheets from '%1'.").arg(path), book.get()));
                return {};
            }
            sheets = importableSheets(*book);
        }
        // Both lists run parallel to sheets, so a position in one is a position in the others.
        QStringList labels;
        QStringList names;
        for (const ImportableSheet &sheet : qAsConst(sheets)) {
            labels.append(sheet.label);
            names.append(sheet.name);
        }
        QStringList chosen;
        // A single sheet is taken without asking.
        if (labels.size() == 1) {
            chosen = labels;
        } else if (labels.isEmpty()) {
            promptService()->showWarningMessage(
                parent,
                QStringLiteral("Can't import any sheets. The spreadsheet may be empty or the sheets might be "
                               "too large to import - check you don't have thousands of empty rows or "
                               "columns."));
        } else if (singleChoice) {
            // The sheet to preselect, matched with its exact case; -1 if no name was given or the
            // name is not among the importable sheets.
            const int current = currentSheetName.isEmpty() ? -1 : int(names.indexOf(currentSheetName));
            if (const std::optional<QString> label
                = promptService()->chooseExcelSheet(parent, labels, extraPromptText, current))
                chosen.append(*label);
        } else if (const std::optional<QStringList> several
                   = promptService()->chooseExcelSheets(parent, labels, extraPromptText)) {
            chosen = *several;
        }
        BusyCursor busy;
        QStringList result;
        for (const QString &label : qAsConst(chosen)) {
            // Goes from the label to its position, from there to the sheet's index in the book,
            // and then to the name. A label that is not in the list is ignored.
            const int position = int(labels.indexOf(label));
            if (position >= 0)
                result.append(book->getSheetName(sheets.at(position).index));
        }
        return result;
    } catch (const std::bad_alloc &) {
        promptService()->showWarningMessage(parent, tooBigText(path));
        return {};
    }
}

// Takes the sheet's values out first, so that the kinds come from the same rules as those of an
// import.
QMap<int, int> detectExcelDateColumns(const Book &, const Sheet &sheet, int firstRow)
{
    return dateColumns(SheetValues(sheet), firstRow);
}

QString excelCellText(const Book &, const Sheet &sheet, int row, int column, int dateKind)
{
    // The one cell alone, with the sheet's book.
    SheetValues one;
    // The date system and the limits come from the sheet's own book, not from the argument. The
    // cell is put at row 0, column 0 of a set of values of its own, so that cellText formats it
    // exactly as an import would.
    const Book &book = *sheet.book();
    one.setBook(book.isDate1904(), book.maxRows(), book.maxColumns());
    if (const Spreadsheet::Cell *cell = sheet.cell(row, column)) {
        // Stored dates are numbers, and what makes one a date is decided by the sheet for the
        // original position. Other cell types add nothing, which gives an empty text below.
        if (cell->type == CellType::Number)
            one.addCell(0, 0, sheet.isDate(row, column) ? SheetValues::Kind::Date : SheetValues::Kind::Number,
                        cell->number);
        else if (cell->type == CellType::String)
            one.addTextCell(0, 0, cell->text);
        else if (cell->type == CellType::Boolean)
            one.addCell(0, 0, SheetValues::Kind::Boolean, cell->number != 0 ? 1 : 0);
    }
    one.finish();
    return one.cells().empty() ? QString() : cellText(one, one.cells().front(), dateKind, QLocale());
}

// Turns a sheet's values into rows of the dataset, from firstReadRow on. It uses the values up:
// cells are dropped as soon as their rows are in the table, so that both are not held whole at
// once and the values cannot be read a second time. The three counts are set anew and tell what
// was left out.
void readExcelSheetValues(SheetValues &values, int firstReadRow, bool trim, bool flattenBreaks,
                          bool ignoreEmptyRows, bool ignoreHiddenColumns, bool ignoreHiddenRows,
                          Dataset &dataset, int &emptyRowsRemoved, int &hiddenColumnsRemoved,
                          int &hiddenRowsRemoved, ProgressSink *node)
{
    emptyRowsRemoved = hiddenColumnsRemoved = hiddenRowsRemoved = 0;
    dataset.clear();
    firstReadRow = std::max(firstReadRow, 0);
    const int firstColumn = values.firstCol();
    const int lastColumn = values.lastCol();
    const int lastRow = values.lastRow();
    const int columnCount = lastColumn - firstColumn;
    // Nothing lies at or below the first row to read. The dataset stays cleared and the counts
    // stay 0.
    if (lastRow - firstReadRow <= 0 || columnCount <= 0)
        return;
    // Needs up to 1,000 rows of cells, so it has to come before they are dropped range by range.
    const QMap<int, int> kinds = dateColumns(values, firstReadRow);
    const auto &cells = values.cells();
    const auto byRow = [](const SheetValues::Cell &cell, int row) { return cell.row < row; };
    auto cell = std::lower_bound(cells.cbegin(), cells.cend(), firstReadRow, byRow);
    // The rows above the first one read are not needed again, so their cells go at once.
    values.dropCells(cell);
    const auto cellsEnd = std::lower_bound(cell, cells.cend(), lastRow, byRow);

    // Links in the order they take effect; each covers its rows in the order of the sheet's links.
    SheetRowShape shape;
    const QVector<Hyperlink> &links = values.hyperlinks();
    for (int i = 0; i < links.size(); ++i) {
        // A link without a target, or one whose last row lies above its first, would add nothing
        // to a cell.
        if (!links.at(i).target.isEmpty() && links.at(i).range.lastRow >= links.at(i).range.firstRow)
            shape.linkOrder.push_back(i);
    }
    // A link that began in the skipped rows takes effect at the first row read: with firstReadRow
    // 5, a link over rows 2-8 starts at 5. One over rows 2-3 also gets 5, but makeSheetRows drops
    // it, as its last row has passed.
    const auto linkStart = [&](int i) { return std::max(links.at(i).range.firstRow, firstReadRow); };
    // Stable, so links that start in the same row keep the sheet's order.
    std::stable_sort(shape.linkOrder.begin(), shape.linkOrder.end(),
                     [&](int a, int b) { return linkStart(a) < linkStart(b); });
    for (const int i : shape.linkOrder)
        shape.linkStarts.push_back(linkStart(i));

    // Progress counts the stored cells and the cells that links cover.
    qint64 total = qint64(cellsEnd - cell);
    // A link over 3 rows and 2 columns adds 6. The product is made in 64 bits, as a link may cover
    // whole columns.
    for (const Hyperlink &link : links)
        total += qint64(link.range.lastRow - link.range.firstRow + 1)
            * (link.range.lastColumn - link.range.firstColumn + 1);

    shape.keptColumn = QVector<bool>(columnCount, true);
    if (ignoreHiddenColumns) {
        const std::set<int> &hidden = values.hiddenColumns();
        // Hidden columns outside the sheet's used columns are neither marked nor counted.
        for (auto it = hidden.lower_bound(firstColumn); it != hidden.end() && *it < lastColumn; ++it) {
            shape.keptColumn[*it - firstColumn] = false;
            ++hiddenColumnsRemoved;
        }
    }
    const int keptColumns = columnCount - hiddenColumnsRemoved;
    // Stands in for the sheet's hidden rows when these are to be read, so makeSheetRows can look
    // rows up without a test for null. It has to live as long as the ranges are made.
    const std::set<int> noRows;
    const std::set<int> &hiddenRows = ignoreHiddenRows ? values.hiddenRows() : noRows;
    if (ignoreHiddenRows) {
        // Counts the hidden rows among those read, with or without cells in them.
        for (auto it = hiddenRows.lower_bound(firstReadRow); it != hiddenRows.end() && *it < lastRow; ++it)
            ++hiddenRowsRemoved;
    }
    // The columns have to be there before blocks of rows are added. If all of them are hidden the
    // dataset stays empty, though the counts are still made.
    if (keptColumns > 0)
        dataset.resize(0, keptColumns);
    shape.values = &values;
    shape.kinds = kinds;
    shape.firstColumn = firstColumn;
    shape.lastColumn = lastColumn;
    shape.hiddenRows = &hiddenRows;
    shape.trim = trim;
    shape.flattenBreaks = flattenBreaks;
    shape.ignoreEmptyRows = ignoreEmptyRows;

    // A range's rows go to the table, rows without a value as empty ones, and its cells are
    // dropped from values.
    const auto take = [&](SheetRowsPart &range) {
        emptyRowsRemoved += range.emptyRows;
        if (keptColumns > 0 && range.rows.rowCount() > 0)
            dataset.appendTextRows(std::move(range.rows));
        // The block was moved from, so a new one takes its place before the part is used again.
        range.rows = TextBlock();
        // Ranges are taken in row order, so no range still being made reads a cell before this
        // end.
        values.dropCells(range.cellEnd);
    };

    // Ranges of about the cells of a batch of a reader, cut between rows, on threads; a sheet of
    // fewer cells than a reader shares out is made in one pass, reporting as it goes.
    const RunContext::ParallelReading &parallel = RunContext::current().parallelReading;
    // Turns the batch size from bytes into cells, at least one. If a cell took 16 bytes, a batch
    // of 1,048,576 bytes would hold 65,536 cells.
    const qint64 rangeCells = std::max<qint64>(parallel.chunkBytes / qint64(sizeof(SheetValues::Cell)), 1);
    const qint64 cellBytes = qint64(cellsEnd - cell) * qint64(sizeof(SheetValues::Cell));
    if (!RunContext::current().sharesOut(ThreadWork::ReadBatches, cellBytes)) {
        SheetRowsPart range;
        range.cell = cell;
        range.cellEnd = cellsEnd;
        range.firstRow = firstReadRow;
        range.endRow = lastRow;
        makeSheetRows(shape, range, node, 0, total);
        take(range);
        return;
    }
    const int threads = RunContext::current().threadsFor(ThreadWork::ReadBatches);
    // Declared after shape and noRows and so destroyed before them, as its tasks refer to both.
    BatchPipeline<SheetRowsPart> pipeline(threads);
    qint64 done = 0;
    int nextRow = firstReadRow;
    auto nextCell = cell;
    // Starts ranges until the pipeline is full or the rows run out, then takes the oldest one.
    // Once no rows are left the loop goes on until the pipeline is empty.
    while (nextRow < lastRow || !pipeline.isEmpty()) {
        for (; nextRow < lastRow && !pipeline.isFull();) {
            std::unique_ptr<SheetRowsPart> range = pipeline.spare();
            range->cell = nextCell;
            range->firstRow = nextRow;
            if (cellsEnd - nextCell > rangeCells) {
                // The row that holds the cell one batch further on begins the next range, so no
                // row is split. If that is still the first row, it holds more than a batch by
                // itself: starting at row 10 the cut is then 11, and row 10 goes in whole. Without
                // the lower bound the loop would not advance.
                const int cut = std::max((nextCell + rangeCells)->row, nextRow + 1);
                range->cellEnd = std::lower_bound(nextCell, cellsEnd, cut, byRow);
                range->endRow = cut;
            } else {
                // The last range runs to the sheet's last row, so rows after the last cell are
                // made too.
                range->cellEnd = cellsEnd;
                range->endRow = lastRow;
            }
            nextCell = range->cellEnd;
            nextRow = range->endRow;
            // The tasks share shape, which must not change from here on. They get no sink, because
            // progress is reported below, on the thread that takes the ranges.
            pipeline.start(std::move(range), [&shape, total](SheetRowsPart &work) {
                makeSheetRows(shape, work, nullptr, 0, total);
            });
        }
        // Gives the ranges back in the order they were started, which keeps the table's rows in
        // order whichever thread finishes first.
        std::unique_ptr<SheetRowsPart> range = pipeline.takeFirst();
        if (node) {
            // The reports one pass makes at the range's cells, in their order.
            for (qint64 due = (done + 4999) / 5000 * 5000; due < done + range->items; due += 5000)
                node->reportProgress(due, total, 5000, 0.5, 1.0);
        }
        // Raised after the reports, which need the count of items before this range. With done at
        // 7,200 and 9,000 items in the range, the reports above fall at 10,000 and 15,000.
        done += range->items;
        take(*range);
        pipeline.recycle(std::move(range));
    }
}

// Reads one sheet into the dataset and returns whether it did. Each count and the dataset are
// reset first, so nothing of an earlier read remains after a failure.
bool readExcelSheet(FileType type, const QString &path, const QString &sheetName, bool trim,
                    bool flattenBreaks, bool ignoreEmptyRows, int ignoredRows, bool ignoreHiddenColumns,
                    bool ignoreHiddenRows, Dataset &dataset, int &emptyRowsRemoved, int &hiddenColumnsRemoved,
                    int &hiddenRowsRemoved, QString &errorText, ProgressSink *node)
{
    emptyRowsRemoved = hiddenColumnsRemoved = hiddenRowsRemoved = 0;
    dataset.clear();
    try {
        BusyCursor busy;
        // Returns false without setting errorText, so the caller has to tell the user about a
        // missing file.
        if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
            return false;
        const std::unique_ptr<Book> book = createExcelBook(type, path);
        if (!book) {
            errorText = QStringLiteral("Unable to open Excel workbook '%1'.").arg(path);
            return false;
        }
        if (node)
            node->onProcessed(0);
        // The readers call this with the workbook's sheet names and get the position to read, or
        // -1 for none. It refers to sheetName, so it must not outlive this call.
        const SheetChoice choice = [&](const QStringList &names) { return sheetToRead(names, sheetName); };
        const QString loadFailed
            = QStringLiteral("Unable to load Excel workbook '%1' information.").arg(path);
        SheetValues values;
        if (book->kind() == Book::Xlsx) {
            // The rows go straight into the table where the sheet allows; else only the chosen
            // sheet's values are streamed from the file, which also tells why a read failed.
            SheetRowsRead rows;
            rows.options = {ignoredRows, ignoreEmptyRows, ignoreHiddenColumns, ignoreHiddenRows};
            rows.trim = trim;
            rows.flattenBreaks = flattenBreaks;
            rows.dataset = &dataset;
            rows.progress = node;
            if (readXlsxRows(path, choice, &rows)) {
                emptyRowsRemoved = rows.emptyRows;
                hiddenColumnsRemoved = rows.hiddenColumns;
                hiddenRowsRemoved = rows.hiddenRows;
                return true;
            }
            // The direct read may have added rows before it gave up, and these would otherwise
            // stand above those of the second read.
            dataset.clear();
            int chosen = -1;
            QString reason;
            if (!readXlsxValues(path, choice, &values, &chosen, &reason)) {
                errorText = withReason(loadFailed, reason);
                return false;
            }
            // The file was read, but no sheet matched the name, which deserves another message
            // than a failed load.
            if (chosen < 0) {
                errorText = QStringLiteral("Sheet '%1' not found.").arg(sheetName);
                return false;
            }
        } else {
            // Only the chosen sheet's values are kept, never its cells.
            int chosen = -1;
            QString reason;
            if (!readXlsValues(path, choice, &values, &chosen, &reason)) {
                errorText = withReason(loadFailed, reason);
                return false;
            }
            if (chosen < 0) {
                errorText = QStringLiteral("Sheet '%1' not found.").arg(sheetName);
                return false;
            }
        }
        // Both formats end here with the same kind of values, so the rules for trimming, empty
        // rows, hidden parts and links exist once.
        readExcelSheetValues(values, ignoredRows, trim, flattenBreaks, ignoreEmptyRows, ignoreHiddenColumns,
                             ignoreHiddenRows, dataset, emptyRowsRemoved, hiddenColumnsRemoved,
                             hiddenRowsRemoved, node);
        return true;
    } catch (const std::bad_alloc &) {
        // Gives the partial table's memory back before the message is built, and keeps half a
        // sheet from being taken for the whole.
        dataset.clear();
        errorText = tooBigText(path);
        return false;
    }
}

// Returns 1 if the sheet holds values, 0 if it is empty, and -1 if that cannot be told: no such
// file or sheet, a failed load or too little memory. Loading ends at the first value, so a large
// sheet costs little.
int excelSheetHoldsValues(FileType type, const QString &path, const QString &sheetName)
{
    try {
        if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
            return -1;
        const std::unique_ptr<Book> book = createExcelBook(type, path);
        QStringList names;
        // Keeps the names it is given, so that the position of the same sheet can be worked out
        // again once the load has returned.
        const SheetChoice choice = [&](const QStringList &all) {
            names = all;
            return sheetToRead(all, sheetName);
        };
        const Sheet *sheet
            = book->loadToFirstValue(path, choice) ? book->getSheet(sheetToRead(names, sheetName)) : nullptr;
        if (!sheet)
            return -1;
        return sheet->lastRow() > 0 && sheet->lastCol() > sheet->firstCol() ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

namespace {

// The fonts and formats that an earlier write made are found again, so that writing the same
// file over and over leaves its style tables as they were.
SheetCellFormats writtenCellFormats(Book &book, bool writeHeader)
{
    // Starts from the workbook's first font, so written cells look like the rest of the book. The
    // link and header fonts are copies that differ in one property each.
    Font font(nullptr);
    font.copyFrom(*book.font(0));
    Font linkFont(nullptr);
    linkFont.copyFrom(font);
    linkFont.setColor(12);
    Font bold(nullptr);
    bold.copyFrom(font);
    bold.setBold(true);
    auto makeFormat = [&](int numFormat, Font *withFont) {
        Format look(nullptr);
        look.setFont(withFont);
        look.setNumFormat(numFormat);
        return book.sharedFormat(look);
    };
    SheetCellFormats formats;
    formats.text = makeFormat(49, &font);
    formats.date = makeFormat(14, &font);
    formats.time = makeFormat(21, &font);
    formats.general = makeFormat(0, &font);
    formats.link = makeFormat(49, &linkFont);
    // Made only on request, so that a sheet without a header adds no bold style to the book.
    if (writeHeader)
        formats.header = makeFormat(49, &bold);
    return formats;
}

// What was written otherwise than the data said, though the sheet holds it.
QStringList surveyWarnings(const SheetRowsSurvey &survey, bool xls)
{
    QStringList warnings;
    if (survey.formulas > 0 && xls)
        warnings.append(
            QStringLiteral("%1 formula value(s) written as text: formulas can't be written to .xls "
                           "files.")
                .arg(survey.formulas));
    // Only for .xlsx, which takes the whole text. In an .xls the same values are cut, and
    // leftOutText reports that as a failure instead.
    if (survey.longTexts > 0 && !xls)
        warnings.append(
            QStringLiteral("%1 value(s) longer than %2 characters were written whole, the first in sheet "
                           "row %3, column %4: spreadsheet programs may cut them to %2 characters.")
                .arg(survey.longTexts)
                .arg(cellTextLimit)
                .arg(survey.firstLongRow + 1)
                .arg(survey.firstLongColumn + 1));
    if (survey.roundedNumbers > 0)
        warnings.append(
            QStringLiteral("%1 number(s) of more than 15 significant digits were rounded, the first in "
                           "sheet row %2, column %3: a number cell keeps 15 digits. Format the column as "
                           "Text to keep every digit.")
                .arg(survey.roundedNumbers)
                .arg(survey.firstRoundedRow + 1)
                .arg(survey.firstRoundedColumn + 1));
    return warnings;
}

// What the sheet can't hold and was left out, with only the advice that can help: more rows or
// columns fit in another file or several, a longer value only in a file that holds any length, or
// in more cells.
QStringList leftOutText(const SheetRowsSurvey &survey, bool xls, qint64 rowsBeyond, int columnsBeyond,
                        int maxRows, int maxColumns)
{
    // Says first what is missing and then what to do about it, which is why both conditions are
    // tested twice. An empty list means that the sheet holds everything.
    QStringList leftOut;
    if (survey.longTexts > 0 && xls)
        leftOut.append(QStringLiteral("%1 value(s) longer than %2 characters were cut to %2 characters, the "
                                      "first in sheet row %3, column %4.")
                           .arg(survey.longTexts)
                           .arg(cellTextLimit)
                           .arg(survey.firstLongRow + 1)
                           .arg(survey.firstLongColumn + 1));
    if (rowsBeyond > 0 || columnsBeyond > 0)
        leftOut.append(
            QStringLiteral("%1 row(s) and %2 column(s) beyond the maximum size of the sheet were not "
                           "written: a sheet of %3 holds %4 rows x %5 columns.")
                .arg(rowsBeyond)
                .arg(columnsBeyond)
                .arg(xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"))
                .arg(maxRows)
                .arg(maxColumns));
    if (survey.longTexts > 0 && xls)
        leftOut.append(QStringLiteral("Write to a CSV or JSON file instead, which hold values of any length, "
                                      "or split the long values into columns of at most %1 characters "
                                      "(Split Col by Lengths).")
                           .arg(cellTextLimit));
    if (rowsBeyond > 0 || columnsBeyond > 0)
        leftOut.append(
            xls ? QStringLiteral("Write to an .xlsx or CSV file instead, or to one file per part "
                                 "(Output to: Multiple files).")
                : QStringLiteral("Write to a CSV file instead, or to one file per part (Output to: "
                                 "Multiple files)."));
    return leftOut;
}

} // namespace

// Writes the dataset into a sheet of a new or existing workbook. True means that everything was
// written. False may also come after a successful save, when some rows, columns or text did not
// fit and errorText lists them. After a stop or for a blank path, errorText is not set.
bool writeExcelSheet(FileType type, const QString &path, const QString &sheetName, bool updateExisting,
                     bool appendRows, const Dataset &dataset, const QMap<int, ExcelCellType> &cellTypes,
                     const QMap<int, QString> &dateFormats, bool writeHeader, QString &errorText,
                     ProgressSink *node, QStringList *warnings, QStringList *information)
{
    if (path.trimmed().isEmpty())
        return false;
    if (QFileInfo(path).isDir()) {
        errorText = QStringLiteral("Unable to save to '%1'. '%1' is a folder.").arg(path);
        return false;
    }
    // A device or pipe holds no workbook to update, and saving would put a file in its place.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        errorText = QStringLiteral("Unable to save to '%1'. '%1' is a device or pipe, not a file.").arg(path);
        return false;
    }
    const std::unique_ptr<Book> book = createExcelBook(type, path);
    if (!book) {
        errorText = QStringLiteral("Unable to open/create Excel workbook '%1'.").arg(path);
        return false;
    }
    BusyCursor busy;
    if (node)
        node->onProcessed(0);

    // Stays null until a usable sheet is found in the existing workbook, which is the sign below
    // to add one.
    Sheet *sheet = nullptr;
    int startRow = 0;
    if (updateExisting && QFileInfo::exists(path)) {
        // Going on with an empty book would replace a workbook that could not be read. The sheet
        // that is written anew is read without its cells, and sheets that stay as they are are
        // not read at all where the format keeps their bytes.
        const SheetChoice written
            = [&sheetName](const QStringList &names) { return int(names.indexOf(sheetName)); };
        if (!book->loadForUpdate(path, written, appendRows)) {
            errorText = withReason(QStringLiteral("Unable to open/create Excel workbook '%1'.").arg(path),
                                   book.get());
            return false;
        }
        // Refused before anything is changed, as saving would drop that content.
        if (book->hasUnkeptContent()) {
            errorText = QStringLiteral(
                            "Unable to update Excel workbook '%1' as it holds charts, drawings or macros "
                            "that would be lost.")
                            .arg(path);
            return false;
        }
        const int index = findSheet(*book, sheetName, Qt::CaseSensitive);
        // Just a sheet of type 0 can be written to. For another type, or a name that differs in
        // case, addSheet is tried next, and the name's problems are explained if it refuses.
        if (index >= 0 && book->sheetType(index) == 0) {
            sheet = book->getSheet(index);
            if (appendRows) {
                // lastRow is one past the last used row, so it is the first free one.
                startRow = sheet->lastRow();
            } else {
                sheet->clear(0, 1048575, 0, 16383);
                // Goes from the last link to the first, so that removing one does not shift those
                // still to be removed.
                for (int i = sheet->hyperlinkSize() - 1; i >= 0; --i)
                    sheet->delHyperlink(i);
            }
        }
    }
    if (!sheet) {
        sheet = book->addSheet(sheetName);
        if (!sheet) {
            errorText = QStringLiteral("Unable to add sheet to '%1'.").arg(path)
                + sheetNameExplanations(*book, sheetName);
            return false;
        }
    }

    // Comes after the load, since the formats of an earlier write can be found again only in a
    // book that has been read.
    const SheetCellFormats formats = writtenCellFormats(*book, writeHeader);

    const int maxRows = book->maxRows();
    const int maxColumns = book->maxColumns();
    const bool xls = book->kind() == Book::Xls;
    const int maxText = xls ? cellTextLimit : -1;
    const int columns = std::min(dataset.columnCount(), maxColumns);
    // -1 when no header is wanted or when the sheet has no row left for it.
    const int headerRow = writeHeader && startRow < maxRows ? startRow : -1;
    const int firstDataRow = startRow + (writeHeader ? 1 : 0);
    // The rows that still fit. With maxRows 65,536 and an append from row 65,530 with a header,
    // the data starts at 65,531 and 5 rows of 100 are written. A sheet that is already full would
    // give a negative number, which becomes 0.
    const int rowsWritten = int(std::clamp<qint64>(qint64(maxRows) - firstDataRow, 0, dataset.rowCount()));
    const QStringList headers = headerRow >= 0 ? writerColumnNames(dataset) : QStringList();
    // The sheet is given a pointer to this object below and draws its cells from it during the
    // save, so it must live until the save has returned.
    DatasetSheetRows rows(*book, dataset, cellTypes, dateFormats, formats, columns, maxText, node);
    rows.setHeader(headerRow, headers);
    rows.setRows(firstDataRow, rowsWritten);
    const int firstWritten = headerRow >= 0 ? headerRow : firstDataRow;
    const int lastWritten = firstDataRow + rowsWritten - 1;
    // Without a header or a row there is nothing to uncover. The function may run later than this
    // line, so it takes its values by copy, and the list behind information must still exist then.
    if (lastWritten >= firstWritten)
        sheet->whenOldRowsKnown([=] { uncoverWrittenRows(sheet, firstWritten, lastWritten, information); });

    // What the rows will hold, from the texts they write, before anything is built.
    SheetRowsSurvey survey;
    try {
        survey = rows.survey();
    } catch (const SheetWriteAbandoned &) {
        // A fatal stop; nothing has been saved, and no message is set.
        return false;
    }
    // An .xls is estimated whole: 1,000,000 cells of 10 characters take 80,000,000 + 128,000,000 =
    // 208,000,000 bytes. An .xlsx needs its largest row and its links: a row of 10,000 characters
    // and 1,000 links of 50 take 60,000 + 200,000 + 96,000 = 356,000 bytes.
    const double neededBytes = xls
        ? survey.chars * xlsBytesPerWrittenChar + double(survey.cells) * xlsBytesPerCell
        : survey.largestRowChars * xlsxBytesPerRowChar + survey.linkChars * linkBytesPerChar
            + double(survey.links) * linkBytes;
    const double bytesPerGb = 1024.0 * 1024.0 * 1024.0;
    // What the ceiling leaves beside the memory already in use. It can be negative, and then the
    // lower limit in the next test still lets small workbooks through.
    const double leftBytes = (appSettings()->maxMemoryUsage() - processMemoryGb()) * bytesPerGb;
    if (neededBytes > smallestRefusedWorkbookBytes && neededBytes > leftBytes) {
        errorText = QStringLiteral("Unable to write '%1': its values take about %2 as a workbook, more than "
                                   "the %3 left under the memory ceiling.")
                        .arg(path, MemoryGuard::amountText(neededBytes, leftBytes),
                             MemoryGuard::amountText(leftBytes, neededBytes));
        return false;
    }
    // Links are held by the sheet rather than streamed with the rows, so they are added before the
    // save, and after the estimate that includes them has passed.
    rows.addHyperlinks(sheet);
    if (survey.formulas > 0 && !xls)
        book->markFormulasChanged();
    // The last argument says that no cell will come at all, in which case the used range was left
    // at its defaults.
    sheet->setStreamedRows(&rows, survey.used, survey.cells == 0);

    if (warnings)
        warnings->append(surveyWarnings(survey, xls));
    // What the sheet can't hold is left out, and the write fails once the rest is saved.
    const qint64 rowsBeyond = dataset.rowCount() - rowsWritten + (writeHeader && headerRow < 0 ? 1 : 0);
    const int columnsBeyond = std::max(0, dataset.columnCount() - maxColumns);
    const QStringList leftOut = leftOutText(survey, xls, rowsBeyond, columnsBeyond, maxRows, maxColumns);
    if (fatalShutdownRequested())
        return false;
    bool saved = false;
    const SafeSaveScope saving;
    try {
        // This is where the rows are made, through next() or the place methods, so a stop seen by
        // checkRow comes out here as an exception.
        saved = book->save(path);
    } catch (const SheetWriteAbandoned &) {
        // Ends without a message, as the stop was asked for and is not a failure of the file.
        return false;
    } catch (const OldRowsUnreadable &unreadable) {
        errorText = withReason(QStringLiteral("Unable to open/create Excel workbook '%1'.").arg(path),
                               unreadable.reason);
        return false;
    }
    if (!saved) {
        errorText = saveFailedText(path, book->errorMessage());
        return false;
    }
    // The workbook is saved by now with all that fits; false makes the caller show what is
    // missing.
    if (!leftOut.isEmpty()) {
        errorText = leftOut.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

// Gives a sheet the column widths, row heights, hidden state, merges and cell formats of a
// template sheet, leaving its values to themselves. The output file is written once, at the end,
// so a failure before that leaves it as it was.
bool applyExcelStyleTemplate(FileType templateType, const QString &templatePath,
                             const QString &templateSheetName, FileType outputType, const QString &outputPath,
                             const QString &outputSheetName, QString &errorText)
{
    BusyCursor busy;
    // Another sheet of the same file is allowed as a template; the file is then loaded twice, as
    // two separate books.
    if (isSameFile(templatePath, outputPath)
        && templateSheetName.compare(outputSheetName, Qt::CaseInsensitive) == 0) {
        errorText = QStringLiteral("Cannot use a sheet as it's own style template.");
        return false;
    }
    const std::unique_ptr<Book> templateBook = createExcelBook(templateType, templatePath);
    if (!templateBook || !templateBook->load(templatePath)) {
        errorText = withReason(QStringLiteral("Unable to read '%1'.").arg(templatePath), templateBook.get());
        return false;
    }
    const Sheet *templateSheet
        = templateBook->getSheet(findSheet(*templateBook, templateSheetName, Qt::CaseInsensitive));
    if (!templateSheet) {
        errorText
            = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(templateSheetName, templatePath);
        return false;
    }
    const std::unique_ptr<Book> outputBook = createExcelBook(outputType, outputPath);
    if (!outputBook || !outputBook->load(outputPath)) {
        errorText = withReason(QStringLiteral("Unable to read '%1'.").arg(outputPath), outputBook.get());
        return false;
    }
    Sheet *outputSheet = outputBook->getSheet(findSheet(*outputBook, outputSheetName, Qt::CaseInsensitive));
    if (!outputSheet) {
        errorText = QStringLiteral("Unable to read sheet '%1' from '%2'.").arg(outputSheetName, outputPath);
        return false;
    }
    // Covers the columns of both sheets, and the rows likewise below. With lastCol 4 in the
    // template and 7 in the output, columns up to 6 are set, so output beyond the template also
    // takes the template's settings.
    const int firstColumn = std::min(templateSheet->firstCol(), outputSheet->firstCol());
    const int lastColumn = std::max(templateSheet->lastCol(), outputSheet->lastCol());
    for (int column = firstColumn; column < lastColumn; ++column)
        outputSheet->setCol(column, column, templateSheet->colWidth(column), nullptr,
                            templateSheet->colHidden(column));
    for (const CellRange &range : templateSheet->merges())
        outputSheet->setMerge(range.firstRow, range.lastRow, range.firstColumn, range.lastColumn);
    // A format belongs to its own book, so the template's cannot be used in the output directly.
    // Each is converted once and looked up by its address afterwards, which saves a search of the
    // style tables for every cell.
    QHash<const Format *, Format *> copies;
    const int firstRow = std::min(templateSheet->firstRow(), outputSheet->firstRow());
    const int lastRow = std::max(templateSheet->lastRow(), outputSheet->lastRow());
    for (int row = firstRow; row < lastRow; ++row) {
        outputSheet->setRow(row, templateSheet->rowHeight(row), nullptr, templateSheet->rowHidden(row));
        for (int column = firstColumn; column < lastColumn; ++column) {
            const Format *format = templateSheet->cellFormat(row, column);
            // A cell for which the template has no format is left as it is in the output.
            if (!format)
                continue;
            // A reference into the hash, null when the format is new, so filling it below also
            // stores the copy. It is not used after the next lookup, which may move the entries.
            Format *&copy = copies[format];
            if (!copy)
                copy = outputBook->sharedFormat(*format);
            outputSheet->setCellFormat(row, column, copy);
        }
    }
    if (!outputBook->save(outputPath)) {
        errorText = QStringLiteral("Unable to save changes to '%1'.").arg(outputPath);
        return false;
    }
    return true;
}

QString excelLibraryVersionText()
{
    const QString digits = QString::number(0x4060000, 16);
    QStringList groups;
    for (int end = digits.size(); end > 0; end -= 2) {
        // The leftmost group may have a single digit, as for end 1, where the start is held at 0
        // and the length becomes 1.
        QString group = digits.mid(std::max(0, end - 2), end - std::max(0, end - 2));
        if (group.size() == 2 && group.startsWith(QLatin1Char('0')))
            group.remove(0, 1);
        groups.prepend(group);
    }
    return groups.join(QLatin1Char('.'));
}
