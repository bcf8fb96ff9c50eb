/*
 * Keeps the batch table as a hash from row and alias to cell text, with the log options beside it.
 * Equality, order and hash of a key rest on the same two fields, so equal keys hash alike. The
 * hash has no order of its own, which is why the keys are sorted when they are listed.
 */
#include "batchvalues.h"

#include <QPair>

#include <algorithm>
#include <limits>

bool operator==(const BatchValueKey &a, const BatchValueKey &b)
{
    return a.row == b.row && a.alias == b.alias;
}

bool operator!=(const BatchValueKey &a, const BatchValueKey &b)
{
    return !(a == b);
}

bool operator<(const BatchValueKey &a, const BatchValueKey &b)
{
    if (a.row != b.row)
        return a.row < b.row;
    return a.alias < b.alias;
}

uint qHash(const BatchValueKey &key, uint seed)
{
    return qHash(qMakePair(key.row, key.alias), seed);
}

void BatchValues::clear()
{
    *this = BatchValues();
}

QList<BatchValueKey> BatchValues::keys() const
{
    QList<BatchValueKey> keys = m_values.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

QString BatchValues::value(const BatchValueKey &key) const
{
    return m_values.value(key);
}

void BatchValues::setValue(const BatchValueKey &key, const QString &text)
{
    // A damaged document may carry a row no table can have; it must not wrap rowCount.
    if (key.row < 0 || key.row == std::numeric_limits<int>::max())
        return;
    m_values.insert(key, text);
    // Storing row 4 gives a count of 5; storing row 1 afterwards leaves it at 5.
    m_rowCount = std::max(m_rowCount, key.row + 1);
}

void BatchValues::setLogging(bool verbose, bool enabled, const QString &path, bool append)
{
    m_verboseLogging = verbose;
    m_loggingEnabled = enabled;
    m_logPath = path;
    m_logMode = append;
}

bool BatchValues::operator==(const BatchValues &other) const
{
    // The row count follows from the stored keys, so comparing it first settles tables of
    // different height without walking the hash.
    return m_rowCount == other.m_rowCount && m_values == other.m_values
        && m_verboseLogging == other.m_verboseLogging && m_loggingEnabled == other.m_loggingEnabled
        && m_logPath == other.m_logPath && m_logMode == other.m_logMode;
}
