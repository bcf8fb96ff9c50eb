/*
 * Fills a new column by testing each row against a list of IF and ELSE IF branches. execute checks
 * the patterns of the conditions first, then works out what is the same for the whole table (date
 * formats, column references, which values hold references), and then runs a pass in which each
 * range of rows prepares its own tests. The first branch that holds supplies the text, with column
 * references replaced where it may have them. Flags set per row during the pass are counted
 * afterwards for the result text.
 */
#include "transforms/column/transformif.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <algorithm>

namespace {

const QString IfName = QStringLiteral("If");

} // namespace

TransformIf::TransformIf()
    : Transform(TransformType::If)
{ }

QSet<QString> TransformIf::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("if") << QStringLiteral("then") << QStringLiteral("else")
          << QStringLiteral("conditional") << QStringLiteral("branch") << QStringLiteral("and")
          << QStringLiteral("or") << QStringLiteral("equals") << QStringLiteral("less")
          << QStringLiteral("greater") << QStringLiteral("than") << QStringLiteral("not")
          << QStringLiteral("regular") << QStringLiteral("regex");
    return words;
}

void TransformIf::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *name = new Parameter(ParameterType::Text, NewNameParameterName, QStringLiteral("New column name"),
                               displayName());
    name->setToolTip(QStringLiteral("The name for the new column."));
    addParameter(name);

    addParameter(new Parameter(ParameterType::IfConditions, IfName, QStringLiteral("If"), input));

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformIf::clone() const
{
    return cloneParametersInto(new TransformIf);
}

Dataset TransformIf::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const Parameter *name = parameter(NewNameParameterName);
    const Parameter *ifParameter = parameter(IfName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    // Without its parameters the transform hands the input on unchanged, while a wrong number of
    // inputs gives an empty dataset.
    if (!name || !ifParameter || !caseSensitive)
        return result;

    // Appended and named before the conditions are looked at, so the new column is there even when
    // they are still at their default and execute returns early.
    result.appendColumn();
    const ColumnIndex target = result.lastColumn();
    if (!name->stringValue().isEmpty())
        result.setColumnName(target, name->stringValue());
    const IfConditions conditions = ifParameter->ifConditionsValue();
    if (conditions.isDefault()) {
        m_resultText = QStringLiteral("THEN and ELSE empty");
        return result;
    }
    // Patterns are checked before any row is read, so a refusal costs no pass. The place names the
    // condition for the message: b = 0 and i = 1 give "condition 2 of IF", b = 2 and i = 0 give
    // "condition 1 of ELSE IF 2".
    for (int b = 0; b < conditions.branches.size(); ++b) {
        const auto place = [b](int i) {
            return QStringLiteral("condition %1 of %2")
                .arg(i + 1)
                .arg(b == 0 ? QStringLiteral("IF") : QStringLiteral("ELSE IF %1").arg(b));
        };
        if (refusesConditionPatterns(conditions.branches.at(b).conditions, input, place, m_warningMessages,
                                     error))
            return Dataset();
    }

    // Detected once from the input, so every range of rows reads dates by the same formats.
    const DateFormatMap dateFormats = detectDateFormats(input, conditions.columnIndexSet(input));
    const ColumnReferences references = headerIndexHash(input);
    const bool sensitive = caseSensitive->boolValue();
    const int rowCount = input.rowCount();
    // Each branch's conditions prepared once for each range of rows (once for one pass); none is
    // skipped, and a branch without conditions never holds. Rows are worked out in ranges on
    // threads for a large table, and the column written whole at the end, beside the blocks of a
    // table still in them.
    ColumnWritePass pass(*this, input, true);
    const Dataset &reads = pass.table();
    // A value without references is the same text in every row: cells view it rather than each
    // taking a copy, which the threads would count on one word of memory.
    struct RangeState
    {
        // One list per branch, at the branch's own index, even if it is empty. The index is also
        // used to find the branch's value and its entry in branchRefers, so dropping a branch here
        // would shift them apart.
        std::vector<std::vector<PreparedCondition>> branchTests;
        // Holds the text that the returned view points into, since a local string would be gone
        // before the view is read. The next substitution in the same range overwrites it.
        QString substituted;
    };
    std::vector<char> branchRefers;
    for (const IfBranch &branch : conditions.branches)
        branchRefers.push_back(mayHoldColumnReferences(branch.value));
    const bool elseRefers = mayHoldColumnReferences(conditions.elseValue);
    const auto prepare = [&] {
        RangeState state;
        for (const IfBranch &branch : conditions.branches) {
            std::vector<PreparedCondition> tests;
            for (const ColumnCondition &condition : branch.conditions)
                tests.emplace_back(condition, reads, references, dateFormats, sensitive, false);
            state.branchTests.push_back(std::move(tests));
        }
        return state;
    };
    // One char per row rather than vector<bool>, whose packed bits would make threads working on
    // neighbouring rows write to the same memory.
    std::vector<char> matchedRows(static_cast<size_t>(rowCount), 0);
    RegexGiveUpWatch giveUps;
    pass.writeWith(
        result, target, prepare,
        [&](RangeState &state, const Dataset::RowView &cells, int r) {
            const RowIndex row(r);
            const QString *value = &conditions.elseValue;
            bool valueRefers = elseRefers;
            for (size_t b = 0; b < state.branchTests.size(); ++b) {
                std::vector<PreparedCondition> &tests = state.branchTests[b];
                // std::all_of is true for an empty list, so without this skip a branch with no
                // conditions would take every row that reached it.
                if (tests.empty())
                    continue;
                const bool holds = std::all_of(tests.begin(), tests.end(), [&](PreparedCondition &test) {
                    return test.holdsInRow(row, cells);
                });
                if (holds) {
                    value = &conditions.branches.at(int(b)).value;
                    valueRefers = branchRefers[b];
                    break;
                }
            }
            // Compares addresses, not texts: a row taken by a branch counts as a match even if
            // that branch's text equals the ELSE text.
            if (value != &conditions.elseValue)
                matchedRows[size_t(r)] = 1;
            if (!valueRefers)
                return QStringView(*value);
            state.substituted = substituteColumnReferences(reads, references, row, *value);
            return QStringView(state.substituted);
        },
        -1, &giveUps);
    // Asked only after the pass, because the watch is handed to it and the conditions are tested
    // there. A refusal discards the column just written.
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();
    // Rows still at 0 fell through to ELSE. With 10 rows of which 3 are flagged, the text reports
    // 3 matches and 7 for ELSE.
    const int elseCount = int(std::count(matchedRows.cbegin(), matchedRows.cend(), char(0)));
    m_resultText = QStringLiteral("%1 match(es) IF/ELSE IF, %2 match(es) ELSE")
                       .arg(formatInteger(rowCount - elseCount, true), formatInteger(elseCount, true));
    return result;
}

QString TransformIf::description() const
{
    return QStringLiteral("Create a new column with values conditional on other columns.");
}
