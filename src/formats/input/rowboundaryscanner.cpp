#include "rowboundaryscanner.h"

#include <cstring>

RowBoundaryScanner::RowBoundaryScanner(char delimiter)
    : m_delimiter(delimiter)
{ }

qsizetype RowBoundaryScanner::scan(const QByteArray &data)
{
    // The parser's states at the start of a field behave alike, and so do its two quoted ones;
    // the order of the tests below is the parser's: the delimiter first.
    const char *bytes = data.constData();
    const qsizetype length = data.size();
    qsizetype boundary = 0;
    qsizetype i = m_scanned;
    while (i < length) {
        if (m_state == Quoted) {
            const void *found = std::memchr(bytes + i, '"', size_t(length - i));
            if (!found) {
                i = length;
                break;
            }
            i = static_cast<const char *>(found) - bytes + 1;
            m_state = QuoteSeen;
            continue;
        }
        const char c = bytes[i];
        if (c == m_delimiter) {
            m_state = FieldStart;
        } else if (c == '"') {
            m_state = m_state == Unquoted ? Unquoted : Quoted;
        } else if (c == '\n') {
            m_state = FieldStart;
            boundary = i + 1;
        } else if (c == '\r') {
            if (i + 1 == length)
                break;
            if (bytes[i + 1] != '\n') {
                m_state = FieldStart;
                boundary = i + 1;
            }
        } else {
            m_state = m_state == QuoteSeen ? Quoted : (m_state == FieldStart ? Unquoted : m_state);
        }
        ++i;
    }
    m_scanned = i;
    return boundary;
}
