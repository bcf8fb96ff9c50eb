#include "filterterms.h"

#include "core/dataset.h"

namespace {

bool isActive(const ColumnCondition &condition)
{
    return !condition.operand.isEmpty() || operatorComparesWhole(condition.op);
}

bool testRowWith(const FilterTerms &terms, const Dataset &dataset, const ColumnReferences &references,
                 RowIndex row, const DateFormatMap &dateFormats, bool caseSensitive, bool cached)
{
    bool anyActive = false;
    bool result = false;
    for (const ColumnCondition &condition : terms.conditions) {
        if (!isActive(condition))
            continue;
        anyActive = true;
        result = condition.holdsInRow(dataset, references, row, dateFormats, caseSensitive, cached);
        if (result == terms.matchAny)
            break;
    }
    if (!anyActive)
        return true;
    return terms.keep ? result : !result;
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

// Items count from 0 here: 0 keep, 1 matchAny, then one list per condition. The
// parameter value and document forms count their items from 1.
QVariant filterTermsToVariant(const FilterTerms &terms)
{
    QVariantList items {terms.keep, terms.matchAny};
    for (const ColumnCondition &condition : terms.conditions)
        items.append(QVariant(condition.toVariantList()));
    return items;
}

FilterTerms filterTermsFromVariant(const QVariant &value)
{
    FilterTerms terms;
    if (value.type() != QVariant::List)
        return terms;
    const QVariantList items = value.toList();
    if (items.size() < 2)
        return terms;
    terms.keep = items.at(0).toBool();
    terms.matchAny = items.at(1).toBool();
    for (int i = 2; i < items.size(); ++i) {
        const QVariantList entries = items.at(i).toList();
        if (entries.size() >= 3)
            terms.conditions.append(
                ColumnCondition::fromVariants(entries.at(0), entries.at(1), entries.at(2)));
    }
    return terms;
}
