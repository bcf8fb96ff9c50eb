#pragma once

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

class InputReader;
class QTextStream;

// Delimited text: the delimiter guess and the two parsers, quoted (a state machine that honours
// double quotes) and unquoted (a line splitter).
class DelimitedReader
{
public:
    explicit DelimitedReader(InputReader &reader);

    // Counts the candidate delimiters in the first 4096 characters; note explains the choice.
    QChar guessDelimiter(QTextStream &stream, QString &note);
    void parseDelimited(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                        bool ignoreRepeatedDelimiters);
    void parseDelimitedQuoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                              bool ignoreRepeatedDelimiters);
    void parseDelimitedUnquoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                bool ignoreRepeatedDelimiters);
    // widths: the width of every row kept, in reading order; widthCounts: rows per width.
    void reportRaggedRows(const QMap<int, int> &widthCounts, const QList<int> &widths);

private:
    InputReader &m_reader;
};
