#pragma once

#include "core/textblock.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

namespace Spreadsheet {

class Book;
struct Cell;

// Strings in parts escape characters that XML cannot hold as _xHHHH_.
QString decodeXlsxEscapes(const QString &text);

// Gives cell what the value text of a cell of the given type attribute holds, on top of what its
// inline string or formula gave it. A shared string's index goes to sharedString, for the caller
// to take its text from where it keeps the strings.
void interpretXlsxValue(const QString &type, const QString &value, int sharedCount, const Book &book,
                        Cell *cell, int *sharedString);

// What a batch of a sheet's rows is read with; it stays unchanged while batches are parsed.
struct XlsxRowSettings
{
    const Book *book = nullptr;
    // The texts of the table of shared strings, by their number.
    const TextBlock *sharedStrings = nullptr;
    // Whether a cell format, by its index, shows a date; a cell of any other index takes the
    // default format's.
    std::vector<char> dateFormats;
    // The namespace prefixes that the sheet's element and its rows' parent declare.
    std::vector<QByteArray> prefixes;
    // Whether the locale writes a number's shortest text as a sheet does, with '.' and '-'.
    bool plainNumbers = false;
    bool trim = false;
    bool flattenBreaks = false;
    QLocale locale;
};

// Whole rows of a sheet part's bytes, parsed apart from the rest of the part on a thread: each
// stored cell as its text, as the rows read one after another give it. Markup that such a
// reading would not take as it stands (comments, sections, instructions, declarations, entities
// of a document type, bytes that are not UTF-8, a row or cell without its reference, anything
// malformed) makes the batch unusual: what it parsed is of no use, and the sheet is read the
// other way, which tells what it makes of that markup.
class XlsxRowBatch
{
public:
    struct Row
    {
        int row;
        bool hidden;
        // The end of the row's cells in cells().
        int cellEnd;
    };
    struct Cell
    {
        int column;
        // Whether the cell is inside the used range: it holds a value, an error or a formula.
        bool used;
        // For a date: the kind it asks for, -1 for a serial that is no date; else -2. A date's
        // text is its text at kind 4.
        qint8 dateKind;
        int start;
        int length;
    };

    QByteArray bytes;

    void parse(const XlsxRowSettings &settings);

    bool isUsual() const { return m_usual; }
    const std::vector<Row> &rows() const { return m_rows; }
    const std::vector<Cell> &cells() const { return m_cells; }
    QStringView text(const Cell &cell) const { return QStringView(m_text).mid(cell.start, cell.length); }

private:
    friend class XlsxRowParser;

    bool m_usual = false;
    std::vector<Row> m_rows;
    std::vector<Cell> m_cells;
    QString m_text;
};

} // namespace Spreadsheet
