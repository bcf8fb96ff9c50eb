#pragma once

#include "core/enums.h"

#include <QString>
#include <QStringList>

// How Lookup matches a top key with a bottom key: exact text, fuzzy similarity, or one of the
// value tests between the two keys (values 2 to 22).
enum class LookupMatchType : int {
    Exact = 0,
    Fuzzy = 1,
    Equal = 2,
    BottomContainsTop = 3,
    BottomStartsWithTop = 4,
    BottomEndsWithTop = 5,
    BottomGreaterThanTop = 6,
    BottomGreaterThanEqualTop = 7,
    BottomMatchesTopRegex = 8,
    TopContainsBottom = 9,
    TopStartsWithBottom = 10,
    TopEndsWithBottom = 11,
    TopGreaterThanBottom = 12,
    TopGreaterThanEqualBottom = 13,
    TopMatchesBottomRegex = 14,
    NotExact = 15,
    NotEqual = 16,
    BottomDoesNotContainTop = 17,
    BottomDoesNotStartWithTop = 18,
    BottomDoesNotEndWithTop = 19,
    TopDoesNotContainBottom = 20,
    TopDoesNotStartWithBottom = 21,
    TopDoesNotEndWithBottom = 22
};

// One comparison type: the value test and whether the bottom key is the tested value (the top
// key then being the operand) or the other way round.
struct LookupComparison
{
    ValueOperator op;
    bool testsBottom;
};

// "Exact" for any value outside 1 to 22.
QString lookupMatchTypeName(int type);
// The 23 names in value order.
QStringList lookupMatchTypeNames();
// The test of a comparison type (2 to 22 except 15, which compares the texts alone).
LookupComparison lookupComparison(LookupMatchType type);
