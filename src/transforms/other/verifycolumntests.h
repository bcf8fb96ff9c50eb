#pragma once

#include "core/dataset.h"
#include "transforms/verifyrules.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>

struct VerifyBookkeeping;
class RegexGiveUpWatch;

// Tests one column against its active rules in a single pass over its values, then decides
// the rules that need the whole column (duplicates, gaps, required values...). Every fail
// goes into the run's bookkeeping; the column's own counts, first failing rows and detail
// texts stay here for the column's report lines.
class VerifyColumnTests
{
public:
    VerifyColumnTests(const Dataset &dataset, ColumnIndex column, const QList<VerifyRule> &activeRules,
                      int valueType, bool caseSensitive);

    // Warnings about the date format of a Date column go to warnings. progress gets the
    // part of the column done, every 1000 rows. The test stops at the row where giveUps saw a
    // pattern given up on.
    void evaluate(VerifyBookkeeping &run, QStringList &warnings,
                  const std::function<void(double)> &progress = nullptr, RegexGiveUpWatch *giveUps = nullptr);

    qint64 failCount(int rule) const { return m_failCounts.value(rule); }
    // The first up to five input rows that failed the rule, in the order recorded.
    QList<int> failRows(int rule) const { return m_failRows.value(rule); }
    QString detail(int rule) const { return m_details.value(rule); }
    qint64 severityCount(int severity) const;
    QString dateFormat() const { return m_dateFormat; }

    // The missing whole numbers strictly between the smallest and largest of values: their
    // number and the first up to five of them.
    static qint64 countGaps(QList<qint64> values, QList<qint64> *firstMissing);

private:
    // One active rule with its value read once.
    struct PreparedRule
    {
        VerifyRule entry;
        QStringList items;
        double real = 0;
        int integer = 0;
        QDate date;
    };
    // Occurrences of one key of the duplicate rules.
    using KeyRows = QList<int>;

    void prepare();
    void inferDateFormat(QStringList &warnings);
    bool failsValue(const PreparedRule &rule, const QString &value) const;
    void collect(int rule, int row, const QString &value);
    void decide(VerifyBookkeeping &run, const VerifyRule &entry);
    template<typename Key>
    qint64 markDuplicates(VerifyBookkeeping &run, const VerifyRule &entry, const QMap<Key, KeyRows> &keys);
    // The rule of no repeated texts, over the whole column at once.
    qint64 markTextDuplicates(VerifyBookkeeping &run, const VerifyRule &entry);
    void noteRow(int rule, int row);
    void recordCellFail(VerifyBookkeeping &run, int row, const VerifyRule &entry);
    void recordColumnFail(VerifyBookkeeping &run, const VerifyRule &entry, qint64 count);
    bool equalsItem(const QString &value, const QStringList &items) const;

    const Dataset &m_dataset;
    ColumnIndex m_column;
    int m_valueType;
    Qt::CaseSensitivity m_caseSensitivity;
    QList<PreparedRule> m_rules;

    QString m_dateFormat;
    QStringList m_required;
    QRegularExpression m_pattern;
    bool m_nonEmptySeen = false;
    QMap<int, KeyRows> m_integerKeys;
    QMap<qint64, KeyRows> m_dateKeys;
    QSet<qint64> m_integers;
    QSet<qint64> m_dates;

    QHash<int, qint64> m_failCounts;
    QHash<int, QList<int>> m_failRows;
    QHash<int, QString> m_details;
    std::array<qint64, 3> m_severityCounts {};
};
