#pragma once

#include "core/quotinggrammar.h"
#include "core/textblock.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <vector>

// Rows as the quoted parser leaves them: the cleaned cells one after another in one text.
using ParsedRows = TextBlock;

// The quoted parser: runs the quoting grammar over the text, fed piece by piece, and keeps the cells.
// It keeps no link to a reader, so a chunk of a file can be parsed on a thread of its own.
class DelimitedParser
{
public:
    DelimitedParser(QChar delimiter, bool ignoreRepeatedDelimiters, bool trimWhitespace,
                    bool simplifyWhitespace);

    // A CR LF pair must not be split between two pieces.
    void parse(const QChar *chars, int length);
    // Ends the input: a last row without a line break is completed.
    void finish();

    ParsedRows &rows() { return m_rows; }
    // The completed rows, moved out; the cells of the row being read stay.
    ParsedRows takeCompletedRows();

    // A cell as read, trimmed and with its line breaks flattened as asked; scratch holds the
    // result when it differs from a part of text.
    static QStringView cleanedCell(QStringView text, bool trim, bool simplify, QString &scratch);

    // Rows completed since the start of the input.
    int rowsCompleted() const { return m_rowsCompleted; }
    // The characters of the field under way, not yet in rows().
    int fieldLength() const { return m_field.size() + m_runLength; }
    // Whether the input ended inside quotes, and the row (counted from 0) where they opened.
    bool quoteOpen() const { return QuotingGrammar::isQuoted(m_state); }
    int quoteRow() const { return m_quoteRow; }

private:
    void endField();
    void endRow();
    void clearField();
    // Copies the field's run out of the piece being parsed.
    void holdRun();

    const QChar m_delimiter;
    const bool m_ignoreRepeatedDelimiters;
    const bool m_trim;
    const bool m_simplify;
    QuotingGrammar::State m_state = QuotingGrammar::Start;
    // The field under way: while it is one run of the piece being parsed, only where that lies.
    QString m_field;
    const QChar *m_runStart = nullptr;
    int m_runLength = 0;
    QString m_scratch;
    ParsedRows m_rows;
    // Cells of the row being read.
    int m_rowCells = 0;
    int m_rowsCompleted = 0;
    int m_quoteRow = 0;
};
