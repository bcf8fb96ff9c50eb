#pragma once

#include "core/dataset.h"
#include "core/typedindex.h"

#include <QVector>

#include <string>
#include <vector>

// Groups the rows of a table by the exact texts of their cells in some columns, read in place:
// no list of texts is made per row. Plain keys are compared cell by cell with the first row of
// their group; a folded key (lower case, white space or punctuation left out) is made in one
// reused buffer and kept only for the first row of each group.
class RowKeyIndex
{
public:
    struct Folding
    {
        bool caseSensitive = true;
        bool ignoreSpaces = false;
        bool ignorePunctuation = false;
    };

    // The table must stay unchanged while the index is used.
    RowKeyIndex(const Dataset &input, const QVector<ColumnIndex> &columns, Folding folding);

    // The group of row: that of the earlier row offered with an equal key, else a new group,
    // numbered from 0 in the order they are made. *added tells which.
    int groupOf(RowIndex row, bool *added);
    // The same with the row's hash as an index of these columns and folding made it.
    int groupOf(RowIndex row, quint64 hash, bool *added);
    int groupCount() const { return int(m_firstRows.size()); }

    // The group of every row, numbered as groupOf numbers them when offered the rows in order.
    // A large table is grouped in ranges of rows on threads (RunContext::ParallelRowPasses), each
    // range's groups then joined in row order through their first rows: where the ranges made
    // many groups, their first rows are joined in parts by hash on threads too.
    static std::vector<int> groupsOfRows(const Dataset &input, const QVector<ColumnIndex> &columns,
                                         Folding folding);

private:
    int place(RowIndex row, const Dataset::RowView &cells, quint64 hash, bool *added);
    quint64 plainHash(const Dataset::RowView &cells) const;
    bool plainEqual(const Dataset::RowView &cells, int group) const;
    quint64 foldKey(const Dataset::RowView &cells);
    bool foldedEqual(int group) const;
    void grow();

    const Dataset &m_input;
    QVector<int> m_columns;
    Folding m_folding;
    bool m_folds;
    // Open addressing: group + 1 in each slot, 0 when free.
    std::vector<int> m_slots;
    std::vector<quint64> m_groupHashes;
    std::vector<int> m_firstRows;
    // The folded key of the row being looked up, and those of the groups one after another.
    std::u16string m_buffer;
    std::u16string m_foldedKeys;
    std::vector<size_t> m_foldedEnds;
};
