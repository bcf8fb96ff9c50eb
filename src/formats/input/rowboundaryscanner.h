#pragma once

#include "core/quotinggrammar.h"

#include <QByteArray>

// Finds where rows of UTF-8 delimited text end, as the quoted parser will see them: it runs the
// same quoting grammar over the bytes, keeping nothing. The bytes are scanned once, from the start
// of the input, in pieces; the delimiter must be an ASCII character, which never occurs inside a
// UTF-8 sequence.
class RowBoundaryScanner
{
public:
    explicit RowBoundaryScanner(char delimiter);

    // Scans what data holds beyond the bytes already scanned and returns the position just after
    // the last row end found, or 0. A CR at the end of data waits for the byte after it.
    qsizetype scan(const QByteArray &data);
    // The first count bytes of the data were taken away.
    void dropped(qsizetype count) { m_scanned -= count; }

private:
    const char m_delimiter;
    QuotingGrammar::State m_state = QuotingGrammar::Start;
    qsizetype m_scanned = 0;
};
