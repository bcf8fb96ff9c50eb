#pragma once

#include "core/dataset.h"
#include "core/textnumbers.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class Transform;

// The distinct keys of one column of a table, each with its rows in table order: where a merge
// looks up the keys of the other table. A key is compared as foldedKey makes it; the cells of
// either table are read in place, without a text per row.
class MergeKeyIndex
{
public:
    // onRow, when given, is called with each row before it is read.
    MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                  const std::function<void(int)> &onRow = {});

    int keyCount() const { return int(m_keys.size()); }
    // The key as compared (lower-cased when case does not count).
    const QString &key(int number) const { return m_keys[size_t(number)]; }
    // Key number's rows, in table order.
    const std::vector<int> &rows(int number) const { return m_rows[size_t(number)]; }
    // The number of the key that text compares equal to, or -1. scratch holds the text lower-cased
    // where case does not count: one for each thread that looks keys up at once.
    int find(QStringView text, QString &scratch) const;
    // The number of the key of each row's text in column of table (-1: none), read in ranges of
    // rows shared out to threads (RowRangePass), reported as the share from..to of transform's
    // progress.
    std::vector<int> keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column, double from,
                                double to) const;

private:
    bool m_caseSensitive;
    // Keys in order of first appearance; m_numbers holds views of them.
    std::vector<QString> m_keys;
    std::vector<std::vector<int>> m_rows;
    TextNumbers m_numbers;
    // text as compared: itself, or scratch holding it lower-cased.
    QStringView folded(QStringView text, QString &scratch) const;
};
