#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One cell of the batch table: its 0-based row and the alias of the item whose column it is.
struct BatchValueKey
{
    int row = 0;
    QString alias;

    bool operator==(const BatchValueKey &other) const { return row == other.row && alias == other.alias; }
    bool operator!=(const BatchValueKey &other) const { return !(*this == other); }
};

inline uint qHash(const BatchValueKey &key, uint seed = 0)
{
    return qHash(qMakePair(key.row, key.alias), seed);
}

// The batch table of one document: the file location typed into each cell and the options of
// the batch log. Plain bookkeeping.
class BatchValues
{
public:
    BatchValues() = default;

    // Back to a new record, logging options included.
    void clear();
    // In the table's iteration order.
    QList<BatchValueKey> keys() const { return m_values.keys(); }
    // Empty for a key that is not stored.
    QString value(const BatchValueKey &key) const { return m_values.value(key); }
    // Stores the text and raises the row count to the key's row plus one; never lowers it.
    void setValue(const BatchValueKey &key, const QString &text);
    void setLogging(bool verbose, bool enabled, const QString &path, bool append);

    // One more than the highest row stored since the last clear.
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    bool verboseLogging() const { return m_verboseLogging; }
    bool loggingEnabled() const { return m_loggingEnabled; }
    QString logPath() const { return m_logPath; }
    // true: the log is appended to an existing file.
    bool logMode() const { return m_logMode; }

private:
    int m_rowCount = 0;
    QHash<BatchValueKey, QString> m_values;
    bool m_verboseLogging = false;
    bool m_loggingEnabled = false;
    QString m_logPath;
    bool m_logMode = false;
};
