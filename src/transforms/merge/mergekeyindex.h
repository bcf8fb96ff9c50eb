#pragma once

#include "core/dataset.h"

#include <QMap>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class Transform;

// A key as merges compare it: text itself, or lower-cased as foldedKey does where case does not
// count, into scratch.
QStringView foldedKeyView(QStringView text, bool caseSensitive, QString &scratch);
// A hash of a key's text for tables of keys.
quint64 keyTextHash(QStringView text);

// The rows whose keys start or end with white space (hasEdgeWhitespace): how many, and the first
// few in row order.
struct PaddedKeys
{
    static constexpr int Listed = 5;
    int count = 0;
    std::vector<int> rows;

    void add(int row)
    {
        if (++count <= Listed)
            rows.push_back(row);
    }
    // Adds those of rows after these.
    void addLater(const PaddedKeys &later)
    {
        for (const int row : later.rows) {
            if (int(rows.size()) < Listed)
                rows.push_back(row);
        }
        count += later.count;
    }
};

// The rows of a table kept or left out by whether their keys are in a MergeKeyIndex.
struct KeyPicks
{
    // The rows kept, in row order.
    std::vector<int> kept;
    // The rows left out: how many, and the first few.
    PaddedKeys dropped;
    // The rows whose keys have white space at an edge.
    PaddedKeys padded;
};

// The distinct keys of one column of a table, each with its rows in table order: where a merge
// looks up the keys of the other table. A key is compared as foldedKey makes it; the cells of
// either table are read in place, without a text per row. Keys are kept one after another in one
// text, except those the index numbers on threads where case counts: such a key is read where it
// lies, in its first row, which costs a row number a key rather than a copy.
class MergeKeyIndex
{
public:
    // onRow, when given, is called with each row before it is read.
    MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                  const std::function<void(int)> &onRow = {});
    // The same index, its keys hashed in ranges of rows on threads (RowRangePass, reported as the
    // share from..to of transform's progress) and numbered by a thread for each share of the
    // hashes, the keys in the order first met as one pass numbers them. padded, when given, takes
    // the rows whose keys have white space at an edge.
    MergeKeyIndex(Transform &transform, const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                  double from, double to, PaddedKeys *padded = nullptr);

    int keyCount() const { return int(m_hashes.size()); }
    // The key as compared (lower-cased when case does not count).
    QString key(int number) const { return keyText(number).toString(); }
    // The same as a view of the index's own text, or of the indexed table's cell.
    QStringView keyText(int number) const
    {
        if (size_t(number) < m_firstRows.size())
            return m_table.cellView(RowIndex(m_firstRows[size_t(number)]), m_column);
        const size_t held = size_t(number) - m_firstRows.size();
        const size_t start = held == 0 ? 0 : m_keyEnds[held - 1];
        return QStringView(m_keyTexts.data() + start, qsizetype(m_keyEnds[held] - start));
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
    // the others (with no rows of the indexed table). The keys already held are looked up in
    // ranges of rows on threads (keysOfRows, reported as the share from..to of transform's
    // progress); the others are added after, in row order.
    std::vector<int> addRows(Transform &transform, const Dataset &other, ColumnIndex column, double from,
                             double to);
    // The number of the key that text compares equal to, or -1. scratch holds the text lower-cased
    // where case does not count: one for each thread that looks keys up at once. hash, when given,
    // takes the hash of the key as compared (keyTextHash).
    int find(QStringView text, QString &scratch, quint64 *hash = nullptr) const;
    // The number of the key of each row's text in column of table (-1: none), read in ranges of
    // rows shared out to threads (RowRangePass), reported as the share from..to of transform's
    // progress. hashOfRow, when given, is filled with the hash of each row's key as compared;
    // padded, when given, takes the rows whose keys have white space at an edge.
    std::vector<int> keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column, double from,
                                double to, std::vector<quint64> *hashOfRow = nullptr,
                                PaddedKeys *padded = nullptr) const;

    // The rows of table kept where their keys in column are found (keepFound), or where they are
    // not, read in ranges of rows shared out to threads (RowRangePass), reported as the share
    // from..to of transform's progress. keyCounts, when given, counts how often each key is found
    // (one counter a key); droppedHashes, when given, takes the hash of each row's key left out,
    // in row order.
    KeyPicks pickRows(Transform &transform, const Dataset &table, ColumnIndex column, bool keepFound,
                      double from, double to, std::atomic<int> *keyCounts = nullptr,
                      std::vector<quint64> *droppedHashes = nullptr) const;

    // How often each key of column that occurs in more than one row of table occurs, as compared,
    // from the hash of each row's key (keysOfRows): only rows whose hashes meet are read again.
    static QMap<QString, int> repeatedKeys(const Dataset &table, ColumnIndex column, bool caseSensitive,
                                           std::vector<quint64> hashOfRow);


private:
    // The share of the slots that holds the keys of hash.
    size_t shareOf(quint64 hash) const
    {
        return m_slots.size() == 1 ? 0 : size_t(hash >> 56) % m_slots.size();
    }
    // The slot of key in its share, or of the free slot where it would go.
    size_t slotOf(const std::vector<int> &keySlots, QStringView key, quint64 hash) const;
    // The number of the key of row's cell, which becomes a new key where it is one.
    int number(const Dataset &dataset, int row, ColumnIndex column, QString &scratch);
    // The rows of each key, from the key of each row.
    void listRows();

    bool m_caseSensitive;
    // Where keys read in place lie: a copy of the indexed table that threads may read at once, and
    // the first row of each such key, the keys before those kept as text.
    Dataset m_table;
    ColumnIndex m_column;
    std::vector<int> m_firstRows;
    // Open addressing, the keys shared out by their hashes (shareOf): key number + 1 in each slot,
    // 0 when free. One share unless the index was built on threads.
    std::vector<std::vector<int>> m_slots;
    // The keys each share holds.
    std::vector<size_t> m_shareKeys;
    std::vector<quint64> m_hashes;
    // The texts of the keys after those read in place.
    std::u16string m_keyTexts;
    std::vector<size_t> m_keyEnds;
    std::vector<int> m_keyOfRow;
    // The rows of key k are m_rowList[m_rowStarts[k]] up to m_rowStarts[k + 1].
    std::vector<int> m_rowStarts;
    std::vector<int> m_rowList;
};
