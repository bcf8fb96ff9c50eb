#pragma once

#include <QList>
#include <QString>

class Dataset;

// The tests by which columns are checked or unchecked in one go, in the order the user picks
// them.
enum class ColumnCriterion : int {
    NameContains = 0,
    NameDoesNotContain = 1,
    NameMatchesRegex = 2,
    NameDoesNotMatchRegex = 3,
    AllValuesEqual = 4,
    AnyValueEqual = 5,
    NoValueEqual = 6,
    AllValuesMatchRegex = 7,
    AnyValueMatchesRegex = 8,
    NoValueMatchesRegex = 9,
    AllValuesEmpty = 10,
    AnyValueEmpty = 11,
    NoValueEmpty = 12,
    AllValuesSame = 13,
    AllValuesDifferent = 14
};

const int columnCriterionCount = 15;
const int columnNameCriterionCount = 4;

QString columnCriterionText(ColumnCriterion criterion);
// Empty for the criteria without a text.
QString columnCriterionToolTip(ColumnCriterion criterion);
bool columnCriterionTakesText(ColumnCriterion criterion);
bool columnCriterionUsesRegex(ColumnCriterion criterion);
bool columnCriterionUsesCase(ColumnCriterion criterion);

// 0-based positions of the columns that meet the criterion: ascending, except for the "any value"
// criteria, which list columns in the order they were found row by row. A criterion that needs a
// text selects nothing with an empty one, and a regular expression that does not compile selects
// nothing.
QList<int> columnsMeetingCriterion(const Dataset &dataset, ColumnCriterion criterion, const QString &text,
                                   bool caseSensitive);
