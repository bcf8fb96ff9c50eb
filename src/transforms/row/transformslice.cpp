/*
 * Finds one continuous range of rows and keeps either that range or everything outside it. execute
 * settles the first row, then the last row, then picks the rows; findRow does the searching for
 * both ends, and its direction decides whether the first or the last match is found. The end is
 * looked for only once a start exists, since its search range depends on that start. One
 * RegexGiveUpWatch is shared by both searches and is consulted before any rows are picked, so an
 * abandoned search does not pass for one without a match.
 */
#include "transforms/row/transformslice.h"

#include "core/columnanalysis.h"
#include "transforms/counttext.h"
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/row/rowcondition.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <cstdlib>
#include <vector>

namespace {

const QString KeepRemoveName = QStringLiteral("Keep_Remove");
const QString FromModeName = QStringLiteral("From_Mode");
const QString FromColumnName = QStringLiteral("From_Column");
const QString FromOperationName = QStringLiteral("From_Operation");
const QString FromValueName = QStringLiteral("From_Value");
const QString FromIncludeFirstName = QStringLiteral("From_Include_First");
const QString ToModeName = QStringLiteral("To_Mode");
const QString ToColumnName = QStringLiteral("To_Column");
const QString ToOperationName = QStringLiteral("To_Operation");
const QString ToValueName = QStringLiteral("To_Value");
const QString ToIncludeLastName = QStringLiteral("To_Include_Last");

// Selection indexes of "From_Mode" and "To_Mode".
enum FromMode { FromStart = 0, FromFirstMatch = 1, FromLastMatch = 2 };
// FromStart and ToEnd need no search: they fall into the default branches of the switches in
// execute and turn off the condition fields in parameterEnabledStates.
enum ToMode { ToEnd = 0, ToNextMatch = 1, ToLastMatch = 2 };

const double FromSearchShare = 0.33;
const double ToSearchShare = 0.34;
const double CopyStart = 0.67;

const QString ValueToolTip = QStringLiteral(
    "The '%1' value to match.\nYou can use column variables. e.g. $(1) to reference the first column "
    "value.\nSee 'Column variables' in the help.");

} // namespace

TransformSlice::TransformSlice()
    : Transform(TransformType::Slice)
{ }

QSet<QString> TransformSlice::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("slices") << QStringLiteral("continuous") << QStringLiteral("section")
          << QStringLiteral("keeps") << QStringLiteral("removes") << QStringLiteral("from")
          << QStringLiteral("to") << QStringLiteral("starts") << QStringLiteral("ends")
          << QStringLiteral("matching") << QStringLiteral("matches");
    return words;
}

void TransformSlice::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();
    const QStringList operators = valueOperatorChoices(true);

    // Sets the tool tip, then remembers, then adds. The two column parameters use the other
    // helper, which leaves out rememberParameter because a column choice belongs to one particular
    // input.
    const auto remembered = [this, remember](Parameter *parameter, const QString &toolTip) {
        parameter->setToolTip(toolTip);
        rememberParameter(remember, parameter);
        addParameter(parameter);
    };
    const auto column = [this, input](const QString &name, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::SingleColumn, name, QStringLiteral("Column"), input);
        parameter->setNoneText(QStringLiteral("<Any>"));
        // A condition may be left without a column, in which case the field shows "<Any>".
        parameter->setColumnRequired(false);
        parameter->setDefaultColumns();
        parameter->setToolTip(toolTip);
        addParameter(parameter);
    };

    remembered(
        new Parameter(ParameterType::Selection, KeepRemoveName, QStringLiteral("Mode"),
                      QStringLiteral("Keep"), QStringList {"Keep", "Remove"}),
        QStringLiteral("Choose to keep only the rows in the slice or remove only the rows in the slice."));

    // The default is the second choice, not the first. It is given as text, so it must stay
    // identical to an entry in the list; the "To" mode below works the same way.
    remembered(new Parameter(ParameterType::Selection, FromModeName, QStringLiteral("From"),
                             QStringLiteral("First row where"),
                             QStringList {"Start", "First row where", "Last row where"}),
               QStringLiteral("Where to start the slice."));
    column(FromColumnName, QStringLiteral("The 'From' column to match."));
    remembered(new Parameter(ParameterType::Selection, FromOperationName, QStringLiteral("Matches"),
                             operators.first(), operators),
               QStringLiteral("The 'From' match operation."));
    remembered(new Parameter(ParameterType::Text, FromValueName, QStringLiteral("Value"), QString()),
               ValueToolTip.arg(QStringLiteral("From")));
    remembered(
        new Parameter(ParameterType::Bool, FromIncludeFirstName, QStringLiteral("include 'From' row"), true),
        QStringLiteral("Check to include the 'From' row in the slice."));

    remembered(new Parameter(ParameterType::Selection, ToModeName, QStringLiteral("To"),
                             QStringLiteral("Last row where"),
                             QStringList {"End", "Next row where", "Last row where"}),
               QStringLiteral("Where to end the slice. Note that the 'From' row and above are ignored for "
                              "matching."));
    column(ToColumnName, QStringLiteral("The 'To' column to match."));
    remembered(new Parameter(ParameterType::Selection, ToOperationName, QStringLiteral("Matches"),
                             operators.first(), operators),
               QStringLiteral("The 'To' match operation."));
    remembered(new Parameter(ParameterType::Text, ToValueName, QStringLiteral("Value"), QString()),
               ValueToolTip.arg(QStringLiteral("To")));
    remembered(
        new Parameter(ParameterType::Bool, ToIncludeLastName, QStringLiteral("include 'To' row"), true),
        QStringLiteral("Check to include the 'To' row in the slice."));

    // A single switch for both conditions; execute passes it to each search.
    remembered(new Parameter(ParameterType::Bool, CaseSensitiveParameterName,
                             QStringLiteral("case sensitive"), true),
               QStringLiteral("Check for case sensitive text matching."));
}

Transform *TransformSlice::clone() const
{
    return cloneParametersInto(new TransformSlice);
}

Dataset TransformSlice::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *keepRemove = parameter(KeepRemoveName);
    const Parameter *fromMode = parameter(FromModeName);
    const Parameter *fromColumn = parameter(FromColumnName);
    const Parameter *fromOperation = parameter(FromOperationName);
    const Parameter *fromValue = parameter(FromValueName);
    const Parameter *fromIncludeFirst = parameter(FromIncludeFirstName);
    const Parameter *toMode = parameter(ToModeName);
    const Parameter *toColumn = parameter(ToColumnName);
    const Parameter *toOperation = parameter(ToOperationName);
    const Parameter *toValue = parameter(ToValueName);
    const Parameter *toIncludeLast = parameter(ToIncludeLastName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (upstream.size() != 1 || !keepRemove || !fromMode || !fromColumn || !fromOperation || !fromValue
        || !fromIncludeFirst || !toMode || !toColumn || !toOperation || !toValue || !toIncludeLast
        || !caseSensitive)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    const bool keep = keepRemove->selectionIndex() == 0;
    const bool sensitive = caseSensitive->boolValue();
    const int rowCount = input.rowCount();
    // Is -1 for an empty input, which is why the searches below run only when there are rows.
    const int lastRow = rowCount - 1;

    // The slice is rows first to last; an empty range means there is no slice.
    int first = -1;
    // -1 stands for "not found" in both variables, the same value that findRow returns.
    int last = -1;
    // Terms are built for both ends whatever the modes are; the modes decide later whether they
    // are checked and searched.
    const FilterTerms fromTerms = singleConditionTerms(*fromColumn, *fromOperation, fromValue->stringValue());
    const FilterTerms toTerms = singleConditionTerms(*toColumn, *toOperation, toValue->stringValue());
    const auto refuses = [&](const FilterTerms &terms, const QString &where) {
        return refusesConditionPatterns(
            terms.conditions, input, [&where](int) { return where; }, m_warningMessages, error);
    };
    // Only a condition that its mode really uses is checked, so a leftover value behind "Start" or
    // "End" can't stop the transform. This happens before any row is tested.
    if ((fromMode->selectionIndex() != FromStart && refuses(fromTerms, QStringLiteral("the 'From' value")))
        || (toMode->selectionIndex() != ToEnd && refuses(toTerms, QStringLiteral("the 'To' value"))))
        return Dataset();
    RegexGiveUpWatch giveUps;
    if (rowCount > 0) {
        switch (fromMode->selectionIndex()) {
        case FromFirstMatch:
            first = findRow(input, fromTerms, sensitive, 0, lastRow, 0.0, FromSearchShare, giveUps);
            break;
        // Swapping the two limits makes findRow walk upwards from the bottom, so the first hit is
        // the last match.
        case FromLastMatch:
            first = findRow(input, fromTerms, sensitive, lastRow, 0, 0.0, FromSearchShare, giveUps);
            break;
        default:
            first = 0;
        }
        // The test for first >= 0 matters: without it, a failed search would move from -1 to 0 and
        // the slice would begin at the top. The switch also applies to "Start", where leaving the
        // row out makes the slice begin at row 1.
        if (first >= 0 && !fromIncludeFirst->boolValue())
            ++first;
        // When the "From" row is the last one and is left out, first equals rowCount. The search
        // for the end is then skipped and last stays -1.
        if (first >= 0 && first < rowCount) {
            switch (toMode->selectionIndex()) {
            case ToNextMatch:
                // The guard is needed because findRow takes its direction from its limits. With
                // first on the last row, first + 1 would lie past the end, and findRow would walk
                // backwards from a row that does not exist.
                last = first + 1 <= lastRow ? findRow(input, toTerms, sensitive, first + 1, lastRow,
                                                      FromSearchShare, ToSearchShare, giveUps)
                                            : -1;
                break;
            case ToLastMatch:
                last = findRow(input, toTerms, sensitive, lastRow, first, FromSearchShare, ToSearchShare,
                               giveUps);
                break;
            default:
                last = lastRow;
            }
            // Leaving out the "To" row can empty the range: if first and last are both 4, last
            // becomes 3 and hasSlice is false.
            if (last >= 0 && !toIncludeLast->boolValue())
                --last;
        }
    }
    // A search that gave up returns -1, just like one without a match. Without this check,
    // "Remove" would return all rows as if nothing had matched.
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();
    // The single test for a usable range. It covers a start or end that was not found, a start
    // pushed past the last row, and an end that lies before the start.
    const bool hasSlice = first >= 0 && first < rowCount && last >= 0 && last < rowCount && last >= first;

    // The kept rows are picked: they keep sharing their cells with the input.
    Dataset result = input;
    result.mutableMarks().clearDrilldown();
    result.mutableMarks().clearVerification();
    if (!hasSlice) {
        // Without a slice, "Keep" has nothing to keep and empties the result, while "Remove" has
        // nothing to remove and leaves all rows in place.
        if (keep)
            result.setRowCount(0);
    } else {
        std::vector<int> kept;
        // The same count that the loop produces, so the list never has to grow. With 10 rows and a
        // slice from 3 to 5, "Keep" picks 3 rows and "Remove" picks 7.
        kept.reserve(size_t(keep ? last - first + 1 : rowCount - (last - first + 1)));
        const ProgressStep copying(rowCount, CopyStart, 1.0);
        for (int r = 0; r < rowCount; ++r) {
            emitProgress(copying, r);
            if ((first <= r && r <= last) == keep)
                kept.push_back(r);
        }
        result.selectRows(kept);
    }
    m_resultText = rowsRemovedText(rowCount - result.rowCount());
    return result;
}

// Tests the rows from first to last, both included, and returns the first that passes, or -1. Both
// limits must be valid row indexes. If last is smaller than first the walk goes upwards: 9 and 3
// give a step of -1 and a span of 6, so rows 9 down to 3 are tested. Equal limits test that one
// row.
int TransformSlice::findRow(const Dataset &input, const FilterTerms &terms, bool caseSensitive, int first,
                            int last, double progressBase, double progressShare, RegexGiveUpWatch &giveUps)
{
    const ColumnReferences references = headerIndexHash(input);
    // Date formats are detected from the whole input, not just the searched rows, so both searches
    // read a column in the same way.
    const DateFormatMap dateFormats = detectDateFormats(input, terms.columnIndexSet(input));
    const int step = last >= first ? 1 : -1;
    const int span = std::abs(last - first);
    const ProgressStep testing(span, progressBase, progressBase + progressShare);
    // Prepared once for the search, not once per row.
    PreparedFilterTerms test(terms, input, references, dateFormats, caseSensitive, false);
    for (int distance = 0; distance <= span; ++distance) {
        emitProgress(testing, distance);
        const int r = first + step * distance;
        // The watch has to know the row before it is tested, so that a give-up can be tied to that
        // row.
        giveUps.setRow(r);
        if (test.rowPasses(RowIndex(r), input.rowTexts(RowIndex(r))))
            return r;
        // Asked only after a row fails: a row that passes ends the search first. Going on after a
        // give-up would be pointless, as execute discards the result anyway.
        if (giveUps.gaveUp())
            break;
    }
    return -1;
}

QString TransformSlice::description() const
{
    return QStringLiteral("Keep or remove a continuous section of rows.");
}

QList<QPair<QString, bool>> TransformSlice::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    const Parameter *fromMode = parameter(FromModeName);
    const Parameter *fromOperation = parameter(FromOperationName);
    if (fromMode && fromOperation) {
        const bool used = fromMode->selectionIndex() != FromStart;
        states.append({FromColumnName, used});
        states.append({FromOperationName, used});
        // The value field needs more than an active mode: conditionValueEnabled also looks at the
        // chosen operation.
        states.append({FromValueName, conditionValueEnabled(used, *fromOperation)});
    }
    const Parameter *toMode = parameter(ToModeName);
    const Parameter *toOperation = parameter(ToOperationName);
    if (toMode && toOperation) {
        const bool used = toMode->selectionIndex() != ToEnd;
        states.append({ToColumnName, used});
        states.append({ToOperationName, used});
        states.append({ToValueName, conditionValueEnabled(used, *toOperation)});
    }
    return states;
}
