/*
 * Groups the rows of a column around a limited number of terms and writes term and closeness into
 * the dataset's last two columns. run() first reduces the rows to distinct texts, then gathers
 * terms from the user's list, from frequent word sequences and from random rows. localSearch()
 * then changes one term at a time, with assign() scoring each set. Discovery may use half the time
 * limit and covers the first half of the progress. The steps share the distinct texts, their row
 * counts and m_terms, so these must be filled in this order.
 */
#include "transforms/analysis/clustertermsearch.h"

#include "core/numbers.h"
#include "core/progressstep.h"
#include "core/similarity.h"
#include "transforms/analysis/clustermatch.h"
#include "transforms/analysis/wordsequences.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Has two uses: the text written for rows without a term, and the label by which localSearch()
// finds such rows.
const QString NoClusterTerm = QStringLiteral("<None>");
// How many rows a long loop handles between two looks at the clock.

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
    // Widened before multiplying, so a large number of seconds cannot overflow an int; 60 gives
    // 60000.
    m_limit = qint64(m_options.maxSeconds) * 1000;
    const int rowCount = result.rowCount();
    // Each distinct text is compared once, however many rows hold it.
    QHash<QString, int> numbers;
    m_distinctOfRow.reserve(size_t(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const QString text
            = normalizeTerm(result.cell(RowIndex(r), m_options.column), m_options.caseSensitive);
        auto number = numbers.constFind(text);
        // A new text takes the next free number, which is also its index in m_distinct and
        // m_distinctCounts: rows a, b, a give numbers 0, 1, 0 and counts 2, 1.
        if (number == numbers.constEnd()) {
            number = numbers.insert(text, m_distinct.size());
            m_distinct.append(text);
            m_distinctCounts.push_back(0);
        }
        ++m_distinctCounts[size_t(*number)];
        m_distinctOfRow.push_back(*number);
    }
    numbers.clear();

    const int maxTerms = m_options.maxClusters;
    if (m_options.guided) {
        for (const QString &line : m_options.terms.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (m_terms.size() >= maxTerms)
                break;
            m_terms.append(normalizeTerm(line, m_options.caseSensitive));
        }
    }
    // Runs in guided mode too, filling the places the user's list left free; when the list already
    // reached maxClusters it adds nothing.
    discoverTerms();

    // Fills the remaining places from random rows. Attempts are capped at the row count because
    // repeated and empty texts add nothing: ten rows that all hold the same text would otherwise
    // loop forever.
    for (int attempt = 0; m_terms.size() < maxTerms && attempt < rowCount; ++attempt) {
        const QString &text = rowText(int(m_random.bounded(quint32(rowCount))));
        if (!text.isEmpty() && !m_terms.contains(text))
            m_terms.append(text);
    }

    int assigned = 0;
    std::vector<ClusterMatch> rows;
    if (m_terms.isEmpty())
        m_warnings.append(QStringLiteral("Insufficient data for clustering"));
    else
        localSearch(rows, assigned);
    // Set when at least one pass was completed. Otherwise rows may be empty, and indexing it below
    // would be out of range.
    if (m_hasAssignment) {
        // The rows' terms and closeness, each text made once.
        QStringList clusterTexts = m_terms;
        // Appended last, so its index is m_terms.size(), the number given below to rows without a
        // valid match.
        clusterTexts.append(NoClusterTerm);
        std::vector<int> clusterOfRow(static_cast<size_t>(rowCount));
        std::vector<int> closenessOfRow(size_t(rowCount), -1);
        QStringList closenessTexts;
        QHash<int, int> closenessNumbers;
        for (int r = 0; r < rowCount; ++r) {
            const ClusterMatch &match = rows[size_t(r)];
            clusterOfRow[size_t(r)] = match.isValid() ? match.term : m_terms.size();
            if (!match.isValid())
                continue;
            const int similarity = match.similarity;
            auto number = closenessNumbers.constFind(similarity);
            if (number == closenessNumbers.constEnd()) {
                number = closenessNumbers.insert(similarity, closenessTexts.size());
                closenessTexts.append(formatInteger(similarity));
            }
            closenessOfRow[size_t(r)] = *number;
        }
        // Both target columns must already exist as the last two of the dataset; nothing here adds
        // them.
        result.setColumnValues(ColumnIndex(result.columnCount() - 2), clusterTexts, clusterOfRow);
        result.setColumnValues(ColumnIndex(result.columnCount() - 1), closenessTexts, closenessOfRow);
    }
    // Also true when only discovery ran out of its half; the local search still ran on the terms
    // found by then.
    if (m_timedOut)
        m_warnings.append(
            QStringLiteral("Set '%1' longer for better results").arg(QStringLiteral("Max_Auto_Time")));
    return assigned;
}

bool ClusterTermSearch::stepPastLimit(qint64 &steps, double fraction, qint64 limit)
{
    // Only every DefaultEvery-th step reports progress and reads the clock, so a passed limit is
    // noticed some steps late. The caller owns the counter, which lets nested loops share one.
    if (++steps % ProgressStep::DefaultEvery != 0)
        return false;
    m_progress(fraction);
    return pastLimit(limit);
}

void ClusterTermSearch::discoverTerms()
{
    const int maxTerms = m_options.maxClusters;
    const int fuzziness = m_options.fuzziness;
    const qint64 halfLimit = m_limit / 2;
    // The distinct texts not yet covered by a term, each standing for the rows that hold it.
    std::vector<int> values(size_t(m_distinct.size()));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = int(i);
    QSet<QString> tried;
    qint64 visited = 0;
    while (!values.empty() && m_terms.size() < maxTerms) {
        // Starting with 0.5 makes this floating-point division: 2 of 8 terms give 0.125.
        const double fraction = 0.5 * m_terms.size() / maxTerms;
        // Each word sequence with the rows it occurs in, a sequence counted as often as it occurs.
        QMap<QString, int> occurrences;
        for (const int value : values) {
            if (stepPastLimit(visited, fraction, halfLimit)) {
                m_timedOut = true;
                return;
            }
            const QString &text = m_distinct.at(value);
            if (text.isEmpty())
                continue;
            // Each occurrence adds the number of rows holding the text, so a sequence found twice
            // in a text of 3 rows adds 6.
            for (const QStringList &ngram : wordSequences(text, 1, 3, false))
                occurrences[ngram.join(QLatin1Char(' '))] += m_distinctCounts[size_t(value)];
        }
        QList<Candidate> candidates;
        for (auto it = occurrences.constBegin(); it != occurrences.constEnd(); ++it)
            candidates.append({it.key(), it.value()});
        occurrences.clear();
        // Most frequent first, then longest. The map delivered the candidates in text order and
        // the sort is stable, so remaining ties come out the same on each run.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.count != b.count)
                return a.count > b.count;
            return a.text.size() > b.text.size();
        });

        QString chosen;
        bool stopped = false;
        for (const Candidate &candidate : candidates) {
            if (tried.contains(candidate.text))
                continue;
            // Looks at all distinct texts, covered ones included, and stops at the first that is
            // close enough: one match makes the candidate a term.
            for (const QString &value : qAsConst(m_distinct)) {
                if (stepPastLimit(visited, fraction, halfLimit)) {
                    stopped = true;
                    break;
                }
                const int similarity = similarityPercent(value, candidate.text, fuzziness);
                if (similarity != -1 && similarity >= fuzziness) {
                    chosen = candidate.text;
                    break;
                }
            }
            if (stopped || !chosen.isNull())
                break;
            // The texts and the fuzziness do not change between rounds, so a candidate that
            // matched nothing now never will and need not be compared again.
            tried.insert(candidate.text);
        }
        if (stopped) {
            m_timedOut = true;
            return;
        }
        // No usable sequence is left, which is not a timeout; run() goes on to fill up from random
        // rows. Rounds with only empty texts left end here too.
        if (chosen.isNull())
            return;
        m_terms.append(chosen);
        if (pastLimit(halfLimit)) {
            m_timedOut = true;
            return;
        }
        // The texts that hold the chosen sequence are covered: the others are kept in one pass.
        size_t kept = 0;
        // Compacts in place: kept never passes the read position, so no unread value is
        // overwritten. With 1 covered, 0, 1, 2, 3 becomes 0, 2, 3. The chosen sequence came from
        // one of these texts, so each full round shortens the list.
        for (const int value : values) {
            if (stepPastLimit(visited, fraction, halfLimit)) {
                m_timedOut = true;
                return;
            }
            const QString &text = m_distinct.at(value);
            bool covered = false;
            if (!text.isEmpty()) {
                for (const QStringList &ngram : wordSequences(text, 1, 3, false)) {
                    if (ngram.join(QLatin1Char(' ')) == chosen) {
                        covered = true;
                        break;
                    }
                }
            }
            if (!covered)
                values[kept++] = value;
        }
        values.resize(kept);
        m_progress(0.5 * m_terms.size() / maxTerms);
    }
}

// Scores m_terms as the sum of the square roots of the matched rows' similarities: rows at 100,
// 100 and 64 give 10 + 10 + 8 = 28. The root favours coverage, as two rows at 64 (16) beat one at
// 100 (10). On false the outputs are incomplete and must not be used.
bool ClusterTermSearch::assign(std::vector<ClusterMatch> &rows, double &score, int &assigned, double fraction)
{
    score = 0.0;
    assigned = 0;
    // Each distinct text is scored once; the rows then take their text's term.
    std::vector<ClusterMatch> matches(size_t(m_distinct.size()));
    std::vector<double> roots(matches.size(), 0.0);
    qint64 steps = 0;
    for (int d = 0; d < m_distinct.size(); ++d) {
        if (stepPastLimit(steps, fraction, m_limit))
            return false;
        const QString &value = m_distinct.at(d);
        // Empty texts keep their default, invalid match, so their rows count neither in the score
        // nor in assigned.
        if (value.isEmpty())
            continue;
        const ClusterMatch match = bestMatchingTerm(value, m_terms, m_options.fuzziness);
        matches[size_t(d)] = match;
        if (match.isValid())
            roots[size_t(d)] = std::sqrt(double(match.similarity));
    }
    const int rowCount = int(m_distinctOfRow.size());
    rows.resize(size_t(rowCount));
    const ProgressStep checks(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        if (checks.isDuePastStart(r)) {
            m_progress(fraction);
            if (pastLimit(m_limit))
                return false;
        }
        const size_t d = size_t(m_distinctOfRow[size_t(r)]);
        const ClusterMatch &match = matches[d];
        rows[size_t(r)] = match;
        if (match.isValid()) {
            // Added in row order, as the score always was.
            score += roots[d];
            ++assigned;
        }
    }
    return true;
}

void ClusterTermSearch::localSearch(std::vector<ClusterMatch> &rows, int &assigned)
{
    std::vector<ClusterMatch> best;
    QStringList bestTerms = m_terms;
    // Lies below any real score, which is at least 0, so the first completed pass always becomes
    // the best and fills best before it is read further down.
    double bestScore = -3.4028234663852886e38;
    int bestAssigned = 0;
    QList<QStringList> history;
    int stale = 0;
    int combinations = 0;
    int next = 0;
    // Attempts in a row without improvement before giving up: 3 clusters give 10, 8 give 16.
    const int staleLimit = qMax(10, 2 * m_options.maxClusters);
    const int rowCount = int(m_distinctOfRow.size());
    double fraction = 0.5;
    while (true) {
        // The comparison respects order, so the same terms in another order count as another
        // combination.
        if (history.contains(m_terms)) {
            ++stale;
        } else {
            double score = 0.0;
            int passAssigned = 0;
            if (!assign(rows, score, passAssigned, fraction)) {
                // A pass cut short by the time limit is not counted; the best one stands.
                m_terms = bestTerms;
                m_info.append(QStringLiteral("Exited when max time reached"));
                m_timedOut = true;
                break;
            }
            ++combinations;
            if (score > bestScore) {
                // Swapping avoids copying a match per row. The old contents left in rows do no
                // harm, because assign() overwrites each entry.
                best.swap(rows);
                bestTerms = m_terms;
                bestScore = score;
                bestAssigned = passAssigned;
                stale = 0;
            } else {
                m_terms = bestTerms;
                ++stale;
            }
            history.append(m_terms);
        }
        // Falls back when an improvement resets stale; 5 of 10 stale attempts show 0.75.
        fraction = 0.5 + 0.5 * stale / staleLimit;
        m_progress(fraction);

        // A row of the best assignment whose term reads as label gives term i its text.
        const int i = next % m_terms.size();
        QString label = m_terms.at(i);
        // About one time in ten the replacement comes from rows without a term, so the search can
        // move to texts the current terms miss.
        if (m_options.fuzziness > 0 && m_random.bounded(10u) == 0)
            label = NoClusterTerm;
        const int start = int(m_random.bounded(quint32(rowCount)));
        qint64 steps = 0;
        bool late = false;
        // Starts at a random row and wraps round, visiting each row at most once: 5 rows from 3 go
        // 3, 4, 0, 1, 2. If none qualifies, m_terms stays a set already in history and the next
        // round counts as stale, so the search still ends.
        for (int visit = 0; visit < rowCount && !late; ++visit) {
            const int r = (start + visit) % rowCount;
            const QString &value = rowText(r);
            const ClusterMatch &match = best[size_t(r)];
            const QString &cluster = match.isValid() ? bestTerms.at(match.term) : NoClusterTerm;
            if (cluster == label && !value.isEmpty() && value != m_terms.at(i)) {
                m_terms[i] = value;
                break;
            }
            late = stepPastLimit(steps, fraction, m_limit);
        }
        ++next;

        if (late || pastLimit(m_limit)) {
            m_info.append(QStringLiteral("Exited when max time reached"));
            m_timedOut = true;
            break;
        }
        if (stale >= staleLimit)
            break;
    }
    // Rows, count and terms must come from the same pass, because each match holds an index into
    // m_terms. A replacement not yet scored is discarded here.
    rows.swap(best);
    assigned = bestAssigned;
    m_terms = bestTerms;
    m_hasAssignment = combinations > 0;
    m_info.append(QStringLiteral("Tried %1 different combinations of clustering terms\n").arg(combinations));
}
