#include "rowboundaryscanner.h"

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
    m_scanned
        = QuotingGrammar::run(m_state, data.constData(), m_scanned, data.size(), m_delimiter, true, actions);
    return actions.boundary;
}
