/*
 * Decides which table rows a set of column conditions lets through, and converts such a set to and
 * from a variant list. Testing single rows and testing with prepared conditions share one
 * evaluation template, so both combine and invert the results alike. They differ in when inactive
 * conditions are dropped: at each row, or once at construction.
 */
#include "filterterms.h"

#include "core/dataset.h"

namespace {

bool isActive(const ColumnCondition &condition)
{
    return !condition.operand.isEmpty() || operatorComparesWhole(condition.op);
}

// Whether a row passes: the active conditions in order, until one holds (any) or fails (all);
// with none active every row passes, removing included.
template<typename Conditions, typename IsActive, typename Holds>
bool rowPassesWith(bool keep, bool matchAny, Conditions &conditions, const IsActive &isActive,
                   const Holds &holds)
{
    // Kept apart from result, which is false both when conditions failed and when none was tested.
    bool anyActive = false;
    bool result = false;
    for (auto &condition : conditions) {
        if (!isActive(condition))
            continue;
        anyActive = true;
        result = holds(condition);
        // A true result settles "any" and a false one settles "all". If the loop runs out instead,
        // the last result is the answer: under "all", true then true leaves true, while true then
        // false stops at false.
        if (result == matchAny)
            break;
    }
    // This must come before keep is applied: result is still false here, so keeping would
    // otherwise reject the row.
    if (!anyActive)
        return true;
    return keep ? result : !result;
}

bool testRowWith(const FilterTerms &terms, const Dataset &dataset, const ColumnReferences &references,
                 RowIndex row, const DateFormatMap &dateFormats, bool caseSensitive, bool cached)
{
    return rowPassesWith(
        terms.keep, terms.matchAny, terms.conditions, isActive, [&](const ColumnCondition &condition) {
            return condition.holdsInRow(dataset, references, row, dateFormats, caseSensitive, cached);
        });
}

} // namespace

FilterTerms FilterTerms::defaultValue()
{
    FilterTerms terms;
    terms.conditions.append(ColumnCondition());
    return terms;
}

bool FilterTerms::isDefault() const
{
    // Terms with an empty condition list are not the default, which holds one condition, although
    // both let rows through.
    return *this == defaultValue();
}

ColumnIndexSet FilterTerms::columnIndexSet(const Dataset &dataset) const
{
    return conditionColumns(dataset, conditions);
}

bool FilterTerms::testRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                          const DateFormatMap &dateFormats, bool caseSensitive) const
{
    return testRowWith(*this, dataset, references, row, dateFormats, caseSensitive, false);
}

bool FilterTerms::rowMatches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                             const DateFormatMap &dateFormats, bool caseSensitive) const
{
    return testRowWith(*this, dataset, references, row, dateFormats, caseSensitive, true);
}

PreparedFilterTerms::PreparedFilterTerms(const FilterTerms &terms, const Dataset &dataset,
                                         const ColumnReferences &references, const DateFormatMap &dateFormats,
                                         bool caseSensitive, bool cached)
    : m_keep(terms.keep)
    , m_matchAny(terms.matchAny)
{
    for (const ColumnCondition &condition : terms.conditions) {
        // Filtering here lets rowPasses treat what is stored as active. If nothing is stored, its
        // loop never runs and the row passes.
        if (isActive(condition))
            m_conditions.emplace_back(condition, dataset, references, dateFormats, caseSensitive, cached);
    }
}

bool PreparedFilterTerms::rowPasses(RowIndex row, const Dataset::RowView &cells)
{
    return rowPassesWith(
        m_keep, m_matchAny, m_conditions, [](const PreparedCondition &) { return true; },
        [row, &cells](PreparedCondition &condition) { return condition.holdsInRow(row, cells); });
}

// Items count from 0 here: 0 keep, 1 matchAny, then one list per condition. The
// parameter value and document forms count their items from 1.
QVariant filterTermsToVariant(const FilterTerms &terms)
{
    QVariantList items {terms.keep, terms.matchAny};
    // The QVariant wrapper makes each condition one nested item; appending the bare list would
    // splice its entries into the outer one.
    for (const ColumnCondition &condition : terms.conditions)
        items.append(QVariant(condition.toVariantList()));
    return items;
}

FilterTerms filterTermsFromVariant(const QVariant &value)
{
    FilterTerms terms;
    // Anything but a list, or a list without both flags, yields the member defaults: keep, match
    // any and no conditions.
    if (value.type() != QVariant::List)
        return terms;
    const QVariantList items = value.toList();
    if (items.size() < 2)
        return terms;
    terms.keep = items.at(0).toBool();
    terms.matchAny = items.at(1).toBool();
    for (int i = 2; i < items.size(); ++i) {
        const QVariantList entries = items.at(i).toList();
        // An item with fewer than three entries, or one that is no list, is skipped while the rest
        // are still read. Entries past the third are ignored.
        if (entries.size() >= 3)
            terms.conditions.append(
                ColumnCondition::fromVariants(entries.at(0), entries.at(1), entries.at(2)));
    }
    return terms;
}
