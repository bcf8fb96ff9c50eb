/*
 * Labels the rows of a table with the cluster their text matches and how close the match is, in
 * two columns appended at the right of a copy of the input. execute reads the parameters, appends
 * the columns and takes one of two paths: clusterManually scores texts against the listed terms,
 * while the Guided and Automatic modes hand the table to ClusterTermSearch and countClusters then
 * tallies what it holds. Both paths fill a ClusterCounts, which summarise turns into messages. The
 * helpers find the new columns by position, as the last two, so these must be appended before
 * either path runs.
 */
#include "transforms/analysis/transformcluster.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/analysis/clustermatch.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString ClusteringName = QStringLiteral("Clustering");
const QString TermsName = QStringLiteral("Terms");
const QString FuzzinessName = QStringLiteral("Fuzziness");
const QString MaxClustersName = QStringLiteral("Max_Auto_Clusters");
const QString MaxTimeName = QStringLiteral("Max_Auto_Time");

// Marks a row that matched no term. countClusters tells unmatched rows apart by this text alone,
// so the table must hold exactly this spelling.
const QString NoCluster = QStringLiteral("<None>");
const int MaxUnclusteredListed = 20;

// The values follow the order of the choices in the Clustering parameter, as execute and
// parameterEnabledStates compare them with its selection index. Reorder both together.
enum Mode { Manual, Guided, Automatic };

Parameter *intParameter(const QString &name, const QString &label, int value, int minimum, int maximum,
                        const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Int, name, label, value);
    parameter->setMinimumInt(minimum);
    parameter->setMaximumInt(maximum);
    parameter->setToolTip(toolTip);
    return parameter;
}

QString clusteredText(int assigned, int rows)
{
    return QStringLiteral("%1 clustered from %2 row(s)")
        .arg(formatInteger(assigned, true), formatInteger(rows, true));
}

} // namespace

TransformCluster::TransformCluster()
    : Transform(TransformType::Cluster)
{ }

QSet<QString> TransformCluster::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("clustering") << QStringLiteral("classify") << QStringLiteral("classification")
          << QStringLiteral("categorize") << QStringLiteral("matching") << QStringLiteral("fuzzy");
    return words;
}

void TransformCluster::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // With nothing connected the column parameter is built on a null input.
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column with text to cluster."));
    addParameter(column);

    auto *clustering = new Parameter(
        ParameterType::Selection, ClusteringName, QStringLiteral("Clustering"), QStringLiteral("Manual"),
        QStringList {QStringLiteral("Manual"), QStringLiteral("Guided"), QStringLiteral("Automatic")});
    clustering->setToolTip(
        QStringLiteral("How to cluster. Automatic and Guided can be slow.\nClick the ? button for details."));
    rememberParameter(remember, clustering);
    addParameter(clustering);

    auto *terms = new Parameter(ParameterType::LongText, TermsName, QStringLiteral("Terms"), QString());
    terms->setToolTip(
        QStringLiteral("A list of terms to cluster by, one per line.\nClick the ? button for details."));
    // The terms and the column are the two parameters not passed to rememberParameter.
    addParameter(terms);

    // Despite its name, the value is a minimum closeness: raising it makes matching stricter, not
    // looser.
    Parameter *fuzziness = intParameter(
        FuzzinessName, QStringLiteral("Closeness"), 50, 0, 100,
        QStringLiteral("How minimum closeness to be considered part of a cluster.\nSet to 0% to assign "
                       "everything to the nearest cluster.\nClick the ? button for details."));
    fuzziness->setSpinBoxText(QStringLiteral("%"));
    rememberParameter(remember, fuzziness);
    addParameter(fuzziness);

    Parameter *maxClusters = intParameter(MaxClustersName, QStringLiteral("Max clusters"), 10, 1, 1000,
                                          QStringLiteral("The maximum number of clusters to create."));
    rememberParameter(remember, maxClusters);
    addParameter(maxClusters);

    Parameter *maxTime
        = intParameter(MaxTimeName, QStringLiteral("Max time"), 60, 10, 10000,
                       QStringLiteral("The maximum time to calculate clustering, in seconds."));
    maxTime->setSpinBoxText(QStringLiteral(" seconds"));
    rememberParameter(remember, maxTime);
    addParameter(maxTime);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             false, QStringLiteral("Ignore case if unchecked."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformCluster::clone() const
{
    return cloneParametersInto(new TransformCluster);
}

// Returns the number of rows given a cluster, or -1 without terms, when result and counts are left
// untouched. The text is read from input and the answers go into the last two columns of result.
// One column index serves for both tables because the new columns stand to the right of the old
// ones.
int TransformCluster::clusterManually(Dataset &result, const Dataset &input, ColumnIndex column,
                                      const QString &termsText, int fuzziness, bool caseSensitive,
                                      ClusterCounts &counts)
{
    // Parallel lists: a match is found among the normalized terms, and its index then picks the
    // spelling to show. Each line must add to both or to neither.
    QStringList shownTerms;
    QStringList matchTerms;
    for (const QString &line : termsText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        shownTerms.append(line.trimmed());
        matchTerms.append(normalizeTerm(line, caseSensitive));
    }
    // A count of 0 would look like a run in which nothing matched, whose values are still
    // summarised; -1 lets execute skip the summary.
    if (matchTerms.isEmpty()) {
        m_warningMessages.append(QStringLiteral("No terms to cluster on"));
        return -1;
    }
    // A column mostly repeats a few texts: each distinct text is scored once, and the rows only
    // say which text they hold.
    const int rowCount = input.rowCount();
    TextNumbers distinct;
    // For the rows red, blue, red this becomes 0, 1, 0 and rowsOfText becomes 2, 1.
    std::vector<int> textOfRow(size_t(rowCount), 0);
    std::vector<int> rowsOfText;
    {
        const ProgressStep step(rowCount);
        Dataset::RowWalk rows(input, RowIndex(0));
        for (int r = 0; r < rowCount; ++r) {
            MemoryGuard::check();
            emitProgress(step, r);
            const int number = distinct.add(rows.next().at(column.value()));
            // Numbers are handed out in sequence from 0, so one equal to the size belongs to a
            // text met for the first time and needs a counter before the increment.
            if (number == int(rowsOfText.size()))
                rowsOfText.push_back(0);
            ++rowsOfText[size_t(number)];
            textOfRow[size_t(r)] = number;
        }
    }
    QStringList clusterOfText;
    QStringList closenessOfText;
    int assigned = 0;
    for (int t = 0; t < distinct.count(); ++t) {
        MemoryGuard::check();
        // Normalized with the same case setting as the terms, or equal texts could fail to match.
        // A text that is empty afterwards is not scored, so it stays unclustered even at a
        // closeness of 0.
        const QString value = normalizeTerm(distinct.text(t).toString(), caseSensitive);
        const ClusterMatch match
            = value.isEmpty() ? ClusterMatch() : bestMatchingTerm(value, matchTerms, fuzziness);
        if (match.isValid()) {
            clusterOfText.append(shownTerms.at(match.term));
            closenessOfText.append(formatInteger(match.similarity));
            // Counts rows, not texts: a matching text held by 40 rows adds 40.
            assigned += rowsOfText[size_t(t)];
        } else {
            // Both branches append one entry to each list, which keeps the list index equal to the
            // text number that textOfRow refers to.
            clusterOfText.append(NoCluster);
            closenessOfText.append(QString());
        }
    }
    // Different texts can share a cluster, so row counts are added up: two spellings on 3 and 2
    // rows under one term give 5.
    for (int t = 0; t < distinct.count(); ++t) {
        if (clusterOfText[t] == NoCluster)
            counts.unclustered[distinct.text(t).toString()] += rowsOfText[size_t(t)];
        else
            counts.clusters[clusterOfText[t]] += rowsOfText[size_t(t)];
    }

    // Rows that share a text share its cells.
    result.setColumnValues(ColumnIndex(result.columnCount() - 2), clusterOfText, textOfRow);
    result.setColumnValues(ColumnIndex(result.columnCount() - 1), closenessOfText, textOfRow);
    return assigned;
}

// Rebuilds from the table the same tallies that clusterManually makes while matching. Unmatched
// rows are counted under their own text in the source column. Call it only after clusters were
// assigned, since any text other than NoCluster is taken for a cluster name.
TransformCluster::ClusterCounts TransformCluster::countClusters(const Dataset &result, ColumnIndex column)
{
    const ColumnIndex clusterColumn(result.columnCount() - 2);
    ClusterCounts counts;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString &cluster = result.cell(RowIndex(r), clusterColumn);
        if (cluster == NoCluster)
            ++counts.unclustered[result.cell(RowIndex(r), column)];
        else
            ++counts.clusters[cluster];
    }
    return counts;
}

void TransformCluster::summarise(const ClusterCounts &counts)
{
    const QMap<QString, int> &clusters = counts.clusters;
    const QMap<QString, int> &unclustered = counts.unclustered;
    if (!clusters.isEmpty()) {
        QList<QPair<QString, int>> byCount;
        for (auto it = clusters.constBegin(); it != clusters.constEnd(); ++it)
            byCount.append({it.key(), it.value()});
        // The map yields names alphabetically and a stable sort keeps that order among equal
        // counts: Ant 3, Bee 5, Cat 3 comes out as Bee, Ant, Cat.
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QStringList counted;
        for (const auto &entry : byCount)
            counted.append(QStringLiteral("%1  - %2").arg(QString::number(entry.second), entry.first));
        m_infoMessages << QStringLiteral("%1 clustering term(s)").arg(clusters.size())
                       << QStringLiteral("\nClustering term(s) alphabetically:") << clusters.keys().join('\n')
                       << QStringLiteral("\nClustering term(s) by count:") << counted.join('\n');
    }
    if (!unclustered.isEmpty()) {
        m_warningMessages.append(QStringLiteral("\nValues not clustered:"));
        const QStringList values = unclustered.keys();
        for (int i = 0; i < qMin(MaxUnclusteredListed, values.size()); ++i)
            m_warningMessages.append(QStringLiteral("'%1'").arg(values.at(i)));
        // With 23 values, 20 are listed and the last line reads "+ 3 more".
        if (values.size() > MaxUnclusteredListed)
            m_warningMessages.append(QStringLiteral("+ %1 more").arg(values.size() - MaxUnclusteredListed));
    }
}

Dataset TransformCluster::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    if (upstream.size() != 1)
        return result;
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *clustering = parameter(ClusteringName);
    const Parameter *maxClusters = parameter(MaxClustersName);
    const Parameter *terms = parameter(TermsName);
    const Parameter *fuzziness = parameter(FuzzinessName);
    const Parameter *maxTime = parameter(MaxTimeName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!column || !clustering || !maxClusters || !terms || !fuzziness || !maxTime || !caseSensitive) {
        m_resultText = clusteredText(0, 0);
        return result;
    }

    result = upstream.first()->dataset();
    result.appendColumn();
    result.appendColumn();
    QStringList names = result.headers();
    // The headers already include the two new columns: with 3 input columns there are 5 names, and
    // indexes 3 and 4 are set here.
    names[names.size() - 2] = QStringLiteral("Cluster");
    names.last() = QStringLiteral("Closeness");
    result.setHeader(names);

    int assigned = 0;
    // The parameter counts columns from 1, so column 3 is index 2 and no choice, 0, becomes -1. In
    // that case no matching is done and the rows are reported as unassigned.
    const ColumnIndex source(column->columnIndexValue() - 1);
    if (source.isValid() && result.hasRows()) {
        const int mode = clustering->selectionIndex();
        bool matched = true;
        ClusterCounts counts;
        if (mode == Manual) {
            assigned = clusterManually(result, upstream.first()->dataset(), source, terms->stringValue(),
                                       fuzziness->intValue(), caseSensitive->boolValue(), counts);
            // Read the sign before clamping it: the -1 means there is nothing to summarise, while
            // the row arithmetic at the end needs 0.
            matched = assigned >= 0;
            assigned = qMax(assigned, 0);
        } else {
            ClusterTermSearch::Options options;
            options.column = source;
            options.guided = mode == Guided;
            options.fuzziness = fuzziness->intValue();
            options.caseSensitive = caseSensitive->boolValue();
            options.terms = terms->stringValue();
            options.maxClusters = maxClusters->intValue();
            options.maxSeconds = maxTime->intValue();
            ClusterTermSearch::Clock clock = m_clock;
            // Without a clock set from outside, time runs from here. The timer is held by a shared
            // pointer so that copies of the clock read the same start and keep it alive. It gives
            // milliseconds, whereas maxSeconds is in seconds.
            if (!clock) {
                auto timer = std::make_shared<QElapsedTimer>();
                timer->start();
                clock = [timer] { return timer->elapsed(); };
            }
            ClusterTermSearch search(
                options, [this](double fraction) { emitProgress(fraction); }, clock);
            assigned = search.run(result);
            m_warningMessages.append(search.warnings());
            m_infoMessages.append(search.info());
            // Without an assignment, cells that never received NoCluster would be tallied as a
            // cluster, so neither the counts nor the summary are made.
            matched = search.hasAssignment();
            if (matched)
                counts = countClusters(result, source);
        }
        if (matched)
            summarise(counts);
    }
    // Prepended so the total stands above the individual values summarise has already listed: 100
    // rows with 85 assigned gives 15.
    if (assigned < result.rowCount())
        m_warningMessages.prepend(
            QStringLiteral("%1 row(s) not assigned a cluster").arg(result.rowCount() - assigned));
    m_resultText = clusteredText(assigned, result.rowCount());
    return result;
}

QString TransformCluster::description() const
{
    return QStringLiteral("Classify rows with similar text into clusters.");
}

QList<QPair<QString, bool>> TransformCluster::parameterEnabledStates() const
{
    const Parameter *clustering = parameter(ClusteringName);
    if (!clustering)
        return {};
    // Manual uses only the terms, Automatic only the two limits, and Guided all three.
    const int mode = clustering->selectionIndex();
    return {{MaxClustersName, mode != Manual}, {MaxTimeName, mode != Manual}, {TermsName, mode != Automatic}};
}
