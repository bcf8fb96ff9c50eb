#pragma once

#include "transforms/valuetests.h"

#include <QList>
#include <QVariant>

#include <vector>

// The value of a filter-columns parameter: conditions on columns, whether all or
// any of them must hold, and whether the matching rows are kept or removed.
struct FilterTerms
{
    bool keep = true; // false: the matching rows are removed
    bool matchAny = true; // false: every condition must hold
    QList<ColumnCondition> conditions;

    // Keep, match any and one condition on any column: Contains with no operand.
    static FilterTerms defaultValue();
    static FilterTerms defaultTerms() { return defaultValue(); }
    bool isDefault() const;

    bool &keepMatches() { return keep; }
    bool keepMatches() const { return keep; }

    friend bool operator==(const FilterTerms &a, const FilterTerms &b)
    {
        return a.keep == b.keep && a.matchAny == b.matchAny && a.conditions == b.conditions;
    }
    friend bool operator!=(const FilterTerms &a, const FilterTerms &b) { return !(a == b); }

    // The columns the conditions look at, for detecting their date formats.
    ColumnIndexSet columnIndexSet(const Dataset &dataset) const;
    ColumnIndexSet referencedColumns(const Dataset &dataset) const { return columnIndexSet(dataset); }

    // Whether row passes. Conditions with an empty operand are skipped unless their
    // operator compares the whole value; with none left every row passes, removing
    // included.
    bool testRow(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                 const DateFormatMap &dateFormats, bool caseSensitive) const;
    // The same answers through the parse caches; the caller calls clearValueCaches
    // after its loop.
    bool rowMatches(const Dataset &dataset, const ColumnReferences &references, RowIndex row,
                    const DateFormatMap &dateFormats, bool caseSensitive) const;
};

// Terms made ready for testing the rows of one table in a loop, with the answers of testRow, or
// of rowMatches with cached: each active condition is prepared once (PreparedCondition, whose
// lifetime rules hold here too).
class PreparedFilterTerms
{
public:
    PreparedFilterTerms(const FilterTerms &terms, const Dataset &dataset, const ColumnReferences &references,
                        const DateFormatMap &dateFormats, bool caseSensitive, bool cached);

    // cells: the row as rowTexts of the table gives it.
    bool rowPasses(RowIndex row, const Dataset::RowView &cells);

private:
    bool m_keep;
    bool m_matchAny;
    std::vector<PreparedCondition> m_conditions;
};

// [keep, matchAny, [column, operator, operand], ...]. Unlike the parameter value
// lists, which count items from 1, these items count from 0.
QVariant filterTermsToVariant(const FilterTerms &terms);
FilterTerms filterTermsFromVariant(const QVariant &value);
