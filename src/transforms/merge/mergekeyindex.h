#pragma once

#include "core/dataset.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <string>
#include <vector>

class Transform;

// A key as merges compare it: text itself, or lower-cased as foldedKey does where case does not
// count, into scratch.
QStringView foldedKeyView(QStringView text, bool caseSensitive, QString &scratch);
// A hash of a key's text for tables of keys.
quint64 keyTextHash(QStringView text);

// The distinct keys of one column of a table, each with its rows in table order: where a merge
// looks up the keys of the other table. A key is compared as foldedKey makes it; the cells of
// either table are read in place, without a text per row, and the keys are kept one after
// another in one text.
class MergeKeyIndex
{
public:
    // onRow, when given, is called with each row before it is read.
    MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                  const std::function<void(int)> &onRow = {});

    int keyCount() const { return int(m_hashes.size()); }
    // The key as compared (lower-cased when case does not count).
    QString key(int number) const { return keyText(number).toString(); }
    // The same as a view of the index's own text.
    QStringView keyText(int number) const
    {
        const size_t start = number == 0 ? 0 : m_keyEnds[size_t(number) - 1];
        return QStringView(m_keyTexts.data() + start, qsizetype(m_keyEnds[size_t(number)] - start));
    }
    // Key number's rows, in table order: a key of the indexed table (not one addRows added).
    struct Rows
    {
        const int *first;
        const int *last;
        const int *begin() const { return first; }
        const int *end() const { return last; }
        int front() const { return *first; }
        int size() const { return int(last - first); }
    };
    Rows rows(int number) const
    {
        const int *all = m_rowList.data();
        return {all + m_rowStarts[size_t(number)], all + m_rowStarts[size_t(number) + 1]};
    }
    int rowCount(int number) const
    {
        return size_t(number) + 1 < m_rowStarts.size()
            ? m_rowStarts[size_t(number) + 1] - m_rowStarts[size_t(number)]
            : 0;
    }
    // The key of each row of the indexed table.
    const std::vector<int> &keyOfRows() const { return m_keyOfRow; }
    // Numbers the keys of column of other's rows, a key not in the index becoming a new one after
    // the others (with no rows of the indexed table); onRow as for the indexed table.
    std::vector<int> addRows(const Dataset &other, ColumnIndex column, const std::function<void(int)> &onRow);
    // The number of the key that text compares equal to, or -1. scratch holds the text lower-cased
    // where case does not count: one for each thread that looks keys up at once.
    int find(QStringView text, QString &scratch) const;
    // The number of the key of each row's text in column of table (-1: none), read in ranges of
    // rows shared out to threads (RowRangePass), reported as the share from..to of transform's
    // progress.
    std::vector<int> keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column, double from,
                                double to) const;


private:
    // The slot of key, or of the free slot where it would go.
    size_t slotOf(QStringView key, quint64 hash) const;
    // The number of the key of row's cell, which becomes a new key where it is one.
    int number(const Dataset &dataset, int row, ColumnIndex column, QString &scratch);
    void grow();

    bool m_caseSensitive;
    // Open addressing: key number + 1 in each slot, 0 when free.
    std::vector<int> m_slots;
    std::vector<quint64> m_hashes;
    std::u16string m_keyTexts;
    std::vector<size_t> m_keyEnds;
    std::vector<int> m_keyOfRow;
    // The rows of key k are m_rowList[m_rowStarts[k]] up to m_rowStarts[k + 1].
    std::vector<int> m_rowStarts;
    std::vector<int> m_rowList;
};
