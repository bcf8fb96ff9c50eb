#pragma once

#include "core/columnid.h"
#include "core/enums.h"

#include <QList>
#include <QString>

class Dataset;

// The records that parameter values are made of. Each has a list or record variant
// form (parameter_values.h); a null column is kept as an invalid variant.

// One sort level of SortColumns and PivotColumns values.
struct SortColumnsItem
{
    ColumnId column;
    bool ascending = true;

    friend bool operator==(const SortColumnsItem &a, const SortColumnsItem &b)
    {
        return a.column == b.column && a.ascending == b.ascending;
    }
    friend bool operator!=(const SortColumnsItem &a, const SortColumnsItem &b) { return !(a == b); }
};

// One renamed column of a RenameColumns value.
struct RenameColumnsItem
{
    ColumnId column;
    QString newName;

    friend bool operator==(const RenameColumnsItem &a, const RenameColumnsItem &b)
    {
        return a.column == b.column && a.newName == b.newName;
    }
    friend bool operator!=(const RenameColumnsItem &a, const RenameColumnsItem &b) { return !(a == b); }
};
using ColumnRename = RenameColumnsItem;

// One term of a ReplaceTerms value.
struct ReplaceTerm
{
    ReplaceTermType matchType = ReplaceTermType::Text;
    QString replace;
    QString with;

    friend bool operator==(const ReplaceTerm &a, const ReplaceTerm &b)
    {
        return a.matchType == b.matchType && a.replace == b.replace && a.with == b.with;
    }
    friend bool operator!=(const ReplaceTerm &a, const ReplaceTerm &b) { return !(a == b); }
};

// One column of a UniqueColumns value with what happens to it.
struct ColumnOption
{
    ColumnId column;
    Aggregation option = Aggregation::KeepFirst;

    friend bool operator==(const ColumnOption &a, const ColumnOption &b)
    {
        return a.column == b.column && a.option == b.option;
    }
    friend bool operator!=(const ColumnOption &a, const ColumnOption &b) { return !(a == b); }
};

// The rule of a SplitRows value that gives its cut positions.
enum class SplitRowsMode : int { MatchingColumnName = 0, RepeatedColumnNames = 1, EveryNColumns = 2 };

// The value of a SplitRows parameter. mode 0 splits where column names match op and
// text, 1 automatically by column names, 2 in groups of spacing columns starting at
// column, times times.
struct SplitRowsSettings
{
    // The column indexes before which the rows of dataset are cut, ascending and without
    // repeats. When there are any, groupWidth receives the width of the widest piece;
    // otherwise it is left as it was.
    QList<int> splitPositions(const Dataset &dataset, int &groupWidth, bool caseSensitive) const;

    int mode = 0;
    int times = 1;
    int spacing = 1;
    ColumnId column;
    ValueOperator op = ValueOperator::EqualTo;
    QString text;

    friend bool operator==(const SplitRowsSettings &a, const SplitRowsSettings &b)
    {
        return a.mode == b.mode && a.times == b.times && a.spacing == b.spacing && a.column == b.column
            && a.op == b.op && a.text == b.text;
    }
    friend bool operator!=(const SplitRowsSettings &a, const SplitRowsSettings &b) { return !(a == b); }
};
