#pragma once

#include <QString>
#include <QStringList>

// The warning block about values of one kind that a transform could not handle: a heading with
// their number, example lines for the first few in walk order, then "+ n others".
class CellExamples
{
public:
    explicit CellExamples(int maxLines = 5)
        : m_maxLines(maxLines)
    { }

    // Counts one value; its line is kept while there are at most maxLines.
    void add(const QString &line);
    // add with the line made only when it is kept: a column of many failing cells costs a count
    // for most of them.
    template<typename MakeLine>
    void addMade(MakeLine makeLine)
    {
        ++m_count;
        if (m_count <= m_maxLines)
            m_lines.append(makeLine());
    }
    // "'<text>' at column '<name>' row <number>" with the 1-based row number.
    void addCell(const QString &text, const QString &columnName, int row);
    // Counts the values that later counted, as though they were counted here after these.
    void addLater(const CellExamples &later);

    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The heading, the example lines and the "+ n others" line, with an empty line after them
    // when closed; nothing when no value was counted.
    QStringList block(const QString &heading, bool closed) const;
    // The same without a heading, for example lines that each say what went wrong.
    QStringList lines(bool closed) const;

    // "value" for 1, "values" otherwise.
    static QString valueNoun(qint64 count);

private:
    int m_maxLines;
    int m_count = 0;
    QStringList m_lines;
};
