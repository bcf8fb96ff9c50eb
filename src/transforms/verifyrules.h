#pragma once

#include "core/columnid.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Severities, in the order in which they are combined: a place that fails several rules
// shows the highest.
namespace VerifySeverity {
constexpr int Information = 0;
constexpr int Warning = 1;
constexpr int Error = 2;
} // namespace VerifySeverity

// The type a column is verified as.
namespace VerifyValueType {
constexpr int Text = 0;
constexpr int Selection = 1;
constexpr int NumericReal = 2;
constexpr int NumericInteger = 3;
constexpr int Date = 4;
} // namespace VerifyValueType

// The kind of value a rule takes; List is a text of items separated by commas, Count a
// non-negative integer.
namespace VerifyValueKind {
constexpr int None = 0;
constexpr int Text = 1;
constexpr int List = 2;
constexpr int Real = 3;
constexpr int Integer = 4;
constexpr int Count = 5;
constexpr int Date = 6;
} // namespace VerifyValueKind

QString verifySeverityName(int severity);
QList<int> verifySeverityOrder();
QString verifyValueTypeName(int valueType);
QList<int> verifyValueTypeOrder();

int datasetRuleValueKind(int rule);
int columnRuleValueKind(int rule);
QString datasetRuleToolTip(int rule);
QString columnRuleToolTip(int rule);
// The column rules offered for a value type, in the order the rules editor lists them.
QList<int> columnRulesForValueType(int valueType);
// The column rules that cannot be active together with rule.
QList<int> exclusiveColumnRules(int rule);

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
    int severity = VerifySeverity::Warning;
    bool enabled = false;
    int rule = NoColumnRule;

    // The value as text split on ",", empty parts kept and nothing trimmed.
    QStringList valueList() const;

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

// A rule value as text by its kind: reals in the shortest form that reads back exactly,
// dates as yyyy-MM-dd; kind None (or an invalid value) is the empty text.
QString verifyValueText(const QVariant &value, int kind);
// The reverse: a number that does not read is 0, a date an invalid date; kind None gives an
// invalid value.
QVariant verifyValueFromText(int kind, const QString &text);
QString columnRuleValueText(int rule, const QVariant &value);
QString datasetRuleValueText(int rule, const QVariant &value);
QVariant columnRuleValueFromText(int rule, const QString &text);
QVariant datasetRuleValueFromText(int rule, const QString &text);

// Updates the first entry of rules with that rule number; nothing when there is none.
void setRuleEntry(QList<VerifyRule> &rules, int rule, const QVariant &value, int severity, bool enabled);

// The value of a Verify rules parameter: the dataset rules, and per column its value
// type and its list of rule entries.
class VerifyRules
{
public:
    // The six dataset rules with their default values, none enabled; no column rules.
    VerifyRules();

    QList<VerifyRule> datasetRules() const { return m_datasetRules; }
    QList<VerifyRule> activeDatasetRules() const;
    void setDatasetRule(int rule, const QVariant &value, int severity, bool enabled);

    // The columns with a stored rule list, ordered by node id and serial so that the
    // stored forms do not change from one writing to the next.
    QList<ColumnId> columnRuleKeys() const;
    // The column's list; a column without one gets the default list stored first.
    QList<VerifyRule> ruleLines(ColumnId column);
    // Every column rule with its default value, inactive, in the order the editor shows them.
    static QList<VerifyRule> defaultColumnRules();
    // The active entries of the stored list; empty (and nothing stored) without one.
    QList<VerifyRule> activeColumnRules(ColumnId column) const;
    // The column's value type; a column without one gets Text stored first.
    int columnRuleValueType(ColumnId column);
    void setColumnRuleValueType(ColumnId column, int valueType);
    // Appends an entry to the column's list, which starts empty.
    void setColumnRule(ColumnId column, int rule, const QVariant &value, int severity, bool enabled);

    // (column, rule) and rule to severity; a later entry of a rule replaces an earlier one.
    QHash<QPair<ColumnId, int>, int> columnRuleSeverities(bool activeOnly) const;
    QHash<int, int> datasetRuleSeverities(bool activeOnly) const;

    // Moves the value types and rule lists of columns made by a mapped node to the
    // mapped node's id; true when a key changed.
    bool remapColumns(const QHash<int, int> &nodeIdMap);

    // "%1 dataset rule(s) and %2 column rule(s)." counting the enabled entries.
    QString summaryText() const;

    // A column without a stored value type compares as Text.
    friend bool operator==(const VerifyRules &a, const VerifyRules &b);
    friend bool operator!=(const VerifyRules &a, const VerifyRules &b) { return !(a == b); }

private:
    QList<VerifyRule> m_datasetRules;
    QHash<ColumnId, int> m_valueTypes;
    QHash<ColumnId, QList<VerifyRule>> m_columnRules;
};
