/*
 * Finds rows that repeat in the chosen columns and removes them, keeps only them, or adds columns
 * of information about them. The comparing is done by findDuplicates; the code here defines the
 * options, turns their values into its arguments and words the outcome. Choices travel as list
 * positions, so the order in which they are defined decides what execute and
 * parameterEnabledStates make of them.
 */
#include "transforms/row/transformdedupe.h"

#include "core/enums.h"
#include "transforms/counttext.h"
#include "transforms/paircomparisons.h"
#include "transforms/parameter.h"
#include "transforms/row/duplicatematcher.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

// The same constants create the parameters, look them up and are handed out by the name methods at
// the end, which keeps all three in step.
const QString MatchTypeName = QStringLiteral("Match_Type");
const QString FuzzinessName = QStringLiteral("Fuzziness");
const QString IgnoreSpacesName = QStringLiteral("Ignore_Spaces");
const QString IgnorePunctuationName = QStringLiteral("Ignore_Punctuation");
const QString DedupeModeName = QStringLiteral("Dedupe_Mode");

} // namespace

TransformDedupe::TransformDedupe()
    : Transform(TransformType::Dedupe)
{ }

QSet<QString> TransformDedupe::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("dupe") << QStringLiteral("distinct") << QStringLiteral("fuzzy")
          << QStringLiteral("same") << QStringLiteral("duplicates") << QStringLiteral("removes")
          << QStringLiteral("unique") << QStringLiteral("deduplication") << QStringLiteral("dedupes");
    return words;
}

void TransformDedupe::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    // The columns are added directly, without the rememberParameter step that the other options go
    // through below.
    addParameter(
        new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input));

    // Position 0 is read as exact matching in execute and in parameterEnabledStates, so Exact has
    // to stay first.
    auto *matchType = new Parameter(ParameterType::Selection, MatchTypeName, QStringLiteral("Matching"),
                                    QStringLiteral("Exact"),
                                    QStringList {QStringLiteral("Exact"), QStringLiteral("Fuzzy")});
    matchType->setToolTip(QStringLiteral("Match type. Fuzzy matching allows matching of rows that are close, "
                                         "but not identical.\nFuzzy matching is slower."));

    // The range ends at 99 because 100 is the threshold execute passes for exact matching.
    auto *fuzziness = new Parameter(ParameterType::Int, FuzzinessName, QStringLiteral("Closeness"), 80);
    fuzziness->setMinimumInt(40);
    fuzziness->setMaximumInt(99);
    fuzziness->setSpinBoxText(QStringLiteral("%"));
    fuzziness->setToolTip(
        QStringLiteral("How close the match has to be as a percentage to be considered a duplicate.\n"
                       "E.g. setting it to 80 means text in checked columns must be at least 80% the same."));

    // execute casts the chosen position to DuplicateAction, so duplicateActionOrder must list the
    // actions by their enum values. The tool tip also needs at least three of them, with removal
    // first, then its inverse, then the added information.
    QStringList modes;
    for (const DuplicateAction action : duplicateActionOrder())
        modes.append(duplicateActionName(action));
    auto *mode = new Parameter(ParameterType::Selection, DedupeModeName, QStringLiteral("Mode"),
                               modes.first(), modes);
    mode->setToolTip(QStringLiteral("%1: Removes all duplicate rows.\n%2: Keeps only the duplicate rows (the "
                                    "inverse of '%1').\n%3: Adds extra columns with information about "
                                    "duplicates. Reorders rows, but does not remove them.")
                         .arg(modes.at(0), modes.at(1), modes.at(2)));

    // The options are added in the order of this list.
    const QList<Parameter *> remembered {
        matchType,
        fuzziness,
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Check for case sensitive matching.")),
        boolParameter(IgnoreSpacesName, QStringLiteral("ignore whitespace"), false,
                      QStringLiteral("Check to ignore whitespace when matching.")),
        boolParameter(IgnorePunctuationName, QStringLiteral("ignore punctuation"), false,
                      QStringLiteral("Check to ignore punctuation when matching.")),
        mode,
        drilldownParameter()};
    for (Parameter *option : remembered) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformDedupe::clone() const
{
    return cloneParametersInto(new TransformDedupe);
}

// Never sets error: a missing parameter or a wrong number of inputs gives an empty dataset
// instead.
Dataset TransformDedupe::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *matchType = parameter(MatchTypeName);
    const Parameter *fuzziness = parameter(FuzzinessName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *ignoreSpaces = parameter(IgnoreSpacesName);
    const Parameter *ignorePunctuation = parameter(IgnorePunctuationName);
    const Parameter *mode = parameter(DedupeModeName);
    const Parameter *drilldown = parameter(DrilldownParameterName);
    if (upstream.size() != 1 || !columns || !matchType || !fuzziness || !caseSensitive || !ignoreSpaces
        || !ignorePunctuation || !mode || !drilldown)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    const auto action = DuplicateAction(mode->selectionIndex());
    const QList<int> chosen = columns->columnsValue(true);
    Dataset result;
    // With no column chosen there is nothing to compare, so all rows stay. The information columns
    // are still added in that mode, and drilldown marks that came along with the copied input are
    // cleared.
    if (chosen.isEmpty()) {
        result = input;
        if (action == DuplicateAction::AddDuplicateInformation)
            addDuplicateInfoColumns(result);
        result.mutableMarks().clearDrilldown();
    } else {
        // Exact matching ignores whatever Closeness holds and asks for 100; a fuzzy match at the
        // default setting passes 80.
        const int threshold = matchType->selectionIndex() == 0 ? 100 : fuzziness->intValue();
        int nonDupesFound = 0;
        int dupesFound = 0;
        // Filled by findDuplicates through the pointer and used after it for the message about the
        // number of comparisons.
        qint64 comparisons = 0;
        // No stop flag: a stop request of the duplicate explorer must not cut a transform run short.
        result = findDuplicates(
            nullptr, input, chosen, caseSensitive->boolValue(), ignoreSpaces->boolValue(),
            ignorePunctuation->boolValue(), threshold, action, drilldown->boolValue(), nonDupesFound,
            dupesFound, nullptr, [this](double fraction) { emitProgress(fraction); }, &comparisons, this);
        // An empty text means there is nothing to tell. Otherwise it joins the information
        // messages, not the warnings.
        const QString warning = PairComparisons::countWarning(comparisons);
        if (!warning.isEmpty())
            m_infoMessages.append(warning);
    }

    // This mode reorders rows without removing any, so a count of removed rows would say nothing.
    if (action == DuplicateAction::AddDuplicateInformation) {
        m_resultText = QStringLiteral("Duplicate information added");
    } else {
        // Works for both remaining modes, as it only compares row counts: 100 rows in and 90 out
        // are 10 removed, whether those were the duplicates or the rows without one.
        m_resultText = rowsRemovedText(input.rowCount() - result.rowCount());
    }
    return result;
}

QString TransformDedupe::description() const
{
    return QStringLiteral("Remove duplicate rows by matching values in all the selected columns.");
}

// This and the methods after it give callers the names to look parameters up by, since the
// constants are visible only inside this source.
QString TransformDedupe::caseSensitiveParameterName() const
{
    return CaseSensitiveParameterName;
}

QString TransformDedupe::columnsParameterName() const
{
    return ColumnsParameterName;
}

QString TransformDedupe::matchTypeParameterName() const
{
    return MatchTypeName;
}

QString TransformDedupe::ignoreSpacesParameterName() const
{
    return IgnoreSpacesName;
}

QString TransformDedupe::ignorePunctuationParameterName() const
{
    return IgnorePunctuationName;
}

QString TransformDedupe::fuzzinessParameterName() const
{
    return FuzzinessName;
}

QString TransformDedupe::dedupeModeParameterName() const
{
    return DedupeModeName;
}

// Closeness matters only to fuzzy matching. Drilldown is offered only for exact matching in the
// first mode, the one that removes duplicates. If one of the parameters checked here is missing,
// no states are given at all.
QList<QPair<QString, bool>> TransformDedupe::parameterEnabledStates() const
{
    const Parameter *matchType = parameter(MatchTypeName);
    const Parameter *mode = parameter(DedupeModeName);
    if (!matchType || !parameter(FuzzinessName) || !mode)
        return {};
    const bool exact = matchType->selectionIndex() == 0;
    return {{FuzzinessName, !exact}, {DrilldownParameterName, exact && mode->selectionIndex() == 0}};
}
