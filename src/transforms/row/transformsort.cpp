/*
 * Sorts the input's rows by a list of column levels and can add a rank column beside them.
 * defineParameters builds the options; execute looks them up by name, turns the chosen columns
 * into signed column numbers with sortLevels and hands a copy of the input to sortRows, which
 * works on that copy in place. Messages and the result text are left in members next to the
 * returned dataset. The parameters have to exist before execute runs, through defineParameters or
 * clone, or it returns an empty dataset.
 */
#include "transforms/row/transformsort.h"

#include "core/enums.h"
#include "core/rowsort.h"
#include "services/settings.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

// These names are lookup keys shared by defineParameters, execute and parameterEnabledStates. A
// parameter added under another name is not found, and execute then gives up with an empty
// dataset.
const QString ColumnsName = QStringLiteral("Columns");
const QString RankAddName = QStringLiteral("Rank_Add");
const QString RankTypesName = QStringLiteral("Rank_Types");
const QString RankByName = QStringLiteral("Rank_By");
const QString IntelligentSortName = QStringLiteral("Intelligent_Sort");
const QString LocaleAwareSortName = QStringLiteral("Locale_Aware_Sort");
const QString CaseSensitiveName = QStringLiteral("Case_Sensitive");

// Walks rankMethodOrder, as the selection list in defineParameters does, so the tooltip explains
// the rank types in the order in which they are listed.
QString rankTypesToolTip()
{
    QString toolTip = QStringLiteral("Rank type:\n");
    for (const RankMethod method : rankMethodOrder())
        toolTip += QStringLiteral("%1: %2\n").arg(rankMethodName(method), rankMethodDescription(method));
    return toolTip + QStringLiteral("Click the ? button for details.");
}

// Signed 1-based column numbers of the input, in order of precedence; levels whose column the
// input no longer has are left out.
QList<int> sortLevels(const Dataset &input, const QList<SortColumnsItem> &items)
{
    QList<int> levels;
    for (const SortColumnsItem &item : items) {
        const ColumnIndex column = input.columnIndex(item.column);
        // Skipping a lost column moves the later levels up: of three levels whose second column is
        // gone, the third becomes the second.
        if (!column.isValid() || column.value() >= input.columnCount())
            continue;
        // The sign carries the direction, which is why numbers start at 1: zero has no sign.
        // Column 0 descending becomes -1, column 2 ascending becomes 3.
        const int number = column.value() + 1;
        levels.append(item.ascending ? number : -number);
    }
    return levels;
}

} // namespace

TransformSort::TransformSort()
    : Transform(TransformType::Sort)
{ }

QSet<QString> TransformSort::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("sorts") << QStringLiteral("sorting") << QStringLiteral("levels")
          << QStringLiteral("ordering") << QStringLiteral("ascending") << QStringLiteral("arrange")
          << QStringLiteral("descending") << QStringLiteral("rankings") << QStringLiteral("dense")
          << QStringLiteral("cumulative");
    return words;
}

void TransformSort::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // Without an upstream node the column parameters are still created, with a null input.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addParameter(new Parameter(ParameterType::SortColumns, ColumnsName, QStringLiteral("Sorting"), input));

    Parameter *rankAdd
        = boolParameter(RankAddName, QStringLiteral("add rank"), false, QStringLiteral("Add a rank column."));
    rememberParameter(remember, rankAdd);
    addParameter(rankAdd);

    QStringList rankNames;
    for (const RankMethod method : rankMethodOrder())
        rankNames.append(rankMethodName(method));
    auto *rankTypes = new Parameter(ParameterType::Selection, RankTypesName, QStringLiteral("Rank type"),
                                    rankMethodName(RankMethod::Minimum), rankNames);
    rankTypes->setToolTip(rankTypesToolTip());
    rememberParameter(remember, rankTypes);
    addParameter(rankTypes);

    // Like the sort columns, this column choice is not passed to rememberParameter; the options
    // that don't name a column are.
    auto *rankBy = new Parameter(ParameterType::SingleColumn, RankByName, QStringLiteral("Rank by"), input);
    rankBy->setColumnRequired(false);
    rankBy->setToolTip(QStringLiteral("Rank separately for each distinct value in this column.\n"
                                      "Leave as %1 if you only want a single ranking.")
                           .arg(rankBy->noneText()));
    addParameter(rankBy);

    const QList<Parameter *> options {
        boolParameter(IntelligentSortName, QStringLiteral("intelligent sort"), true,
                      QStringLiteral("Check to sort dates as dates and numbers as numbers (slower).\n"
                                     "If unchecked, everything is sorted alphabetically as text.")),
        boolParameter(
            LocaleAwareSortName, QStringLiteral("locale aware"), false,
            QStringLiteral("Check to sort text based on the locale set in 'Preferences' (slower).")),
        boolParameter(CaseSensitiveName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Ignore case if unchecked."))};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformSort::clone() const
{
    return cloneParametersInto(new TransformSort);
}

Dataset TransformSort::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *columns = parameter(ColumnsName);
    const Parameter *rankAdd = parameter(RankAddName);
    const Parameter *rankTypes = parameter(RankTypesName);
    const Parameter *rankBy = parameter(RankByName);
    const Parameter *intelligent = parameter(IntelligentSortName);
    const Parameter *localeAware = parameter(LocaleAwareSortName);
    const Parameter *caseSensitive = parameter(CaseSensitiveName);
    // A missing parameter or a wrong number of inputs gives an empty dataset; the error flag is
    // not set.
    if (upstream.size() != 1 || !columns || !rankAdd || !rankTypes || !rankBy || !intelligent || !localeAware
        || !caseSensitive)
        return Dataset();

    // The input stays a reference to the upstream data and is not modified; the copy is what gets
    // sorted, and the two are compared at the end.
    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const QList<int> levels = sortLevels(input, columns->sortColumnsValue());
    const bool addRank = rankAdd->boolValue();
    // The rank column has to be there before sortRows is told to rank. The levels were taken from
    // the input, so the extra last column does not shift their numbers.
    if (addRank) {
        result.appendColumn();
        result.setColumnName(result.lastColumn(), QStringLiteral("Rank"));
    }
    // With no usable level left, sortRows is not called and the rows keep their order.
    if (!levels.isEmpty()) {
        QString log;
        // The rank type arrives as a position in the list filled from rankMethodOrder and is
        // converted to a RankMethod by number, so that order and the enum's values have to agree.
        sortRows(result, levels, appSettings()->dateFormatList(), addRank,
                 fromInt<RankMethod>(rankTypes->selectionIndex()), rankBy->columnIndexValue(),
                 localeAware->boolValue(), caseSensitive->boolValue(), intelligent->boolValue(), &log);
        if (!log.isEmpty())
            m_infoMessages.append(log);
    }
    // Whole datasets are compared, so a sort that leaves the copy equal to the input is reported
    // as no change.
    m_resultText = result == input ? QStringLiteral("No changes") : QStringLiteral("Sorted");
    return result;
}

QString TransformSort::description() const
{
    return QStringLiteral("Sort rows by text, numeric and date values in the selected column(s).");
}

QList<QPair<QString, bool>> TransformSort::parameterEnabledStates() const
{
    // The two rank options follow the add rank box. Case sensitivity can be chosen just while
    // locale aware sorting is off.
    QList<QPair<QString, bool>> states;
    if (const Parameter *rankAdd = parameter(RankAddName)) {
        states.append({RankTypesName, rankAdd->boolValue()});
        states.append({RankByName, rankAdd->boolValue()});
    }
    if (const Parameter *localeAware = parameter(LocaleAwareSortName))
        states.append({CaseSensitiveName, !localeAware->boolValue()});
    return states;
}
