#include "transforms/analysis/clustertermsearch.h"

#include "core/numbers.h"
#include "core/similarity.h"
#include "transforms/analysis/clustermatch.h"
#include "transforms/analysis/wordsequences.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QString NoClusterTerm = QStringLiteral("<None>");
// How many rows a long loop handles between two looks at the clock.
const int RowsBetweenChecks = 1000;

struct Candidate
{
    QString text;
    int count = 0;
};

} // namespace

ClusterTermSearch::ClusterTermSearch(const Options &options, Progress progress, Clock clock)
    : m_options(options)
    , m_progress(std::move(progress))
    , m_clock(std::move(clock))
{ }

int ClusterTermSearch::run(Dataset &result)
{
    m_progress(0.0);
    m_limit = qint64(m_options.maxSeconds) * 1000;
    for (int r = 0; r < result.rowCount(); ++r)
        m_rowTexts.append(normalizeTerm(result.cell(RowIndex(r), m_options.column), m_options.caseSensitive));

    const int maxTerms = m_options.maxClusters;
    if (m_options.guided) {
        for (const QString &line : m_options.terms.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (m_terms.size() >= maxTerms)
                break;
            m_terms.append(normalizeTerm(line, m_options.caseSensitive));
        }
    }
    discoverTerms(result);

    const int rowCount = result.rowCount();
    for (int attempt = 0; m_terms.size() < maxTerms && attempt < rowCount; ++attempt) {
        const QString &text = m_rowTexts.at(int(m_random.bounded(quint32(rowCount))));
        if (!text.isEmpty() && !m_terms.contains(text))
            m_terms.append(text);
    }

    int assigned = 0;
    if (m_terms.isEmpty())
        m_warnings.append(QStringLiteral("Insufficient data for clustering"));
    else
        localSearch(result, assigned);
    if (m_timedOut)
        m_warnings.append(
            QStringLiteral("Set '%1' longer for better results").arg(QStringLiteral("Max_Auto_Time")));
    return assigned;
}

void ClusterTermSearch::discoverTerms(const Dataset &result)
{
    Q_UNUSED(result)
    const int maxTerms = m_options.maxClusters;
    const int fuzziness = m_options.fuzziness;
    const qint64 halfLimit = m_limit / 2;
    QStringList values = m_rowTexts;
    QSet<QString> tried;
    qint64 visited = 0;
    while (!values.isEmpty() && m_terms.size() < maxTerms) {
        QMap<QString, QList<int>> occurrences;
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).isEmpty())
                continue;
            for (const QStringList &ngram : wordSequences(values.at(i), 1, 3, false))
                occurrences[ngram.join(QLatin1Char(' '))].append(i);
        }
        QList<Candidate> candidates;
        for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it)
            candidates.append({it.key(), int(it.value().size())});
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.count != b.count)
                return a.count > b.count;
            return a.text.size() > b.text.size();
        });

        const double fraction = 0.5 * m_terms.size() / maxTerms;
        QString chosen;
        bool stopped = false;
        for (const Candidate &candidate : candidates) {
            if (tried.contains(candidate.text))
                continue;
            for (const QString &value : m_rowTexts) {
                if (++visited % RowsBetweenChecks == 0) {
                    m_progress(fraction);
                    if (pastLimit(halfLimit)) {
                        stopped = true;
                        break;
                    }
                }
                const int similarity = similarityPercent(value, candidate.text, fuzziness);
                if (similarity != -1 && similarity >= fuzziness) {
                    chosen = candidate.text;
                    break;
                }
            }
            if (stopped || !chosen.isNull())
                break;
            tried.insert(candidate.text);
        }
        if (stopped) {
            m_timedOut = true;
            return;
        }
        if (chosen.isNull())
            return;
        m_terms.append(chosen);
        if (pastLimit(halfLimit)) {
            m_timedOut = true;
            return;
        }
        QList<int> positions = occurrences.value(chosen);
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        for (int p = positions.size() - 1; p >= 0; --p)
            values.removeAt(positions.at(p));
        m_progress(0.5 * m_terms.size() / maxTerms);
    }
}

bool ClusterTermSearch::assign(Dataset &result, double &score, int &assigned, double fraction)
{
    const ColumnIndex clusterColumn(result.columnCount() - 2);
    const ColumnIndex closenessColumn(result.columnCount() - 1);
    score = 0.0;
    assigned = 0;
    for (int r = 0; r < m_rowTexts.size(); ++r) {
        if (r > 0 && r % RowsBetweenChecks == 0) {
            m_progress(fraction);
            if (pastLimit(m_limit))
                return false;
        }
        const QString &value = m_rowTexts.at(r);
        const ClusterMatch match
            = value.isEmpty() ? ClusterMatch() : bestMatchingTerm(value, m_terms, m_options.fuzziness);
        if (match.isValid()) {
            result.setCell(RowIndex(r), clusterColumn, m_terms.at(match.term));
            result.setCell(RowIndex(r), closenessColumn, formatInteger(match.similarity));
            score += std::sqrt(double(match.similarity));
            ++assigned;
        } else {
            result.setCell(RowIndex(r), clusterColumn, NoClusterTerm);
            result.setCell(RowIndex(r), closenessColumn, QString());
        }
    }
    return true;
}

void ClusterTermSearch::localSearch(Dataset &result, int &assigned)
{
    Dataset best = result;
    QStringList bestTerms = m_terms;
    double bestScore = -3.4028234663852886e38;
    int bestAssigned = 0;
    QList<QStringList> history;
    int stale = 0;
    int combinations = 0;
    int next = 0;
    const int staleLimit = qMax(10, 2 * m_options.maxClusters);
    const int rowCount = result.rowCount();
    const ColumnIndex clusterColumn(result.columnCount() - 2);
    double fraction = 0.5;
    while (true) {
        if (history.contains(m_terms)) {
            ++stale;
        } else {
            double score = 0.0;
            int passAssigned = 0;
            if (!assign(result, score, passAssigned, fraction)) {
                // A pass cut short by the time limit is not counted; the best snapshot stands.
                result = best;
                m_terms = bestTerms;
                m_info.append(QStringLiteral("Exited when max time reached"));
                m_timedOut = true;
                break;
            }
            ++combinations;
            if (score > bestScore) {
                best = result;
                bestTerms = m_terms;
                bestScore = score;
                bestAssigned = passAssigned;
                stale = 0;
            } else {
                result = best;
                m_terms = bestTerms;
                ++stale;
            }
            history.append(m_terms);
        }
        fraction = 0.5 + 0.5 * stale / staleLimit;
        m_progress(fraction);

        const int i = next % m_terms.size();
        QString label = m_terms.at(i);
        if (m_options.fuzziness > 0 && m_random.bounded(10u) == 0)
            label = NoClusterTerm;
        const int start = int(m_random.bounded(quint32(rowCount)));
        for (int visit = 0; visit < rowCount; ++visit) {
            const int r = (start + visit) % rowCount;
            const QString &value = m_rowTexts.at(r);
            if (result.cell(RowIndex(r), clusterColumn) == label && !value.isEmpty()
                && value != m_terms.at(i)) {
                m_terms[i] = value;
                break;
            }
        }
        ++next;

        if (pastLimit(m_limit)) {
            m_info.append(QStringLiteral("Exited when max time reached"));
            m_timedOut = true;
            break;
        }
        if (stale >= staleLimit)
            break;
    }
    result = best;
    assigned = bestAssigned;
    m_hasAssignment = combinations > 0;
    m_info.append(QStringLiteral("Tried %1 different combinations of clustering terms\n").arg(combinations));
}
