#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class InputReader;
class QTextStream;

// Fixed-width text, cut at manual or guessed column widths, and plain text, one column.
class FixedWidthReader
{
public:
    explicit FixedWidthReader(InputReader &reader);

    void readFixedWidth(QTextStream &stream);
    void parseFixedWidth(const QStringList &lines);
    void readPlainText(QTextStream &stream, qint64 estimatedCharacters);

    // The widths that cut the lines at positions blank in every line of most sample groups.
    static QList<int> guessFixedWidthColumns(const QStringList &lines);
    static QList<QStringList> splitIntoGroups(const QStringList &lines, int size);
    static QList<int> columnStartsOfGroup(const QStringList &group, int lineLength);

private:
    InputReader &m_reader;
};
