#include "rowboundaryscanner.h"

#include <cstring>

RowBoundaryScanner::RowBoundaryScanner(char delimiter)
    : m_delimiter(delimiter)
{ }

qsizetype RowBoundaryScanner::scan(const QByteArray &data)
{
    struct Actions
    {
        qsizetype boundary = 0;

        void keep(const char *, qsizetype) { }
        void openQuote() { }
        void endField() { }
        void endRow(qsizetype after) { boundary = after; }
    } actions;
    // Outside quotes (a closing quote may still go on in them), a stretch without a quote ends a
    // row at every LF: the machine runs from the last one.
    const char *bytes = data.constData();
    const size_t rest = size_t(data.size() - m_scanned);
    if (rest > 0 && m_delimiter != '\n' && !QuotingGrammar::isQuoted(m_state)
        && m_state != QuotingGrammar::QuoteSeen && !std::memchr(bytes + m_scanned, '"', rest)) {
        if (const void *lineFeed = memrchr(bytes + m_scanned, '\n', rest)) {
            actions.boundary = static_cast<const char *>(lineFeed) - bytes + 1;
            m_scanned = actions.boundary;
            m_state = QuotingGrammar::RowEnded;
        }
    }
    m_scanned = QuotingGrammar::run(m_state, bytes, m_scanned, data.size(), m_delimiter, true, actions);
    return actions.boundary;
}
