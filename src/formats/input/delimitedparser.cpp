#include "delimitedparser.h"

#include "core/casing.h"

#include <algorithm>

namespace {

const int fieldReserve = 256;

const QChar quote = QLatin1Char('"');
const QChar lineFeed = QLatin1Char('\n');
const QChar carriageReturn = QLatin1Char('\r');

enum InputClass { DelimiterClass = 0, QuoteClass = 1, LineBreakClass = 2, OtherClass = 3 };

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
    m_rows.text.append(cleanedCell(m_field, m_trim, m_simplify, m_scratch));
    m_rows.cellEnds.push_back(m_rows.text.size());
    ++m_rowCells;
    m_field.resize(0);
}

void DelimitedParser::endRow()
{
    m_rows.rowEnds.push_back(int(m_rows.cellEnds.size()));
    m_rowCells = 0;
    ++m_rowsCompleted;
}

ParsedRows DelimitedParser::takeCompletedRows()
{
    ParsedRows completed = std::move(m_rows);
    m_rows = ParsedRows();
    const int cells = completed.rowEnds.empty() ? 0 : completed.rowEnds.back();
    for (int c = cells; c < int(completed.cellEnds.size()); ++c)
        m_rows.appendCell(completed.cell(c));
    completed.text.truncate(cells == 0 ? 0 : completed.cellEnds[size_t(cells - 1)]);
    completed.cellEnds.resize(size_t(cells));
    return completed;
}

void DelimitedParser::parse(const QChar *chars, int length)
{
    // New state by current state and character class.
    static const State transitions[7][4] = {
        {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // Start
        {FieldEnded, Unquoted, RowEnded, Unquoted}, // Unquoted
        {Quoted, QuoteSeen, Quoted, Quoted}, // QuoteOpened
        {Quoted, QuoteSeen, Quoted, Quoted}, // Quoted
        {FieldEnded, Quoted, RowEnded, Quoted}, // QuoteSeen
        {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // FieldEnded
        {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // RowEnded
    };
    // Inside quotes only a quote can end the field, unless the quote is the delimiter.
    const bool quoteEndsQuoted = m_delimiter != quote;
    // Outside quotes, characters above the delimiter and the line breaks never end a field.
    const ushort aboveFieldEnds = std::max(m_delimiter.unicode(), carriageReturn.unicode());

    int i = 0;
    while (i < length) {
        // Inside a field, a run of characters that leave the state as it is is copied at once.
        if (m_state == Unquoted || m_state == Quoted) {
            const int start = i;
            if (m_state == Unquoted) {
                while (
                    i < length
                    && (chars[i].unicode() > aboveFieldEnds
                        || (chars[i] != m_delimiter && chars[i] != lineFeed && chars[i] != carriageReturn)))
                    ++i;
            } else {
                while (i < length && (chars[i] != quote || !quoteEndsQuoted))
                    ++i;
            }
            m_field.append(chars + start, i - start);
            if (i == length)
                break;
        }

        const QChar c = chars[i++];
        InputClass charClass;
        if (c == m_delimiter) {
            charClass = DelimiterClass;
        } else if (c == quote) {
            charClass = QuoteClass;
        } else if (c == lineFeed) {
            charClass = LineBreakClass;
        } else if (c == carriageReturn) {
            if (m_state == QuoteOpened || m_state == Quoted)
                charClass = LineBreakClass;
            else if (i < length && chars[i] == lineFeed)
                continue; // The LF that follows ends the row.
            else
                charClass = LineBreakClass;
        } else {
            charClass = OtherClass;
        }

        m_state = transitions[m_state][charClass];
        switch (m_state) {
        case Unquoted:
        case Quoted:
            m_field.append(c);
            break;
        case QuoteOpened:
            m_field.resize(0);
            m_quoteRow = m_rowsCompleted;
            break;
        case FieldEnded:
            if (!(m_field.isEmpty() && m_ignoreRepeatedDelimiters))
                endField();
            break;
        case RowEnded:
            endField();
            endRow();
            break;
        default:
            break;
        }
    }
}

void DelimitedParser::finish()
{
    if (!m_field.isEmpty() || m_rowCells > 0) {
        endField();
        endRow();
    }
}
