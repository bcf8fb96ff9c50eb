/*
 * Filters the top table down to the rows whose key also occurs in the bottom table, and reports
 * how the two sets of keys overlap. execute indexes the bottom keys, then looks up the top rows in
 * that index, which yields the kept rows and a count of top rows per bottom key. Matched, repeated
 * and bottom-only keys are all derived from those counts, so the index must be complete before the
 * lookup, and the lookup before any message is built. The result takes its columns and cells from
 * the top table alone; the bottom adds no columns.
 */
#include "transforms/merge/transformintersect.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/keycolumns.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>

#include <atomic>
#include <memory>
#include <vector>

namespace {

const QString IntersectColumn1Name = QStringLiteral("Column_1");
const QString IntersectColumn2Name = QStringLiteral("Column_2");
// The rows listed of those whose key is missing from the other table.
const int IntersectListedMisses = 5;
// execute cuts the bottom's list of misses itself, while the top's comes ready from pickRows, so
// the two limits have to agree for both tables to be reported alike.
static_assert(PaddedKeys::Listed == IntersectListedMisses, "the top's misses are listed as padded keys are");

} // namespace

TransformIntersect::TransformIntersect()
    : KeyMergeTransform(TransformType::Intersect, 0, 1)
{ }

QSet<QString> TransformIntersect::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("intersects") << QStringLiteral("intersection") << QStringLiteral("keys")
          << QStringLiteral("both");
    return words;
}

// An input that is not connected gives a null node, which keyColumnParameter accepts. Default key
// columns are chosen only when remember is set, so otherwise the choice is left alone.
void TransformIntersect::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *column1
        = keyColumnParameter(IntersectColumn1Name, QStringLiteral("Top key column"), upstream.value(0),
                             QStringLiteral("Select a common (key) column in the top input dataset."));
    addParameter(column1);
    Parameter *column2
        = keyColumnParameter(IntersectColumn2Name, QStringLiteral("Bottom key column"), upstream.value(1),
                             QStringLiteral("Select a common (key) column in the bottom input dataset."));
    addParameter(column2);
    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    if (remember)
        chooseDefaultKeyColumns(this, column1, column2, false);
}

Transform *TransformIntersect::clone() const
{
    return cloneParametersInto(new TransformIntersect);
}

// One input gives its columns without rows, two give the filtered top table, and any other number
// gives an empty dataset.
Dataset TransformIntersect::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    if (upstream.size() == 1) {
        // The columns and header only, so that what follows can be set up.
        const Dataset &input = upstream.first()->dataset();
        result.setColumnCount(input.columnCount());
        if (input.hasHeader())
            result.setHeader(input.headerList());
        m_resultText = QStringLiteral("Connect a second dataset");
        return result;
    }
    if (upstream.size() != 2)
        return result;

    // The key parameters are found by the item they are bound to, not by name, so each is read
    // against the dataset of its own item. If either item has no parameter, the result is empty.
    const Parameter *topKey = parameterForNode(upstream.at(0));
    const Parameter *bottomKey = parameterForNode(upstream.at(1));
    const Parameter *caseSensitiveParameter = parameter(CaseSensitiveParameterName);
    if (!topKey || !bottomKey || !caseSensitiveParameter)
        return result;

    const Dataset &top = upstream.at(0)->dataset();
    const Dataset &bottom = upstream.at(1)->dataset();
    // The rows kept are picked from the top table and keep sharing its cells; annotations of its
    // row positions do not carry over.
    result = top;
    result.mutableMarks().clearDrilldown();
    result.mutableMarks().clearVerification();
    // Stays empty when no key columns are chosen, so that the selection at the end drops every row
    // but leaves the columns.
    std::vector<int> keptRows;

    const int topKeyNumber = topKey->columnIndexValue();
    const int bottomKeyNumber = bottomKey->columnIndexValue();
    // Column numbers count from 1; anything lower means that no column is chosen.
    if (topKeyNumber < 1 || bottomKeyNumber < 1) {
        m_resultText = QStringLiteral("0 intersecting rows");
    } else {
        const ColumnIndex topColumn(topKeyNumber - 1);
        const ColumnIndex bottomColumn(bottomKeyNumber - 1);
        const bool caseSensitive = caseSensitiveParameter->boolValue();

        // Keys with white space at an edge are noted on the way through either table.
        PaddedKeys bottomPadded;
        // Gives each distinct bottom key a number from 0 to keyCount() - 1, which also indexes
        // topCounts below. Building the index takes the first half of the progress and looking up
        // the top rows the second.
        const MergeKeyIndex bottomKeys(*this, bottom, bottomColumn, caseSensitive, 0.0, 0.5, &bottomPadded);
        // The top rows are looked up in ranges on threads, which count how often each bottom key
        // is met and keep the hashes of the keys they miss, for the top's repeated keys: a key
        // met in the bottom is counted there, one missed is found among the missed hashes.
        const std::unique_ptr<std::atomic<int>[]> topCounts(
            new std::atomic<int>[size_t(bottomKeys.keyCount())]());
        std::vector<quint64> missedHashes;
        KeyPicks topReads
            = bottomKeys.pickRows(*this, top, topColumn, true, 0.5, 1.0, topCounts.get(), &missedHashes);
        keptRows = std::move(topReads.kept);
        const PaddedKeys &topPadded = topReads.padded;
        // The count covers all the dropped rows, while the list beside it holds just those to be
        // shown.
        const int topOnly = topReads.dropped.count;
        const std::vector<int> &topMisses = topReads.dropped.rows;
        int matchedKeys = 0;
        QMap<QString, int> topRepeats;
        // With top keys a, a, b and bottom keys a, b, c the counts are 2, 1 and 0: two keys match,
        // and a is noted as repeated twice. A key that no top row met still holds the 0 that the
        // trailing () of new[] gave it.
        for (int k = 0; k < bottomKeys.keyCount(); ++k) {
            // The lookup has returned, so the counts no longer change and relaxed loads are
            // enough.
            const int count = topCounts[size_t(k)].load(std::memory_order_relaxed);
            matchedKeys += count > 0 ? 1 : 0;
            if (count > 1)
                topRepeats.insert(bottomKeys.key(k), count);
        }
        // The bottom's misses are found by key number: the first few rows and how many.
        int bottomOnly = 0;
        std::vector<int> bottomMisses;
        const std::vector<int> &keyOfBottom = bottomKeys.keyOfRows();
        for (size_t b = 0; b < keyOfBottom.size(); ++b) {
            // Rows are counted here, not keys: a missed key in three bottom rows adds 3. The
            // counter goes up only when the first test holds, and it keeps rising after the list
            // is full, so 7 misses give a count of 7 and 5 listed rows.
            if (topCounts[size_t(keyOfBottom[b])].load(std::memory_order_relaxed) == 0
                && ++bottomOnly <= IntersectListedMisses)
                bottomMisses.push_back(int(b));
        }
        // Only the bottom's keys that repeat are counted as texts.
        QMap<QString, int> bottomRepeats;
        for (int k = 0; k < bottomKeys.keyCount(); ++k) {
            if (bottomKeys.rowCount(k) > 1)
                bottomRepeats.insert(bottomKeys.key(k), bottomKeys.rowCount(k));
        }

        const int kept = int(keptRows.size());
        m_infoMessages.append(
            QStringLiteral("%1 rows have keys in both datasets").arg(formatInteger(kept, true)));
        m_infoMessages.append(
            QStringLiteral("%1 unique keys appear in both datasets").arg(formatInteger(matchedKeys, true)));
        m_infoMessages.append(QString());
        m_infoMessages.append(unmatchedKeyLines(topKey->label(), top, topColumn, topOnly, topMisses));
        m_infoMessages.append(
            unmatchedKeyLines(bottomKey->label(), bottom, bottomColumn, bottomOnly, bottomMisses));
        // The earlier test only rules out numbers below 1, and a chosen column can still lie
        // beyond those the top table has. Its repeated keys are then not looked for.
        if (topColumn.value() < top.columnCount()) {
            // Keys missing from the bottom have no entry in topCounts, so their repeats are found
            // from the hashes. The vector is moved away here and must not be read afterwards.
            const QMap<QString, int> missedRepeats
                = MergeKeyIndex::repeatedKeys(top, topColumn, caseSensitive, std::move(missedHashes));
            // A top key was either met in the bottom or missed, so the two sources add different
            // keys to topRepeats.
            for (auto it = missedRepeats.cbegin(); it != missedRepeats.cend(); ++it)
                topRepeats.insert(it.key(), it.value());
            m_warningMessages.append(duplicateKeyLines(topKey->label(), topRepeats, caseSensitive));
        }
        m_warningMessages.append(duplicateKeyLines(bottomKey->label(), bottomRepeats, caseSensitive));
        m_infoMessages.append(
            whitespaceKeyLines(topKey->label(), top, topColumn, topPadded.count, topPadded.rows));
        m_infoMessages.append(whitespaceKeyLines(bottomKey->label(), bottom, bottomColumn, bottomPadded.count,
                                                 bottomPadded.rows));

        // The "top only" and "bottom only" figures are rows, like the kept count, and not distinct
        // keys.
        m_resultText = QStringLiteral("%1 %2 with keys in both, %3 top only, %4 bottom only")
                           .arg(formatInteger(kept, true), rowNoun(kept), formatInteger(topOnly, true),
                                formatInteger(bottomOnly, true));
    }
    result.selectRows(keptRows);
    return result;
}

QString TransformIntersect::description() const
{
    return QStringLiteral(
        "Keep only rows from the top dataset whose key values are also in the bottom dataset.");
}
