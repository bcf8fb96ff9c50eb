/*
 * Narrows a table to the rows that pass a set of conditions by listing row positions rather than
 * copying rows. execute() looks up the parameters that defineParameters() added, refuses unusable
 * patterns, and hands the input on unchanged when filtering is disabled or the terms are the
 * default ones. Otherwise filterRows() tests the rows in ranges, each with its own prepared tests,
 * and joins the kept positions into one list that selects the result's rows. Messages collect in
 * m_warningMessages, and a failure is signalled through *error together with an empty table.
 */
#include "transforms/row/transformfilter.h"

#include "core/columnanalysis.h"
#include "transforms/counttext.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

namespace {

// Parameters are added and looked up under these names. A lookup that finds nothing makes
// execute() return an empty table.
const QString ColumnsName = QStringLiteral("Columns");
const QString CaseSensitiveName = QStringLiteral("Case_Sensitive");
const QString DisableName = QStringLiteral("Disable");

// The row tests fill the process-wide parse caches; they are emptied when the run ends, also
// when a memory stop unwinds through it.
struct ParseCacheScope
{
    // Declaring a copy constructor suppresses the implicit default one, so it is requested here.
    // Copies are ruled out because the destructor of a copy would empty the caches in the middle
    // of a run.
    ParseCacheScope() = default;
    ParseCacheScope(const ParseCacheScope &) = delete;
    ParseCacheScope &operator=(const ParseCacheScope &) = delete;
    ~ParseCacheScope() { clearValueCaches(); }
};

} // namespace

TransformFilter::TransformFilter()
    : Transform(TransformType::Filter)
{ }

QSet<QString> TransformFilter::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("filters") << QStringLiteral("filtering") << QStringLiteral("matching")
          << QStringLiteral("matches") << QStringLiteral("keeps") << QStringLiteral("removes")
          << QStringLiteral("all") << QStringLiteral("any") << QStringLiteral("regular")
          << QStringLiteral("regex") << QStringLiteral("grep") << QStringLiteral("selects");
    return words;
}

void TransformFilter::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::FilterColumns, ColumnsName, QStringLiteral("Filtering"), input);
    // execute() lets every row through for the default terms, so a newly added filter removes
    // nothing until it is edited.
    columns->setValue(filterTermsToVariant(FilterTerms::defaultTerms()));
    addParameter(columns);

    auto *caseSensitive
        = new Parameter(ParameterType::Bool, CaseSensitiveName, QStringLiteral("case sensitive"), true);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    // Unlike the case setting, this one is not passed to rememberParameter(), so it is set up
    // unchecked whatever `remember` says.
    auto *disable
        = new Parameter(ParameterType::Bool, DisableName, QStringLiteral("disable filtering"), false);
    disable->setHighlightWhenChecked(true);
    disable->setToolTip(
        QStringLiteral("Check to disable filtering (which means that transform does nothing)."));
    addParameter(disable);
}

Transform *TransformFilter::clone() const
{
    return cloneParametersInto(new TransformFilter);
}

Dataset TransformFilter::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *columns = parameter(ColumnsName);
    const Parameter *caseSensitive = parameter(CaseSensitiveName);
    const Parameter *disable = parameter(DisableName);
    if (upstream.size() != 1 || !columns || !caseSensitive || !disable)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result;
    if (disable->boolValue()) {
        m_warningMessages.append(QStringLiteral("Filtering is disabled"));
        result = input;
    } else {
        const FilterTerms terms = columns->filterTermsValue();
        // Patterns are checked before any row is read. The callback gets a zero-based index, so
        // index 0 is reported as "term 1".
        if (refusesConditionPatterns(
                terms.conditions, input, [](int i) { return QStringLiteral("term %1").arg(i + 1); },
                m_warningMessages, error))
            return Dataset();
        result = terms.isDefault() ? input : filterRows(input, terms, caseSensitive->boolValue(), error);
        if (*error)
            return Dataset();
    }
    // With 10 rows in and 7 kept the text is made for 3 removed rows; a disabled filter arrives
    // here with 0.
    m_resultText = rowsRemovedText(input.rowCount() - result.rowCount());
    return result;
}

Dataset TransformFilter::filterRows(const Dataset &input, const FilterTerms &terms, bool caseSensitive,
                                    bool *error)
{
    // Declared first and therefore destroyed last, after the pass below has gone.
    const ParseCacheScope caches;
    // The result keeps the input's cells and lists the rows that pass, so a run allocates nothing
    // per row. Annotations of the input's row positions do not carry over.
    Dataset result = input;
    result.mutableMarks().clearDrilldown();
    result.mutableMarks().clearVerification();

    const int rowCount = input.rowCount();
    if (rowCount == 0)
        return result;
    // The header lookup, the date formats and the row walk must all use the pass's table, because
    // the tests are prepared against it.
    RowRangePass pass(*this, input);
    const Dataset &reads = pass.table();
    const ColumnReferences references = headerIndexHash(reads);
    const DateFormatMap dateFormats = detectDateFormats(reads, terms.referencedColumns(reads));
    // rowPasses fills caches of its own, so each range has its tests.
    struct FilterRange
    {
        PreparedFilterTerms test;
        std::vector<int> kept;
    };
    std::vector<int> kept;
    RegexGiveUpWatch giveUps;
    pass.relayGiveUps(&giveUps);
    pass.run(
        [&](int first, int end) {
            FilterRange range {
                PreparedFilterTerms(terms, reads, references, dateFormats, caseSensitive, true), {}};
            // Taken here, so that the threads of the pool keep no memory of their own for it.
            range.kept.reserve(size_t(end - first));
            return range;
        },
        [&reads](FilterRange &range, int first, int end, const RowRangePass::RowProgress &progress) {
            // The walk starts at the range's first row and moves on with each next(), so next()
            // must be called exactly once per iteration to stay in step with r.
            Dataset::RowWalk rows(reads, RowIndex(first));
            for (int r = first; r < end && progress.atRow(r); ++r) {
                if (range.test.rowPasses(RowIndex(r), rows.next()))
                    range.kept.push_back(r);
            }
        },
        [&](FilterRange &range) {
            // The first kept rows are moved instead of copied. Ranges keeping {0, 2} and {5} give
            // {0, 2, 5}; input order is preserved because ranges are appended from first to last.
            if (kept.empty())
                kept = std::move(range.kept);
            else
                kept.insert(kept.end(), range.kept.cbegin(), range.kept.cend());
            return true;
        });
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();
    // When every row passed, the copy of the input is already the answer and no selection is
    // needed.
    if (int(kept.size()) != rowCount)
        result.selectRows(kept);
    return result;
}

QString TransformFilter::description() const
{
    return QStringLiteral("Filter rows by text, date or numeric values in selected columns.");
}

QList<QPair<QString, bool>> TransformFilter::parameterEnabledStates() const
{
    // Disable itself is not in the list, since it must stay available to switch filtering back on.
    const Parameter *disable = parameter(DisableName);
    if (!disable || !parameter(ColumnsName))
        return {};
    const bool enabled = !disable->boolValue();
    return {{ColumnsName, enabled}, {CaseSensitiveName, enabled}};
}
