/*
 * Counts values and keeps the first few as example lines. m_count grows with each value while
 * m_lines stops at m_maxLines, and the difference between them becomes the "others" line when the
 * block is written.
 */
#include "transforms/cellexamples.h"

#include "transforms/counttext.h"

void CellExamples::add(const QString &line)
{
    ++m_count;
    if (m_count <= m_maxLines)
        m_lines.append(line);
}

void CellExamples::addCell(const QString &text, const QString &columnName, int row)
{
    ++m_count;
    if (m_count <= m_maxLines)
        m_lines.append(
            QStringLiteral("'%1' at column '%2' row %3").arg(text, columnName, QString::number(row + 1)));
}

void CellExamples::addLater(const CellExamples &later)
{
    // The full count is added but only free places are filled: with a limit of 5, 3 values here
    // and 10 later ones give 13 counted, 5 lines and "+ 8 others".
    m_count += later.m_count;
    for (const QString &line : later.m_lines) {
        if (m_lines.size() >= m_maxLines)
            break;
        m_lines.append(line);
    }
}

QStringList CellExamples::block(const QString &heading, bool closed) const
{
    if (m_count == 0)
        return {};
    return QStringList {heading} + lines(closed);
}

QStringList CellExamples::lines(bool closed) const
{
    if (m_count == 0)
        return {};
    QStringList result = m_lines;
    const int others = m_count - m_lines.size();
    if (others > 0)
        result.append(
            QStringLiteral("+ %1 %2").arg(QString::number(others), countNoun(others, "other", "others")));
    if (closed)
        result.append(QString());
    return result;
}

QString CellExamples::valueNoun(qint64 count)
{
    return countNoun(count, QStringLiteral("value"), QStringLiteral("values"));
}
