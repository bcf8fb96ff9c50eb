#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class InputReader;
class QTextStream;

// Fixed-width text, cut at manual or guessed column widths, and plain text, one column.
class FixedWidthReader
{
public:
    explicit FixedWidthReader(InputReader &reader);

    void readFixedWidth(QTextStream &stream, qint64 estimatedCharacters);
    void parseFixedWidth(const QStringList &lines);
    void readPlainText(QTextStream &stream, qint64 estimatedCharacters);

    // The widths that cut the lines at positions blank in every line of most sample groups.
    static QList<int> guessFixedWidthColumns(const QStringList &lines);
    // The same from the sample of lines chosen, as wide as the longest line that is not blank.
    static QList<int> widthsOfSample(const QStringList &sample, int lineLength);
    static QList<QStringList> splitIntoGroups(const QStringList &lines, int size);
    static QList<int> columnStartsOfGroup(const QStringList &group, int lineLength);

private:
    // Keeps the widths guessed, and says so where the option asks for the guess.
    void setGuessedWidths(const QList<int> &widths);
    // Hands on each line of stream, without its break (LF, CR LF or a lone CR), reading in pieces
    // under the memory guard; a line too long for the memory ceiling ends the read as too big.
    void readLines(QTextStream &stream, qint64 estimatedCharacters, bool reportProgress,
                   const std::function<void(QStringView)> &addLine);

    InputReader &m_reader;
};
