#include "transforms/other/transformimpute.h"

#include "core/numbers.h"
#include "core/stats.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>

namespace {

const QString UsingName = QStringLiteral("Using");
const QString OfName = QStringLiteral("Of");
const QString MatchingColumnsName = QStringLiteral("Matching_Columns");
const QString ImputeMatchTypeName = QStringLiteral("Match_Type");

enum Statistic { Average = 0, Median = 1, Mode = 2 };
const int MaximumWarnings = 999;
const int MatchingProgressStep = 25;
const int ShownModes = 5;

const QStringList &usingChoices()
{
    static const QStringList choices {QStringLiteral("Average"), QStringLiteral("Median"),
                                      QStringLiteral("Mode")};
    return choices;
}

const QStringList &ofChoices()
{
    static const QStringList choices {QStringLiteral("All rows"),
                                      QStringLiteral("Rows with matching values for:")};
    return choices;
}

const QStringList &matchTypeChoices()
{
    static const QStringList choices {QStringLiteral("Exact match"), QStringLiteral("Best match")};
    return choices;
}

// The first five modes joined by ",", with "+ n more" for the rest.
QString modeListText(const QStringList &modes)
{
    QStringList items = modes.mid(0, ShownModes);
    if (modes.size() > ShownModes)
        items.append(QStringLiteral("+ %1 more").arg(modes.size() - ShownModes));
    return items.join(QLatin1Char(','));
}

// The mean or median of the numbers, as the filled cells show it.
QString statisticText(int statistic, const QVector<double> &numbers)
{
    const double value = statistic == Median ? medianOf(numbers, nullptr) : meanOf(numbers, nullptr);
    return formatNumber(value);
}

QString statisticWord(int statistic)
{
    return statistic == Median ? QStringLiteral("median") : QStringLiteral("average");
}

} // namespace

TransformImpute::TransformImpute()
    : Transform(TransformType::Impute)
{ }

QSet<QString> TransformImpute::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("impute") << QStringLiteral("imputation") << QStringLiteral("guess")
          << QStringLiteral("fill") << QStringLiteral("missing") << QStringLiteral("empty")
          << QStringLiteral("completes");
    return words;
}

void TransformImpute::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    auto *statistic = new Parameter(ParameterType::Selection, UsingName, QStringLiteral("Using"),
                                    usingChoices().at(Mode), usingChoices());
    statistic->setToolTip(
        QStringLiteral("Whether to use the average (mean), median or mode of other non-empty "
                       "values in the column.\nAverage and median only work on numerical "
                       "values."));
    rememberParameter(remember, statistic);
    addParameter(statistic);

    auto *of = new Parameter(ParameterType::Selection, OfName, QStringLiteral("Of"), ofChoices().first(),
                             ofChoices());
    of->setToolTip(
        QStringLiteral("What rows to use when imputing values.\n'%1' uses all non-empty values in the "
                       "same column.\n'%2' uses values in the same column which have matching values "
                       "for the columns selected below. It can be slow for large datasets.\nClick the "
                       "? button for more details.")
            .arg(ofChoices().at(0), ofChoices().at(1)));
    rememberParameter(remember, of);
    addParameter(of);

    addParameter(new Parameter(ParameterType::Columns, MatchingColumnsName,
                               QStringLiteral("Matching columns"), input));

    auto *matchType = new Parameter(ParameterType::Selection, ImputeMatchTypeName, QStringLiteral("Matching"),
                                    matchTypeChoices().first(), matchTypeChoices());
    matchType->setToolTip(
        QStringLiteral("What matches to accept.\n'%1' only uses matches where all values in the "
                       "columns above match.\n'%2' uses the best matches. If there are no "
                       "matches then it uses all non-empty values in the same column.\nClick "
                       "the ? button for more details.")
            .arg(matchTypeChoices().at(0), matchTypeChoices().at(1)));
    rememberParameter(remember, matchType);
    addParameter(matchType);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformImpute::clone() const
{
    return cloneParametersInto(new TransformImpute);
}

void TransformImpute::addWarning(const QString &warning)
{
    if (m_tooManyWarnings)
        return;
    m_warningMessages.append(warning);
    m_tooManyWarnings = m_warningMessages.size() > MaximumWarnings;
}

Dataset TransformImpute::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    m_tooManyWarnings = false;
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *statistic = parameter(UsingName);
    const Parameter *of = parameter(OfName);
    if (upstream.size() != 1 || !columns || !statistic || !of)
        return Dataset();

    Dataset result = upstream.first()->dataset();
    const QList<int> chosen = columns->columnsValue(true);
    Totals totals;
    for (int k = 0; k < chosen.size(); ++k) {
        const ColumnIndex column(chosen.at(k) - 1);
        const ProgressRange range {double(k) / chosen.size(), double(k + 1) / chosen.size()};
        if (of->selectionIndex() == 0)
            imputeFromAllRows(result, column, statistic->selectionIndex(), range, totals);
        else
            imputeFromMatchingRows(result, column, statistic->selectionIndex(), range, totals);
    }
    if (m_tooManyWarnings)
        m_warningMessages.append(QStringLiteral("\n...etc"));

    if (totals.filled == 0)
        m_resultText = QStringLiteral("No changes");
    else if (totals.filled == totals.empty)
        m_resultText = QStringLiteral("%1 changed").arg(formatInteger(totals.filled, true));
    else
        m_resultText
            = QStringLiteral("%1 changed, %2 left empty")
                  .arg(formatInteger(totals.filled, true), formatInteger(totals.empty - totals.filled, true));
    m_tooManyWarnings = false;
    return result;
}

void TransformImpute::imputeFromAllRows(Dataset &result, ColumnIndex column, int statistic,
                                        const ProgressRange &range, Totals &totals)
{
    const QString name = result.columnName(column);
    QList<int> emptyRows;
    QMap<QString, int> counts;
    int highestCount = 0;
    QVector<double> numbers;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString &value = result.cell(RowIndex(r), column);
        if (value.isEmpty()) {
            emptyRows.append(r);
            continue;
        }
        const int count = ++counts[value];
        highestCount = qMax(highestCount, count);
        bool ok = false;
        const double number = parseDouble(value, false, false, &ok);
        if (ok)
            numbers.append(number);
    }
    totals.empty += emptyRows.size();
    if (emptyRows.isEmpty()) {
        addWarning(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }

    QString fill;
    if (statistic == Mode) {
        if (counts.isEmpty()) {
            addWarning(QStringLiteral("No non-empty values in column '%1' to set mode of %2 empty values")
                           .arg(name)
                           .arg(emptyRows.size()));
            return;
        }
        const QStringList modes = textModesOf(counts);
        fill = modes.first();
        m_infoMessages.append(
            QStringLiteral(
                "In column '%1' %2 empty value(s) set to mode of '%3', which occurs %4 time(s) in %5 row(s)")
                .arg(name, QString::number(emptyRows.size()), fill, QString::number(highestCount),
                     QString::number(result.rowCount())));
        if (modes.size() > 1)
            addWarning(
                QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                               "value:\n%4\nJust '%5' was used as the mode value")
                    .arg(QString::number(modes.size()), QString::number(highestCount), name,
                         modeListText(modes), fill));
    } else {
        if (numbers.isEmpty()) {
            addWarning(QStringLiteral("No numeric values in column '%1' to set %3 of %2 empty value(s)")
                           .arg(name, QString::number(emptyRows.size()), statisticWord(statistic)));
            return;
        }
        fill = statisticText(statistic, numbers);
        m_infoMessages.append(
            QStringLiteral("%2 empty value(s) set to column '%1' %4 of %3")
                .arg(name, QString::number(emptyRows.size()), fill, statisticWord(statistic)));
    }
    const ProgressStep filling(emptyRows.size(), range.from, range.to);
    for (int i = 0; i < emptyRows.size(); ++i) {
        emitProgress(filling, i);
        result.setCell(RowIndex(emptyRows.at(i)), column, fill);
        if (!fill.isEmpty())
            ++totals.filled;
    }
}

void TransformImpute::imputeFromMatchingRows(Dataset &result, ColumnIndex column, int statistic,
                                             const ProgressRange &range, Totals &totals)
{
    const Parameter *matching = parameter(MatchingColumnsName);
    const Parameter *matchType = parameter(ImputeMatchTypeName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!matching || !matchType || !caseSensitive)
        return;

    QList<ColumnIndex> keyColumns;
    for (const int number : matching->columnsValue(true)) {
        if (number - 1 != column.value())
            keyColumns.append(ColumnIndex(number - 1));
    }
    if (keyColumns.isEmpty()) {
        addWarning(QStringLiteral("No columns checked to match against"));
        return;
    }

    const QString name = result.columnName(column);
    QList<int> emptyRows;
    QList<int> valueRows;
    for (int r = 0; r < result.rowCount(); ++r)
        (result.cell(RowIndex(r), column).isEmpty() ? emptyRows : valueRows).append(r);
    totals.empty += emptyRows.size();
    if (emptyRows.isEmpty()) {
        addWarning(QStringLiteral("Column '%1' has no empty values to impute").arg(name));
        return;
    }
    if (valueRows.isEmpty()) {
        addWarning(QStringLiteral("No non-empty values in column '%1' to impute %2 empty values")
                       .arg(name)
                       .arg(emptyRows.size()));
        return;
    }

    const bool lowerCase = !caseSensitive->boolValue();
    auto keyOf = [&](int r) {
        QStringList key = result.rowValues(RowIndex(r), keyColumns);
        if (lowerCase) {
            for (QString &value : key)
                value = value.toLower();
        }
        return key;
    };
    QList<QStringList> valueKeys;
    valueKeys.reserve(valueRows.size());
    for (const int r : valueRows)
        valueKeys.append(keyOf(r));

    const bool bestMatch = matchType->selectionIndex() == 1;
    int filled = 0;
    const ProgressStep imputing(emptyRows.size(), range.from, range.to, MatchingProgressStep);
    for (int i = 0; i < emptyRows.size(); ++i) {
        emitProgress(imputing, i);
        const int row = emptyRows.at(i);
        const QStringList key = keyOf(row);
        QList<int> matches;
        int bestScore = 0;
        for (int v = 0; v < valueRows.size(); ++v) {
            const QStringList &other = valueKeys.at(v);
            if (!bestMatch) {
                if (other == key)
                    matches.append(valueRows.at(v));
                continue;
            }
            int score = 0;
            for (int k = 0; k < key.size(); ++k)
                score += key.at(k) == other.at(k) ? 1 : 0;
            if (score > bestScore) {
                bestScore = score;
                matches = {valueRows.at(v)};
            } else if (score == bestScore) {
                matches.append(valueRows.at(v));
            }
        }
        if (matches.isEmpty())
            continue;

        QString fill;
        if (statistic == Mode) {
            QMap<QString, int> counts;
            int highestCount = 0;
            for (const int r : matches)
                highestCount = qMax(highestCount, ++counts[result.cell(RowIndex(r), column)]);
            const QStringList modes = textModesOf(counts);
            fill = modes.first();
            if (modes.size() > 1)
                addWarning(
                    QStringLiteral("%1 values occur %2 time(s) in column '%3' and could be used as the mode "
                                   "value for row %4:\n%5\nJust '%6' was used as the mode value")
                        .arg(QString::number(modes.size()), QString::number(highestCount), name,
                             QString::number(row + 1), modeListText(modes), fill));
        } else {
            QVector<double> numbers;
            for (const int r : matches) {
                bool ok = false;
                const double number = parseDouble(result.cell(RowIndex(r), column), false, false, &ok);
                if (ok)
                    numbers.append(number);
            }
            if (numbers.isEmpty()) {
                addWarning(
                    QStringLiteral("No matches with numeric values in column '%1' to set %2 of row %3 empty "
                                   "value")
                        .arg(name, statisticWord(statistic), QString::number(row + 1)));
                continue;
            }
            fill = statisticText(statistic, numbers);
        }
        result.setCell(RowIndex(row), column, fill);
        if (!fill.isEmpty())
            ++filled;
    }
    totals.filled += filled;
    if (filled < emptyRows.size())
        addWarning(QStringLiteral("%1 empty value(s) not imputed in column '%2'")
                       .arg(QString::number(emptyRows.size() - filled), name));
}

QString TransformImpute::description() const
{
    return QStringLiteral("Infer values of missing data.");
}

QList<QPair<QString, bool>> TransformImpute::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states;
    if (const Parameter *of = parameter(OfName)) {
        const bool matching = of->selectionIndex() == 1;
        for (const QString &name : {MatchingColumnsName, ImputeMatchTypeName, CaseSensitiveParameterName})
            states.append({name, matching});
    }
    return states;
}
