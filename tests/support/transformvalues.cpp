/*
 * Makes test values from a bound Parameter and reads parameters back as plain lists that can be
 * compared. changedParameterValue() switches on the parameter's type and either builds the value
 * on the spot or hands over to one of the helpers above it. The helpers look at the held value,
 * the limits or the node's columns 1 to 3, and return a variant without touching the parameter.
 * The caller sets the variant, writes it out or compares it.
 */
#include "transformvalues.h"

#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/verifyrules.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace {

// Joined from three parts because, inside one literal, the escape \x1F would take the following c
// as a further hex digit. The %1 would be filled in by a later QString::arg(), and %41 turns into
// A when percent-decoded, so text handled once too often comes back different.
const QString AwkwardText = QStringLiteral("a,b ^%1 %41 \u00e9") + QChar(0x1F) + QStringLiteral("c\nd");

QVariant changedInt(const Parameter &parameter)
{
    // A negative number where one is allowed, so the sign is written too.
    int value = parameter.minimumInt() < 0 ? -7 : parameter.minimumInt() + 3;
    // Steps aside when the candidate is already held. With a minimum of 1 the candidate is 4; a
    // parameter holding 4 gets 5.
    if (value == parameter.intValue())
        ++value;
    return value;
}

QVariant changedReal(const Parameter &parameter)
{
    // A fraction that only the shortest exact form writes back, inside the limits.
    const double step = 0.1;
    // Steps up unless that would pass the maximum, then steps down: 10.0 becomes 10.1, while 100.0
    // with a maximum of 100.0 becomes 99.9.
    const double value = parameter.realValue() + step <= parameter.maximumReal()
        ? parameter.realValue() + step
        : parameter.realValue() - step;
    return value;
}

QVariant changedSelection(const Parameter &parameter)
{
    const QStringList choices = parameter.choices().toStringList();
    // With one choice or none there is nothing different to select, so the result is invalid.
    if (choices.size() < 2)
        return QVariant();
    // For Ascending and Descending, a parameter holding Descending gets Ascending; one holding
    // anything else gets Descending.
    return parameter.selectionText() == choices.last() ? choices.first() : choices.last();
}

QVariant changedFilterTerms(const Parameter &parameter)
{
    FilterTerms terms;
    terms.keep = false;
    terms.matchAny = false;
    // The middle condition has a default column id and no text, so an entry with empty parts has
    // to survive between two filled ones.
    terms.conditions = {
        ColumnCondition(parameter.columnIdForIndex(2), ValueOperator::EqualTo, AwkwardText),
        ColumnCondition(ColumnId(), ValueOperator::IsNotEmpty, QString()),
        ColumnCondition(parameter.columnIdForIndex(3), ValueOperator::GreaterThan, QStringLiteral("-5")),
    };
    return filterTermsToVariant(terms);
}

QVariant changedSplitRows(const Parameter &parameter)
{
    // The counts are set together with a column, an operator and a text, so one value exercises
    // both kinds of field whatever the mode is.
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::EveryNColumns);
    settings.times = 2;
    settings.spacing = 3;
    settings.column = parameter.columnIdForIndex(2);
    settings.op = ValueOperator::NotEqualTo;
    settings.text = AwkwardText;
    return splitRowsToVariant(settings);
}

QVariant changedLocale(const Parameter &parameter)
{
    // Swiss German needs its territory written too: from the language alone QLocale would pick
    // Germany.
    const QLocale german(QLocale::German, QLocale::Switzerland);
    return parameter.localeValue() == german ? QLocale(QLocale::French, QLocale::France) : german;
}

QVariant changedReplaceTerms(const Parameter &parameter)
{
    // The three terms differ in which parts are empty: the first has both texts, the second no
    // search text, the third no replacement. The first pattern also holds a backslash, parentheses
    // and a dollar sign.
    return replaceTermsToVariant({{ReplaceTermType::Regex, QStringLiteral("(\\d+)$(1)"), AwkwardText},
                                  {ReplaceTermType::NonAscii, QString(), QStringLiteral("?")},
                                  {ReplaceTermType::ExactText, parameter.name(), QString()}});
}

QVariant changedIfConditions(const Parameter &parameter)
{
    // The branches have two conditions and one, so a reader that puts the border between branches
    // in the wrong place gives a different value.
    IfConditions conditions;
    IfBranch first;
    first.conditions = {ColumnCondition(parameter.columnIdForIndex(2), ValueOperator::EqualTo, AwkwardText),
                        ColumnCondition(ColumnId(), ValueOperator::IsNotEmpty, QString())};
    first.value = AwkwardText;
    IfBranch second;
    second.conditions
        = {ColumnCondition(parameter.columnIdForIndex(3), ValueOperator::LessThan, QStringLiteral("-5"))};
    second.value = QStringLiteral("$(1)");
    conditions.branches = {first, second};
    conditions.elseValue = AwkwardText;
    return ifConditionsToVariant(conditions);
}

// Every kind of rule value, on three columns of different value types, and an active dataset rule.
QVariant changedVerifyRules(const Parameter &parameter)
{
    VerifyRules rules = parameter.verifyRulesValue();
    // Flipping the flag that is held now makes the result differ from the current value even when
    // the column rules below are already in it.
    rules.setDatasetRule(4, 12, 2, !rules.datasetRules().at(4).enabled);
    const ColumnId text = parameter.columnIdForIndex(1);
    const ColumnId real = parameter.columnIdForIndex(2);
    const ColumnId date = parameter.columnIdForIndex(3);
    rules.setColumnRuleValueType(text, 0);
    rules.setColumnRule(text, 0, AwkwardText, 2, true);
    rules.setColumnRule(text, 17, AwkwardText, 0, false);
    rules.setColumnRule(text, 30, QVariant(), 1, true);
    rules.setColumnRuleValueType(real, 2);
    rules.setColumnRule(real, 9, 1234567.89, 1, true);
    rules.setColumnRule(real, 16, 7, 1, false);
    rules.setColumnRuleValueType(date, 4);
    rules.setColumnRule(date, 13, QDate(2021, 3, 4), 2, true);
    return verifyRulesToVariant(rules);
}

} // namespace

QVariant changedParameterValue(const Parameter &parameter)
{
    switch (parameter.type()) {
    case ParameterType::Bool:
        return !parameter.boolValue();
    case ParameterType::Int:
        return changedInt(parameter);
    case ParameterType::Selection:
        return changedSelection(parameter);
    case ParameterType::Text:
    case ParameterType::LongText:
    case ParameterType::Script:
        return parameter.stringValue() + AwkwardText;
    case ParameterType::Char:
        return parameter.charValue() == QChar(0x00e9) ? QChar('|') : QChar(0x00e9);
    case ParameterType::Real:
        return changedReal(parameter);
    case ParameterType::Date:
        return QDate(2021, 3, 4);
    case ParameterType::Locale:
        return changedLocale(parameter);
    case ParameterType::ReplaceTerms:
        return changedReplaceTerms(parameter);
    case ParameterType::SingleColumn:
        // Column 2, or column 3 when 2 is already selected.
        return parameter.columnVariant(parameter.columnIndexValue() == 2 ? 3 : 2);
    case ParameterType::Columns:
    case ParameterType::ColumnsAll:
    case ParameterType::ReorderColumns:
        // Leaves out column 2 and names the others in falling order, so both the selection and,
        // where the type keeps it, the order can be told apart.
        return parameter.columnsVariant({3, 1});
    case ParameterType::RenameColumns:
        // Column 3 gets an empty new name, which must stay distinct from having no entry.
        return renameColumnsToVariant(
            {{parameter.columnIdForIndex(2), AwkwardText}, {parameter.columnIdForIndex(3), QString()}});
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        return sortColumnsToVariant(
            {{parameter.columnIdForIndex(3), false}, {parameter.columnIdForIndex(1), true}});
    case ParameterType::FilterColumns:
        return changedFilterTerms(parameter);
    case ParameterType::UniqueColumns:
        return uniqueOptionsToVariant({{parameter.columnIdForIndex(1), Aggregation::KeepUnique},
                                       {parameter.columnIdForIndex(2), Aggregation::Sum},
                                       {parameter.columnIdForIndex(3), Aggregation::Concat}});
    case ParameterType::SplitRows:
        return changedSplitRows(parameter);
    case ParameterType::IfConditions:
        return changedIfConditions(parameter);
    case ParameterType::VerifyRules:
        return changedVerifyRules(parameter);
    default:
        return QVariant();
    }
}

QVariantList parameterFields(const Parameter &parameter)
{
    // One flat list lets two parameters be compared with a single equality check, and a difference
    // shows up at the index of its field. The node goes in as its address, so two parameters match
    // only when they are bound to the same node object, not to equal ones.
    return {int(parameter.type()),
            parameter.name(),
            parameter.label(),
            parameter.value(),
            parameter.choices(),
            parameter.minimumInt(),
            parameter.maximumInt(),
            parameter.minimumReal(),
            parameter.maximumReal(),
            parameter.spinBoxText(),
            parameter.specialValueText(),
            parameter.toolTip(),
            parameter.noneText(),
            parameter.highlightWhenChecked(),
            parameter.highlightIfEmpty(),
            parameter.highlightIfZero(),
            parameter.highlightIfNoLevels(),
            parameter.allowsNone(),
            parameter.hasSortOrder(),
            parameter.highlightFirstChoice(),
            parameter.isRemembered(),
            qulonglong(quintptr(parameter.node())),
            parameter.isPending(),
            parameter.pendingText(),
            parameter.pendingVersion()};
}

QStringList parameterNames(const Transform &transform)
{
    QStringList names;
    for (const Parameter *parameter : transform.parameters())
        names.append(parameter->name());
    return names;
}

QStringList parameterLabels(const Transform &transform)
{
    QStringList labels;
    for (const Parameter *parameter : transform.parameters())
        labels.append(parameter->label());
    return labels;
}
