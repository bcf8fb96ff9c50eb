#include "verifyrules.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

enum class RuleValueKind { None, Text, Real, Integer, Date };

RuleValueKind columnRuleValueKind(int rule)
{
    if ((rule >= 0 && rule <= 3) || (rule >= 17 && rule <= 23))
        return RuleValueKind::Text;
    if (rule == 9 || rule == 10)
        return RuleValueKind::Real;
    if (rule == 11 || rule == 12 || rule == 15 || rule == 16)
        return RuleValueKind::Integer;
    if (rule == 13 || rule == 14)
        return RuleValueKind::Date;
    return RuleValueKind::None;
}

RuleValueKind datasetRuleValueKind(int rule)
{
    return rule >= 1 && rule <= 4 ? RuleValueKind::Integer : RuleValueKind::None;
}

QString valueText(RuleValueKind kind, const QVariant &value)
{
    if (!value.isValid())
        return QString();
    switch (kind) {
    case RuleValueKind::Text:
        return value.toString();
    case RuleValueKind::Real:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case RuleValueKind::Integer:
        return QString::number(value.toInt());
    case RuleValueKind::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case RuleValueKind::None:
        break;
    }
    return QString();
}

QVariant valueFromText(RuleValueKind kind, const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    switch (kind) {
    case RuleValueKind::Text:
        return text;
    case RuleValueKind::Real: {
        const double number = text.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case RuleValueKind::Integer: {
        const int number = text.toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case RuleValueKind::Date: {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case RuleValueKind::None:
        break;
    }
    return QVariant();
}

VerifyRule ruleFromVariant(const QVariant &variant, int noRule)
{
    VerifyRule entry;
    entry.rule = noRule;
    const QVariantList items = variant.toList();
    if (items.size() < 4)
        return entry;
    entry.rule = items.at(0).toInt();
    entry.value = items.at(1);
    entry.severity = items.at(2).toInt();
    entry.enabled = items.at(3).toBool();
    return entry;
}

ColumnId remapped(ColumnId column, const QHash<int, int> &nodeIdMap)
{
    if (column.isNull() || !nodeIdMap.contains(column.index()))
        return column;
    return ColumnId(nodeIdMap.value(column.index()), column.id());
}

// Moved entries replace an entry already stored under their new key.
template<typename T>
bool remapKeys(QHash<ColumnId, T> &hash, const QHash<int, int> &nodeIdMap)
{
    QHash<ColumnId, T> kept;
    QHash<ColumnId, T> moved;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
        const ColumnId key = remapped(it.key(), nodeIdMap);
        if (key == it.key())
            kept.insert(key, it.value());
        else
            moved.insert(key, it.value());
    }
    if (moved.isEmpty())
        return false;
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        kept.insert(it.key(), it.value());
    hash = kept;
    return true;
}

} // namespace

QVariant VerifyRule::toVariant() const
{
    return QVariantList {rule, value, severity, enabled};
}

VerifyRule VerifyRule::columnRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, NoColumnRule);
}

VerifyRule VerifyRule::datasetRuleFromVariant(const QVariant &variant)
{
    return ruleFromVariant(variant, NoDatasetRule);
}

QString columnRuleValueText(int rule, const QVariant &value)
{
    return valueText(columnRuleValueKind(rule), value);
}

QString datasetRuleValueText(int rule, const QVariant &value)
{
    return valueText(datasetRuleValueKind(rule), value);
}

QVariant columnRuleValueFromText(int rule, const QString &text)
{
    return valueFromText(columnRuleValueKind(rule), text);
}

QVariant datasetRuleValueFromText(int rule, const QString &text)
{
    return valueFromText(datasetRuleValueKind(rule), text);
}

void setRuleEntry(QList<VerifyRule> &rules, int rule, const QVariant &value, int severity, bool enabled)
{
    for (VerifyRule &entry : rules) {
        if (entry.rule == rule) {
            entry.value = value;
            entry.severity = severity;
            entry.enabled = enabled;
            return;
        }
    }
}

VerifyRules::VerifyRules()
{
    const QVariant values[VerifyRule::DatasetRuleCount] = {QVariant(), 1, 999, 1, 999999, QVariant()};
    for (int rule = 0; rule < VerifyRule::DatasetRuleCount; ++rule) {
        VerifyRule entry;
        entry.rule = rule;
        entry.value = values[rule];
        m_datasetRules.append(entry);
    }
}

void VerifyRules::setDatasetRule(int rule, const QVariant &value, int severity, bool enabled)
{
    setRuleEntry(m_datasetRules, rule, value, severity, enabled);
}

QList<ColumnId> VerifyRules::columnRuleKeys() const
{
    QList<ColumnId> keys = m_columnRules.keys();
    std::sort(keys.begin(), keys.end(), [](ColumnId a, ColumnId b) {
        return a.index() < b.index() || (a.index() == b.index() && a.id() < b.id());
    });
    return keys;
}

QList<VerifyRule> VerifyRules::defaultColumnRules()
{
    QList<VerifyRule> rules;
    rules.reserve(VerifyRule::ColumnRuleCount);
    for (int rule = 0; rule < VerifyRule::ColumnRuleCount; ++rule) {
        VerifyRule entry;
        entry.rule = rule;
        rules.append(entry);
    }
    return rules;
}

QList<VerifyRule> VerifyRules::ruleLines(ColumnId column) const
{
    const auto found = m_columnRules.constFind(column);
    return found == m_columnRules.constEnd() ? defaultColumnRules() : found.value();
}

void VerifyRules::setColumnRuleValueType(ColumnId column, int valueType)
{
    // 0 is what an unstored column reads as; keeping no entry lets equal values compare equal.
    if (valueType == 0)
        m_valueTypes.remove(column);
    else
        m_valueTypes.insert(column, valueType);
}

void VerifyRules::setColumnRule(ColumnId column, int rule, const QVariant &value, int severity, bool enabled)
{
    auto found = m_columnRules.find(column);
    if (found == m_columnRules.end())
        found = m_columnRules.insert(column, defaultColumnRules());
    QList<VerifyRule> &rules = found.value();
    const bool present = std::any_of(rules.cbegin(), rules.cend(),
                                     [rule](const VerifyRule &entry) { return entry.rule == rule; });
    if (present) {
        setRuleEntry(rules, rule, value, severity, enabled);
    } else {
        VerifyRule entry;
        entry.rule = rule;
        entry.value = value;
        entry.severity = severity;
        entry.enabled = enabled;
        rules.append(entry);
    }
}

bool VerifyRules::remapColumns(const QHash<int, int> &nodeIdMap)
{
    const bool valueTypesMoved = remapKeys(m_valueTypes, nodeIdMap);
    const bool rulesMoved = remapKeys(m_columnRules, nodeIdMap);
    return valueTypesMoved || rulesMoved;
}

QString VerifyRules::summaryText() const
{
    const auto enabled = [](const VerifyRule &entry) { return entry.enabled; };
    const int datasetCount = int(std::count_if(m_datasetRules.cbegin(), m_datasetRules.cend(), enabled));
    int columnCount = 0;
    for (const QList<VerifyRule> &rules : m_columnRules)
        columnCount += int(std::count_if(rules.cbegin(), rules.cend(), enabled));
    return QStringLiteral("%1 dataset rule(s) and %2 column rule(s).").arg(datasetCount).arg(columnCount);
}
