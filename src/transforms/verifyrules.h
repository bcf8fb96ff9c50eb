#pragma once

#include "core/columnid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// One verification rule entry: which rule, its value, how severe a failure is and
// whether the rule is checked at all.
struct VerifyRule
{
    // The rule numbers that stand for "no rule" when an entry cannot be read.
    static constexpr int NoColumnRule = 54;
    static constexpr int NoDatasetRule = 6;
    static constexpr int ColumnRuleCount = 54;
    static constexpr int DatasetRuleCount = 6;

    QVariant value;
    int severity = 1; // 0 Information, 1 Warning, 2 Error
    bool enabled = false;
    int rule = NoColumnRule;

    // [rule, value, severity, enabled]
    QVariant toVariant() const;
    // Each needs at least four items and otherwise gives the "no rule" entry of its kind.
    static VerifyRule columnRuleFromVariant(const QVariant &variant);
    static VerifyRule datasetRuleFromVariant(const QVariant &variant);

    friend bool operator==(const VerifyRule &a, const VerifyRule &b)
    {
        return a.rule == b.rule && a.value == b.value && a.severity == b.severity && a.enabled == b.enabled;
    }
    friend bool operator!=(const VerifyRule &a, const VerifyRule &b) { return !(a == b); }
};

// The value of a rule as document text, by the kind of value the rule takes; reals in
// the shortest form that reads back exactly. An invalid value is the empty text.
QString columnRuleValueText(int rule, const QVariant &value);
QString datasetRuleValueText(int rule, const QVariant &value);
// The reverse: the empty text, an unreadable number and a rule without a value give an
// invalid value.
QVariant columnRuleValueFromText(int rule, const QString &text);
QVariant datasetRuleValueFromText(int rule, const QString &text);

// Updates the first entry of rules with that rule number; nothing when there is none.
void setRuleEntry(QList<VerifyRule> &rules, int rule, const QVariant &value, int severity, bool enabled);

// The value of a Verify rules parameter: the dataset rules, and per column its value
// type (0 Text, 1 Selection, 2 Numeric (real), 3 Numeric (integer), 4 Date) and its list
// of rule entries.
class VerifyRules
{
public:
    // The six dataset rules with their default values, none enabled; no column rules.
    VerifyRules();

    QList<VerifyRule> datasetRules() const { return m_datasetRules; }
    void setDatasetRule(int rule, const QVariant &value, int severity, bool enabled);

    // The columns with a stored rule list, ordered by node id and serial.
    QList<ColumnId> columnRuleKeys() const;
    // The stored list, or the default entry of every column rule when none is stored.
    QList<VerifyRule> ruleLines(ColumnId column) const;
    static QList<VerifyRule> defaultColumnRules();
    int columnRuleValueType(ColumnId column) const { return m_valueTypes.value(column, 0); }
    void setColumnRuleValueType(ColumnId column, int valueType);
    // Stores the entry in the column's list, which starts from the defaults when new.
    void setColumnRule(ColumnId column, int rule, const QVariant &value, int severity, bool enabled);

    // Moves the value types and rule lists of columns made by a mapped node to the
    // mapped node's id; true when a key changed.
    bool remapColumns(const QHash<int, int> &nodeIdMap);

    // "%1 dataset rule(s) and %2 column rule(s)." counting the enabled entries.
    QString summaryText() const;

    friend bool operator==(const VerifyRules &a, const VerifyRules &b)
    {
        return a.m_datasetRules == b.m_datasetRules && a.m_valueTypes == b.m_valueTypes
            && a.m_columnRules == b.m_columnRules;
    }
    friend bool operator!=(const VerifyRules &a, const VerifyRules &b) { return !(a == b); }

private:
    QList<VerifyRule> m_datasetRules;
    QHash<ColumnId, int> m_valueTypes;
    QHash<ColumnId, QList<VerifyRule>> m_columnRules;
};
