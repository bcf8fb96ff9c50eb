/*
 * Picks the value a row gets from an ordered list of branches, and turns the branches into nested
 * variant lists and back. valueForRow asks each branch in turn through matches, stops at the first
 * that holds and fills in the column references of the chosen text only. ifConditionsToVariant and
 * ifConditionsFromVariant share one layout, so a change to one needs the same change in the other.
 */
#include "ifconditions.h"

#include "core/columnrefs.h"
#include "core/dataset.h"

IfBranch IfBranch::defaultValue()
{
    IfBranch branch;
    // The list must not stay empty, as matches answers false for a branch without conditions.
    branch.conditions.append(ColumnCondition());
    return branch;
}

void IfBranch::clear()
{
    conditions.clear();
    value.clear();
}

bool IfBranch::matches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                       const DateFormatMap &dateFormats, bool caseSensitive) const
{
    if (conditions.isEmpty())
        return false;
    for (const ColumnCondition &condition : conditions) {
        if (!condition.holdsInRow(dataset, references, row, dateFormats, caseSensitive, false))
            return false;
    }
    return true;
}

IfConditions IfConditions::defaultValue()
{
    IfConditions conditions;
    conditions.branches.append(IfBranch::defaultValue());
    return conditions;
}

bool IfConditions::isDefault() const
{
    return *this == defaultValue();
}

ColumnIndexSet IfConditions::columnIndexSet(const Dataset &dataset) const
{
    QList<ColumnCondition> all;
    for (const IfBranch &branch : branches)
        all.append(branch.conditions);
    return conditionColumns(dataset, all);
}

QString IfConditions::valueForRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                                  const DateFormatMap &dateFormats, bool caseSensitive,
                                  bool *matchedBranch) const
{
    const QString *result = &elseValue;
    for (const IfBranch &branch : branches) {
        if (branch.matches(dataset, references, row, dateFormats, caseSensitive)) {
            result = &branch.value;
            break;
        }
    }
    // The addresses are compared, not the texts, so a branch whose value equals the else value
    // still counts as matched.
    if (matchedBranch)
        *matchedBranch = result != &elseValue;
    return substituteColumnReferences(dataset, references, row, *result);
}

QVariant ifConditionsToVariant(const IfConditions &conditions)
{
    QVariantList items;
    for (const IfBranch &branch : conditions.branches) {
        QVariantList entries;
        for (const ColumnCondition &condition : branch.conditions)
            entries.append(condition.toVariantList());
        entries.append(branch.value);
        // Wrapped in a QVariant, entries stays one nested item; appended bare, its elements would
        // be spliced into items.
        items.append(QVariant(entries));
    }
    items.append(conditions.elseValue);
    return items;
}

IfConditions ifConditionsFromVariant(const QVariant &value)
{
    const QVariantList items = value.toList();
    if (items.isEmpty())
        return IfConditions::defaultValue();
    IfConditions conditions;
    conditions.elseValue = items.last().toString();
    // The last item is the else value, so three items give two branches and a single item gives
    // none.
    for (int i = 0; i + 1 < items.size(); ++i) {
        IfBranch branch;
        QVariantList entries = items.at(i).toList();
        if (!entries.isEmpty()) {
            // The value is taken off first, so that only conditions remain: seven entries give the
            // value and two conditions.
            branch.value = entries.takeLast().toString();
            // Three entries make a condition; one or two left over are ignored.
            for (int first = 0; first + 3 <= entries.size(); first += 3)
                branch.conditions.append(ColumnCondition::fromVariants(
                    entries.at(first), entries.at(first + 1), entries.at(first + 2)));
        }
        conditions.branches.append(branch);
    }
    return conditions;
}
