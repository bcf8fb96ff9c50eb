#pragma once

#include "transforms/valuetests.h"

#include <QList>
#include <QString>
#include <QVariant>

// One if or else-if branch: conditions that must all hold and the value it gives,
// which may hold column references.
struct IfBranch
{
    QList<ColumnCondition> conditions;
    QString value;

    // One condition on any column, Contains with no operand, and no value.
    static IfBranch defaultValue();
    void clear();

    QString &thenValue() { return value; }
    const QString &thenValue() const { return value; }

    friend bool operator==(const IfBranch &a, const IfBranch &b)
    {
        return a.conditions == b.conditions && a.value == b.value;
    }
    friend bool operator!=(const IfBranch &a, const IfBranch &b) { return !(a == b); }

    // Every condition holds in row, each on one of its columns. Nothing is skipped:
    // Contains with no operand always holds. A branch without conditions never holds.
    bool matches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                 const DateFormatMap &dateFormats, bool caseSensitive) const;
};

// The value of an if-conditions parameter: the branches in order and the value
// taken when none holds.
struct IfConditions
{
    QList<IfBranch> branches;
    QString elseValue;

    // One default branch and no else value.
    static IfConditions defaultValue();
    bool isDefault() const;

    friend bool operator==(const IfConditions &a, const IfConditions &b)
    {
        return a.branches == b.branches && a.elseValue == b.elseValue;
    }
    friend bool operator!=(const IfConditions &a, const IfConditions &b) { return !(a == b); }

    ColumnIndexSet columnIndexSet(const Dataset &dataset) const;
    ColumnIndexSet referencedColumns(const Dataset &dataset) const { return columnIndexSet(dataset); }

    // The value of the first branch that holds in row, else the else value, with
    // the row's column references filled in.
    QString valueForRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                        const DateFormatMap &dateFormats, bool caseSensitive,
                        bool *matchedBranch = nullptr) const;
};

// [[column, operator, operand, ..., value], ..., elseValue]; an empty list reads as
// the default value.
QVariant ifConditionsToVariant(const IfConditions &conditions);
IfConditions ifConditionsFromVariant(const QVariant &value);
