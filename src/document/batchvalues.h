#pragma once

#include <QHash>
#include <QList>
#include <QString>

// One cell of the batch table: the 0-based row and the alias of the input or output whose
// column it lies in. The alias is compared case-sensitively.
struct BatchValueKey
{
    int row = 0;
    QString alias;
};

bool operator==(const BatchValueKey &a, const BatchValueKey &b);
bool operator!=(const BatchValueKey &a, const BatchValueKey &b);
// By row, then alias: the order in which a document lists the cells.
bool operator<(const BatchValueKey &a, const BatchValueKey &b);
uint qHash(const BatchValueKey &key, uint seed = 0);

// The batch table of one document: the file location typed into each cell, and the four
// options of the batch log.
class BatchValues
{
public:
    BatchValues() = default;

    // Back to the state of a new record, logging options included.
    void clear();

    // Every stored key, sorted by row and then alias, so that two saves of one document list
    // the cells in the same order.
    QList<BatchValueKey> keys() const;
    // The stored text, or an empty string for an absent key.
    QString value(const BatchValueKey &key) const;
    // Stores the text (which may be empty), replacing an earlier one; raises rowCount to the
    // key's row plus one and never lowers it. A negative row, or one whose successor no int
    // holds, is ignored.
    void setValue(const BatchValueKey &key, const QString &text);

    void setLogging(bool verbose, bool enabled, const QString &path, bool append);

    // One more than the highest row stored since the last clear; 0 when nothing is stored.
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    bool verboseLogging() const { return m_verboseLogging; }
    bool loggingEnabled() const { return m_loggingEnabled; }
    QString logPath() const { return m_logPath; }
    // false: an existing log file is overwritten; true: the log is appended to it.
    bool logMode() const { return m_logMode; }

    bool operator==(const BatchValues &other) const;
    bool operator!=(const BatchValues &other) const { return !(*this == other); }

private:
    int m_rowCount = 0;
    QHash<BatchValueKey, QString> m_values;
    bool m_verboseLogging = false;
    bool m_loggingEnabled = false;
    QString m_logPath;
    bool m_logMode = false;
};
