/*
 * Reduces a copy of the input to a chosen list of row indexes. execute reads the parameters, hands
 * the row count n and the wanted count k to one of five pickers, and applies the list they return
 * in a single selectRows call. The pickers run only when k is below n, and some of them depend on
 * that. The two random pickers build a fresh generator from the seed on each call, so no random
 * state survives between runs.
 */
#include "transforms/row/transformsample.h"

#include "core/numbers.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

const QString RowsName = QStringLiteral("Rows");
const QString SpreadName = QStringLiteral("Spread");
const QString SampleDisableName = QStringLiteral("Disable");

// The values are positions in methodChoices(). execute and parameterEnabledStates cast the
// selection index straight to this type, so the two lists must keep the same order.
enum class SampleMethod { Evenly = 0, Top = 1, Bottom = 2, RandomForQuality = 3, RandomForSpeed = 4 };

const QStringList &methodChoices()
{
    static const QStringList choices {QStringLiteral("Evenly"), QStringLiteral("Top"),
                                      QStringLiteral("Bottom"), QStringLiteral("Randomly (for quality)"),
                                      QStringLiteral("Randomly (for speed)")};
    return choices;
}

// The part of the progress range that the random draws for quality take; appending takes the rest.
const double DrawingShare = 0.9;

// The candidates 0 to n - 1 as an order-statistic tree: finding and removing the m-th remaining
// candidate takes logarithmic time, where moving it out of a list would take linear time.
class RemainingRows
{
public:
    // Builds the tree in linear time: slot i covers the i & -i candidates that end at it, and adds
    // its finished sum to the next slot that covers it. For n = 5, slots 1 to 5 hold 1, 2, 1, 4
    // and 1. Slot 0 is unused because the index arithmetic needs to count from 1.
    explicit RemainingRows(int n)
        : m_tree(std::size_t(n) + 1, 0)
    {
        for (int i = 1; i <= n; ++i) {
            m_tree[std::size_t(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= n)
                m_tree[std::size_t(parent)] += m_tree[std::size_t(i)];
        }
        // The largest power of two not above n, where the descent in take() begins; for n = 5 it
        // is 4.
        m_highestStep = 1;
        while (m_highestStep * 2 <= n)
            m_highestStep *= 2;
    }

    // Removes and returns the candidate at 0-based position m among those left.
    int take(int m)
    {
        // m must be at least 0 and below the number of candidates left. With n = 5, take(2) skips
        // slot 4 (4 is more than 2), moves to slot 2 (2 candidates, none left to pass) and stops
        // before slot 3, so it returns 2. A second take(2) finds slot 3 empty, moves past it and
        // returns 3, which is now the third candidate left.
        const int n = int(m_tree.size()) - 1;
        int position = 0;
        int before = m;
        for (int step = m_highestStep; step > 0; step /= 2) {
            const int next = position + step;
            // Using <= rather than < also steps over slots whose candidates are all gone;
            // otherwise a candidate could be returned twice.
            if (next <= n && m_tree[std::size_t(next)] <= before) {
                position = next;
                before -= m_tree[std::size_t(next)];
            }
        }
        // position + 1 is the 1-based slot of the candidate.
        for (int i = position + 1; i <= n; i += i & -i)
            m_tree[std::size_t(i)] -= 1;
        // The 0-based candidate equals the number of slots passed, so no further conversion is
        // needed.
        return position;
    }

private:
    // Slot i holds how many of the candidates it covers are still left, not the candidates
    // themselves.
    std::vector<int> m_tree;
    int m_highestStep = 0;
};

} // namespace

TransformSample::TransformSample()
    : Transform(TransformType::Sample)
{ }

QSet<QString> TransformSample::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("take") << QStringLiteral("selects") << QStringLiteral("from")
          << QStringLiteral("bottom") << QStringLiteral("top") << QStringLiteral("evenly")
          << QStringLiteral("randomly") << QStringLiteral("sampling") << QStringLiteral("samples");
    return words;
}

void TransformSample::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);

    auto *rows = new Parameter(ParameterType::Int, RowsName, QStringLiteral("Rows"), 100);
    rows->setToolTip(QStringLiteral("The number of rows to sample from the input dataset. If greater than or "
                                    "equal to the number of input rows, then the input and output will be "
                                    "the same."));
    rememberParameter(remember, rows);
    addParameter(rows);

    auto *spread = new Parameter(ParameterType::Selection, SpreadName, QStringLiteral("Select"),
                                 methodChoices().first(), methodChoices());
    spread->setToolTip(QStringLiteral("How to sample from the input dataset."));
    rememberParameter(remember, spread);
    addParameter(spread);

    // The help text keeps its %1 and %2 here; they stand for the two ends of the seed's range.
    // Unlike the row count and the method, the seed and the disable switch are not passed to
    // rememberParameter in this method.
    Parameter *seed
        = seedParameter(QStringLiteral("The seed for the pseudo-random number generator. Set between "
                                       "%1 and %2. Only used when sampling randomly."));
    addParameter(seed);

    auto *disable
        = new Parameter(ParameterType::Bool, SampleDisableName, QStringLiteral("disable sampling"), false);
    disable->setHighlightWhenChecked(true);
    disable->setToolTip(
        QStringLiteral("Check to disable sampling (which means that transform does nothing)."));
    addParameter(disable);
}

Transform *TransformSample::clone() const
{
    return cloneParametersInto(new TransformSample);
}

Dataset TransformSample::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *rows = parameter(RowsName);
    const Parameter *spread = parameter(SpreadName);
    const Parameter *seed = parameter(SeedParameterName);
    const Parameter *disable = parameter(SampleDisableName);
    if (upstream.size() != 1 || !rows || !spread || !seed || !disable)
        return Dataset();

    // n is taken before any row is dropped, so it serves both as the bound for the pickers and as
    // the base for the result text.
    const Dataset &input = upstream.first()->dataset();
    const int n = input.rowCount();
    Dataset result = input;
    // Disabling wins over every other setting. When it is off and the wanted count is n or more,
    // neither branch runs, and the untouched copy is reported as "No changes".
    if (disable->boolValue()) {
        m_warningMessages.append(QStringLiteral("Sampling is disabled"));
    } else if (rows->intValue() < n) {
        const int k = rows->intValue();
        const quint32 seedValue = quint32(seed->intValue());
        const auto method = SampleMethod(spread->selectionIndex());
        std::vector<int> kept;
        switch (method) {
        case SampleMethod::Evenly:
            kept = evenlySpreadRows(n, k);
            break;
        case SampleMethod::Top:
            kept = topRows(k);
            break;
        case SampleMethod::Bottom:
            kept = bottomRows(n, k);
            break;
        case SampleMethod::RandomForQuality:
            kept = randomRowsForQuality(n, k, seedValue);
            break;
        case SampleMethod::RandomForSpeed:
            kept = randomRowsForSpeed(n, k, seedValue);
            break;
        }
        // The kept rows move up in order; annotations of the input's row positions do not carry over.
        result.mutableMarks().clearDrilldown();
        result.mutableMarks().clearVerification();
        result.selectRows(kept);
    }

    const int sampled = result.rowCount();
    m_resultText = sampled == n ? QStringLiteral("No changes")
                                : QStringLiteral("%1 sampled, %2 unsampled")
                                      .arg(formatInteger(sampled, true), formatInteger(n - sampled, true));
    return result;
}

std::vector<int> TransformSample::evenlySpreadRows(int n, int k)
{
    std::vector<int> kept;
    kept.reserve(std::size_t(k));
    const ProgressStep spacing(qint64(k) + 1);
    for (int i = 1; i <= k; ++i) {
        emitProgress(spacing, i);
        // The step n / (k + 1) is at least 1 because k is below n, so the indexes keep rising and
        // none repeats. For n = 10 and k = 3 the products 2.5, 5 and 7.5 are cut down to rows 2, 5
        // and 7, which leaves a gap at both ends.
        kept.push_back(int(double(n) * i / (k + 1)));
    }
    return kept;
}

std::vector<int> TransformSample::topRows(int k)
{
    std::vector<int> kept;
    kept.reserve(std::size_t(k));
    for (int i = 0; i < k; ++i) {
        emitRowProgress(i, k);
        kept.push_back(i);
    }
    return kept;
}

std::vector<int> TransformSample::bottomRows(int n, int k)
{
    std::vector<int> kept;
    kept.reserve(std::size_t(k));
    for (int j = 0; j < k; ++j) {
        emitRowProgress(j, k);
        // Counts up from n - k so that the list is already ascending: n = 10 and k = 3 give 7, 8
        // and 9.
        kept.push_back(n - k + j);
    }
    return kept;
}

std::vector<int> TransformSample::randomRowsForQuality(int n, int k, quint32 seed)
{
    QRandomGenerator generator(seed);
    RemainingRows candidates(n);
    std::vector<int> kept;
    kept.reserve(std::size_t(k));
    const ProgressStep drawing(k, 0.0, DrawingShare);
    for (int i = 0; i < k; ++i) {
        emitProgress(drawing, i);
        // One candidate fewer is left after each draw, and bounded() excludes its upper limit, so
        // the value is a valid position for take(). As k is below n, left never gets down to zero.
        const quint32 left = quint32(n - i);
        kept.push_back(candidates.take(int(generator.bounded(left))));
    }
    // The draws come out in random order; sorting them keeps the sampled rows in input order.
    std::sort(kept.begin(), kept.end());
    return kept;
}

std::vector<int> TransformSample::randomRowsForSpeed(int n, int k, quint32 seed)
{
    QRandomGenerator generator(seed);
    // Needs one 32-bit draw for each of the n rows, however small k is, but then only a single
    // pass without a tree or a sort.
    std::vector<quint32> draws(static_cast<std::size_t>(n));
    generator.fillRange(draws.data(), qsizetype(draws.size()));
    std::vector<int> kept;
    kept.reserve(std::size_t(k));
    const ProgressStep passing(n, 0.0, 1.0, 10000);
    for (int r = 0; r < n; ++r) {
        emitProgress(passing, r);
        // With n = 4 and k = 2, row 0 is taken with chance 2/4. Row 1 then has chance 1/3 if row 0
        // was taken and 2/3 if not. If both are skipped, the chance is 2/2 and then 1/1, so rows 2
        // and 3 are certain to be taken.
        const int taken = int(kept.size());
        if (taken == k)
            break;
        // Each row is taken with the chance that leaves every remaining row an equal share, so
        // exactly k rows are taken by the end.
        if (double(k - taken) / (n - r) >= double(draws[std::size_t(r)]) / 4294967295.0)
            kept.push_back(r);
    }
    return kept;
}

QString TransformSample::description() const
{
    return QStringLiteral("Sample from all rows.");
}

QList<QPair<QString, bool>> TransformSample::parameterEnabledStates() const
{
    const Parameter *spread = parameter(SpreadName);
    const Parameter *disable = parameter(SampleDisableName);
    if (!spread || !disable)
        return {};
    // The seed is enabled only for the two random methods, since the other pickers ignore it. The
    // disable switch itself is not listed, so this method never reports it as disabled.
    const bool enabled = !disable->boolValue();
    const auto method = SampleMethod(spread->selectionIndex());
    const bool random = method == SampleMethod::RandomForQuality || method == SampleMethod::RandomForSpeed;
    return {{RowsName, enabled}, {SpreadName, enabled}, {SeedParameterName, enabled && random}};
}
