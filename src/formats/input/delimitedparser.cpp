/*
 * Turns pieces of delimited text into rows of cleaned cells, driven by callbacks from the quoting
 * grammar. The field under way is either a pointer and length into the current piece or, once it
 * has gaps or outlives that piece, a copy in m_field. Ending a field cleans it and appends it to
 * m_rows. Call parse() for each piece in order, then finish() once; completed rows can be taken
 * out in between.
 */
#include "delimitedparser.h"

#include "core/casing.h"

namespace {

const int fieldReserve = 256;

// Whether flattenLineBreaks would change text: a carriage return or a blank other than the space.
bool hasBreakOrOddBlank(QStringView text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80 ? (u >= 0x09 && u <= 0x0d) : c.isSpace())
            return true;
    }
    return false;
}

} // namespace

// The view returned points into text or scratch, so it holds only as long as both stay unchanged.
QStringView DelimitedParser::cleanedCell(QStringView text, bool trim, bool simplify, QString &scratch)
{
    if (trim)
        text = text.trimmed();
    if (simplify && hasBreakOrOddBlank(text)) {
        scratch = text.toString();
        flattenLineBreaks(scratch);
        return scratch;
    }
    return text;
}

DelimitedParser::DelimitedParser(QChar delimiter, bool ignoreRepeatedDelimiters, bool trimWhitespace,
                                 bool simplifyWhitespace)
    : m_delimiter(delimiter)
    , m_ignoreRepeatedDelimiters(ignoreRepeatedDelimiters)
    , m_trim(trimWhitespace)
    , m_simplify(simplifyWhitespace)
{
    m_field.reserve(fieldReserve);
}

void DelimitedParser::endField()
{
    const QStringView field = m_runStart ? QStringView(m_runStart, m_runLength) : QStringView(m_field);
    m_rows.appendCell(cleanedCell(field, m_trim, m_simplify, m_scratch));
    ++m_rowCells;
    clearField();
}

void DelimitedParser::clearField()
{
    // Resizing, unlike clear(), keeps the reserved buffer for the next field.
    m_field.resize(0);
    m_runStart = nullptr;
    m_runLength = 0;
}

void DelimitedParser::holdRun()
{
    m_field.append(m_runStart, m_runLength);
    m_runStart = nullptr;
    m_runLength = 0;
}

void DelimitedParser::endRow()
{
    m_rows.endRow();
    m_rowCells = 0;
    ++m_rowsCompleted;
}

ParsedRows DelimitedParser::takeCompletedRows()
{
    ParsedRows completed = std::move(m_rows);
    m_rows = ParsedRows();
    const int rows = completed.rowCount();
    // Cells after the last completed row belong to the open row and are copied over, so m_rowCells
    // stays right. With no completed row, that is every cell.
    for (int c = rows == 0 ? 0 : completed.endCell(rows - 1); c < completed.cellCount(); ++c)
        m_rows.appendCell(completed.cell(c));
    completed.dropOpenRow();
    return completed;
}

void DelimitedParser::parse(const QChar *chars, int length)
{
    struct Actions
    {
        DelimitedParser &parser;

        void keep(const QChar *kept, qsizetype count)
        {
            // Most fields are one run of the input (the grammar hands over their first character
            // and the rest apart): they are copied once, into the rows, when they end.
            if (parser.m_field.isEmpty()) {
                if (!parser.m_runStart) {
                    parser.m_runStart = kept;
                    parser.m_runLength = int(count);
                    return;
                }
                // A run of 1 character followed directly by 2 more becomes a run of 3, with
                // nothing copied.
                if (kept == parser.m_runStart + parser.m_runLength) {
                    parser.m_runLength += int(count);
                    return;
                }
                parser.holdRun();
            }
            // Most runs inside a field are one character: appending it alone is cheaper.
            if (count == 1)
                parser.m_field.append(*kept);
            else
                parser.m_field.append(kept, int(count));
        }
        void openQuote()
        {
            parser.clearField();
            // m_rowsCompleted is not reset when rows are taken out, so this counts from the start
            // of the input.
            parser.m_quoteRow = parser.m_rowsCompleted;
        }
        void endField()
        {
            // When repeats are ignored, "a,,b" gives two cells, but "a," still ends with an empty
            // one, because endRow() adds its field unconditionally.
            if (!(parser.fieldLength() == 0 && parser.m_ignoreRepeatedDelimiters))
                parser.endField();
        }
        void endRow(qsizetype)
        {
            parser.endField();
            parser.endRow();
        }
    } actions {*this};
    QuotingGrammar::run(m_state, chars, 0, length, m_delimiter, false, actions);
    // The piece goes once this returns.
    if (m_runStart)
        holdRun();
}

void DelimitedParser::finish()
{
    // After a final line break both counts are 0, so no extra row is added.
    if (fieldLength() > 0 || m_rowCells > 0) {
        endField();
        endRow();
    }
}
