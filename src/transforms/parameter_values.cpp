/*
 * Converts the parameter records to nested variant lists and back. Each writer has a reader that
 * finds the fields by position, so both must keep the same order and a change to one needs the
 * same change in the other. Verify rules go one level deeper, with dataset rules and column rules
 * in separate lists. The last two functions read a single locale or choice and fall back to a
 * default.
 */
#include "parameter_values.h"

#include <QStringList>

#include <algorithm>

QVariant sortColumnsToVariant(const QList<SortColumnsItem> &items)
{
    QVariantList list;
    list.reserve(items.size());
    // The explicit QVariant makes each record one element. Appending the bare list would pick the
    // QList overload that joins lists, and two levels would become four loose items instead of two
    // records.
    for (const SortColumnsItem &item : items)
        list.append(QVariant(QVariantList {item.column.toVariant(), item.ascending}));
    return list;
}

QList<SortColumnsItem> sortColumnsFromVariant(const QVariant &value)
{
    QList<SortColumnsItem> items;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        // A skipped record leaves no gap, so the records after it move up. An element that is not
        // a list reads as an empty list and is skipped too.
        if (fields.size() < 2)
            continue;
        items.append({ColumnId::fromVariant(fields.at(0)), fields.at(1).toBool()});
    }
    return items;
}

QVariant renameColumnsToVariant(const QList<RenameColumnsItem> &items)
{
    QVariantList list;
    list.reserve(items.size());
    for (const RenameColumnsItem &item : items)
        list.append(QVariant(QVariantList {item.column.toVariant(), item.newName}));
    return list;
}

QList<RenameColumnsItem> renameColumnsFromVariant(const QVariant &value)
{
    QList<RenameColumnsItem> items;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 2)
            continue;
        items.append({ColumnId::fromVariant(fields.at(0)), fields.at(1).toString()});
    }
    return items;
}

QVariant replaceTermsToVariant(const QList<ReplaceTerm> &terms)
{
    QVariantList list;
    list.reserve(terms.size());
    // The match type is stored as its number, so the numeric values of the enum are part of the
    // stored form.
    for (const ReplaceTerm &term : terms)
        list.append(QVariant(QVariantList {int(term.matchType), term.replace, term.with}));
    return list;
}

QList<ReplaceTerm> replaceTermsFromVariant(const QVariant &value)
{
    QList<ReplaceTerm> terms;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 3)
            continue;
        terms.append({fromInt<ReplaceTermType>(fields.at(0).toInt()), fields.at(1).toString(),
                      fields.at(2).toString()});
    }
    return terms;
}

QVariant splitRowsToVariant(const SplitRowsSettings &settings)
{
    // There is a single record, so its fields form the outer list directly, without a list of
    // records around them.
    return QVariantList {settings.mode,    settings.times, settings.spacing, settings.column.toVariant(),
                         int(settings.op), settings.text};
}

SplitRowsSettings splitRowsFromVariant(const QVariant &value)
{
    SplitRowsSettings settings;
    const QVariantList fields = value.toList();
    if (fields.size() < 6)
        return settings;
    // The mode is taken as it is; splitPositions finds no cuts for an unknown one.
    settings.mode = fields.at(0).toInt();
    // A damaged or hand-edited document must run as the editor shows it.
    settings.times = std::max(1, fields.at(1).toInt());
    // toInt gives 0 for an item that is not a number, so such an item ends up as 1, just like a
    // stored 0 or -5.
    settings.spacing = std::max(1, fields.at(2).toInt());
    settings.column = ColumnId::fromVariant(fields.at(3));
    settings.op = ValueOperator(fields.at(4).toInt());
    settings.text = fields.at(5).toString();
    return settings;
}

QVariant uniqueOptionsToVariant(const QList<ColumnOption> &options)
{
    QVariantList list;
    list.reserve(options.size());
    for (const ColumnOption &option : options)
        list.append(QVariant(QVariantList {option.column.toVariant(), int(option.option)}));
    return list;
}

QList<ColumnOption> uniqueOptionsFromVariant(const QVariant &value)
{
    QList<ColumnOption> options;
    const QVariantList list = value.toList();
    for (const QVariant &element : list) {
        const QVariantList fields = element.toList();
        if (fields.size() < 2)
            continue;
        options.append({ColumnId::fromVariant(fields.at(0)), Aggregation(fields.at(1).toInt())});
    }
    return options;
}

QVariant verifyRulesToVariant(const VerifyRules &value)
{
    // Reading goes through a copy, so the caller's rules stay as they are.
    VerifyRules rules = value;
    QVariantList datasetRules;
    for (const VerifyRule &entry : rules.datasetRules())
        datasetRules.append(entry.toVariant());
    QVariantList columns;
    // A column entry holds its value type beside its rules, and the rules form a list of their own
    // as the third item.
    for (const ColumnId column : rules.columnRuleKeys()) {
        QVariantList entries;
        for (const VerifyRule &entry : rules.ruleLines(column))
            entries.append(entry.toVariant());
        columns.append(
            QVariant(QVariantList {column.toVariant(), rules.columnRuleValueType(column), entries}));
    }
    return QVariantList {QVariant(datasetRules), QVariant(columns)};
}

VerifyRules verifyRulesFromVariant(const QVariant &value)
{
    VerifyRules rules;
    const QVariantList parts = value.toList();
    if (parts.size() < 2)
        return rules;
    for (const QVariant &element : parts.at(0).toList()) {
        const VerifyRule entry = VerifyRule::datasetRuleFromVariant(element);
        // An entry that reads as no rule is dropped, and the default for that rule stays in force.
        if (entry.rule != VerifyRule::NoDatasetRule)
            rules.setDatasetRule(entry.rule, entry.value, entry.severity, entry.enabled);
    }
    for (const QVariant &element : parts.at(1).toList()) {
        const QVariantList fields = element.toList();
        if (fields.size() < 3)
            continue;
        const ColumnId column = ColumnId::fromVariant(fields.at(0));
        // The value type is set even when the column has no usable rule entry after it.
        rules.setColumnRuleValueType(column, fields.at(1).toInt());
        for (const QVariant &item : fields.at(2).toList()) {
            const VerifyRule entry = VerifyRule::columnRuleFromVariant(item);
            if (entry.rule != VerifyRule::NoColumnRule)
                rules.setColumnRule(column, entry.rule, entry.value, entry.severity, entry.enabled);
        }
    }
    return rules;
}

QLocale localeFromVariant(const QVariant &value)
{
    // A variant of a type that cannot be converted to a locale gives the default locale as well.
    if (value.isNull() || !value.isValid() || !value.canConvert<QLocale>())
        return QLocale();
    return value.value<QLocale>();
}

QString choiceText(const QVariant &value, const QVariant &choices)
{
    const QStringList list = choices.toStringList();
    const QString text = value.toString();
    // With the choices A and B, the text "b" matches neither and gives A.
    if (list.contains(text, Qt::CaseSensitive))
        return text;
    // first() must not be called on an empty list, so that case is handled before it.
    return list.isEmpty() ? QString() : list.first();
}
