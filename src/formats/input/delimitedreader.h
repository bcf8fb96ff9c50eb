#pragma once

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

class InputReader;
class QIODevice;
class QTextStream;
class TextBlock;
using ParsedRows = TextBlock;

// Delimited text: the delimiter guess and the two parsers, quoted (a state machine that honours
// double quotes) and unquoted (a line splitter). Large UTF-8 files are parsed quoted in chunks on
// several threads and give the same rows as the one-piece parse.
class DelimitedReader
{
public:
    explicit DelimitedReader(InputReader &reader);

    // Reads the stream with the delimiter the source names, or the one guessed; utf8File, when
    // given, is the stream's file, decoded as UTF-8.
    void read(QTextStream &stream, qint64 estimatedCharacters, QIODevice *utf8File = nullptr);

    // Counts the candidate delimiters in the first 4096 characters; note explains the choice.
    QChar guessDelimiter(QTextStream &stream, QString &note);
    // utf8File, when given, is the stream's file, decoded as UTF-8.
    void parseDelimited(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                        bool ignoreRepeatedDelimiters, QIODevice *utf8File = nullptr);
    void parseDelimitedQuoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                              bool ignoreRepeatedDelimiters);
    void parseDelimitedParallel(QIODevice &file, qint64 estimatedCharacters, QChar delimiter,
                                bool ignoreRepeatedDelimiters);
    void parseDelimitedUnquoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                bool ignoreRepeatedDelimiters);
    // Per width of the rows kept: how many have it, and the first of them, counted from 0 in
    // reading order.
    struct WidthCount
    {
        int rows = 0;
        int firstRow = 0;
    };
    void reportRaggedRows(const QMap<int, WidthCount> &widthCounts);

private:
    // quoteRow counts from 0.
    void warnOfOpenQuote(bool quoteOpen, int quoteRow);

    InputReader &m_reader;
};
