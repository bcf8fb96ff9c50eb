/*
 * Translates a comparison type's number into its display name and into the value test that carries
 * it out. One table built on first use serves the three lookups, and a number doubles as a
 * position in it, so names and tests stay in step. A number off the table falls back to the first
 * row.
 */
#include "transforms/merge/lookupmatchtype.h"

#include <QVector>

namespace {

struct MatchTypeRow
{
    const char *name;
    LookupComparison comparison;
};

const QVector<MatchTypeRow> &matchTypeTable()
{
    using Op = ValueOperator;
    // The order of the rows must follow the values of LookupMatchType, because no row stores its
    // own value: BottomContainsTop is 3, so it has to stay the fourth row. A row inserted in the
    // middle would shift the meaning of the values after it.
    static const QVector<MatchTypeRow> table {
        {"Exact", {Op::EqualTo, true}},
        {"Fuzzy", {Op::EqualTo, true}},
        {"Equal", {Op::EqualTo, true}},
        {"Bottom contains top", {Op::Contains, true}},
        {"Bottom starts with top", {Op::StartsWith, true}},
        {"Bottom ends with top", {Op::EndsWith, true}},
        {"Bottom greater than top", {Op::GreaterThan, true}},
        {"Bottom greater than equal to top", {Op::GreaterThanEqual, true}},
        {"Bottom matches top regex", {Op::MatchesRegex, true}},
        {"Top contains bottom", {Op::Contains, false}},
        {"Top starts with bottom", {Op::StartsWith, false}},
        {"Top ends with bottom", {Op::EndsWith, false}},
        {"Top greater than bottom", {Op::GreaterThan, false}},
        {"Top greater than equal to bottom", {Op::GreaterThanEqual, false}},
        {"Top matches bottom regex", {Op::MatchesRegex, false}},
        {"Not exact", {Op::NotEqualTo, true}},
        {"Not equal", {Op::NotEqualTo, true}},
        {"Bottom doesn't contain top", {Op::DoesNotContain, true}},
        {"Bottom doesn't start with top", {Op::DoesNotStartWith, true}},
        {"Bottom doesn't end with top", {Op::DoesNotEndWith, true}},
        {"Top doesn't contain bottom", {Op::DoesNotContain, false}},
        {"Top doesn't start with bottom", {Op::DoesNotStartWith, false}},
        {"Top doesn't end with bottom", {Op::DoesNotEndWith, false}},
    };
    return table;
}

} // namespace

QString lookupMatchTypeName(int type)
{
    // With 23 rows, 22 passes and 23 becomes 0, which is "Exact".
    if (type < 1 || type >= matchTypeTable().size())
        type = 0;
    return QString::fromUtf8(matchTypeTable().at(type).name);
}

QStringList lookupMatchTypeNames()
{
    QStringList names;
    for (const MatchTypeRow &row : matchTypeTable())
        names.append(QString::fromUtf8(row.name));
    return names;
}

LookupComparison lookupComparison(LookupMatchType type)
{
    const int index = int(type);
    if (index < 0 || index >= matchTypeTable().size())
        return matchTypeTable().first().comparison;
    return matchTypeTable().at(index).comparison;
}
