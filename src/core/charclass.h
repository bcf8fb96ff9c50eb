#pragma once

#include "enums.h"
#include "typedindex.h"

#include <QList>

#include <vector>

class Dataset;
class QChar;

// The key that every character receives, so that its count in a column is the
// number of characters examined there. It has no display name or table row.
constexpr CharClass AllCharacters = static_cast<CharClass>(26);

// Per column and class: how many characters were counted and the first few
// distinct rows they were met in.
class CharClassCounts
{
public:
    CharClassCounts(int columnCount, int maxExampleRows);

    void add(RowIndex row, int column, CharClass charClass);

    int total(CharClass charClass) const;
    int count(int column, CharClass charClass) const;
    QList<RowIndex> rowsWith(int column, CharClass charClass) const;
    int columnCount() const { return m_columnCount; }
    int maxExampleRows() const { return m_maxExampleRows; }

    static constexpr int KeyCount = 27;

private:
    bool isKnown(int column, CharClass charClass) const;
    static int slot(int column, CharClass charClass) { return column * KeyCount + int(charClass); }

    int m_maxExampleRows = 0;
    int m_columnCount = 0;
    // Flat tables indexed by column * KeyCount + class: the keys are few and
    // dense, and this runs once per character of every sampled cell.
    std::vector<int> m_columnCounts;
    std::vector<int> m_totals;
    std::vector<QList<RowIndex>> m_columnRows;
};

// The classes of one UTF-16 code unit, in a fixed order: those of its Unicode
// category, then NonAscii (above 255) or Null, then AllCharacters.
QList<CharClass> charClassesOf(QChar c);

// The same classes as a bit set (bit n for class n), for the counting loop.
quint32 charClassMask(QChar c);

// The classes of the characters of every cell of rows (rows outside the table are skipped),
// with a cell's first space counted as leading, its last as trailing, and a space after another
// as double.
CharClassCounts characterClassCounts(const Dataset &dataset, const QList<RowIndex> &rows);
