/*
 * Drops rows from the top dataset, input 0, by looking their keys up in an index built over the
 * bottom dataset, input 1. The parameters give one key column per input, a removal mode and the
 * case rule, and execute reads them back by node or by name. When all matches go, the index picks
 * the kept rows directly; in the other modes each bottom row pays for one top row, so the order of
 * the walk decides which rows go. Both ways end in a list of kept row numbers, a count of removed
 * rows and notes on padded keys, from which the result and its messages are made.
 */
#include "transforms/merge/transformsubtract.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/keycolumns.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <vector>

namespace {

const QString Column1Name = QStringLiteral("Column_1");
const QString Column2Name = QStringLiteral("Column_2");
const QString MatchName = QStringLiteral("Match");

// The values are positions in the choices list of defineParameters, so the two must keep the same
// order.
enum class RemoveMode { AllMatches = 0, FirstMatch = 1, LastMatch = 2 };

// Messages name at most this many removed rows. It must equal PaddedKeys::Listed, because the
// removed rows are collected in that type; the static_assert in execute holds the two together.
const int ListedRows = 5;

// Turns a selection index into a mode. Anything but 1 or 2, a negative index included, counts as
// all matches, so the cast never yields a value outside the enum.
RemoveMode removeMode(int index)
{
    if (index == int(RemoveMode::FirstMatch) || index == int(RemoveMode::LastMatch))
        return RemoveMode(index);
    return RemoveMode::AllMatches;
}

} // namespace

TransformSubtract::TransformSubtract()
    : KeyMergeTransform(TransformType::Subtract, 0, 1)
{ }

QSet<QString> TransformSubtract::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("subtracts") << QStringLiteral("removes") << QStringLiteral("setdiff")
          << QStringLiteral("anti") << QStringLiteral("differences");
    return words;
}

void TransformSubtract::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *column1
        = keyColumnParameter(Column1Name, QStringLiteral("Top key column"), upstream.value(0),
                             QStringLiteral("Select a common (key) column in top input dataset."));
    addParameter(column1);
    Parameter *column2
        = keyColumnParameter(Column2Name, QStringLiteral("Bottom key column"), upstream.value(1),
                             QStringLiteral("Select a common (key) column in the bottom input data."));
    addParameter(column2);

    const QStringList choices {QStringLiteral("All matches"), QStringLiteral("First match"),
                               QStringLiteral("Last match")};
    auto *match = new Parameter(ParameterType::Selection, MatchName, QStringLiteral("Remove"),
                                choices.first(), choices);
    // The tooltip takes the names from choices, so its text follows when an entry is renamed.
    match->setToolTip(
        QStringLiteral(
            "%1: Remove every row from the top dataset where the key exists in the bottom dataset.\n"
            "%2: Remove 1 row in the top dataset for each matching key in the bottom dataset, "
            "proceeding from first to last row in the top dataset.\n"
            "%3: Remove 1 row in the top dataset for each matching key in the bottom dataset, "
            "proceeding from last to first row in the top dataset.\n"
            "Click the ? button for more details.")
            .arg(choices.at(0), choices.at(1), choices.at(2)));
    rememberParameter(remember, match);
    addParameter(match);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    // Defaults are chosen for the two key columns together, which is why both pointers are kept
    // until here. Without remember, the columns stay as they were defined.
    if (remember)
        chooseDefaultKeyColumns(this, column1, column2, false);
}

Transform *TransformSubtract::clone() const
{
    return cloneParametersInto(new TransformSubtract);
}

Dataset TransformSubtract::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() == 1) {
        // With one input there is nothing to subtract, so its data passes through whole and the
        // result text asks for the other.
        m_resultText = QStringLiteral("Connect a second dataset");
        return upstream.first()->dataset();
    }
    if (upstream.size() != 2)
        return Dataset();

    // Each key column is found through its input's node rather than by Column1Name or Column2Name,
    // so the key goes with the dataset it was chosen for.
    const Parameter *topKey = parameterForNode(upstream.at(0));
    const Parameter *bottomKey = parameterForNode(upstream.at(1));
    const Parameter *match = parameter(MatchName);
    const Parameter *caseSensitiveParameter = parameter(CaseSensitiveParameterName);
    if (!topKey || !bottomKey || !match || !caseSensitiveParameter)
        return Dataset();

    const Dataset &top = upstream.at(0)->dataset();
    const Dataset &bottom = upstream.at(1)->dataset();
    const int topKeyNumber = topKey->columnIndexValue();
    const int bottomKeyNumber = bottomKey->columnIndexValue();
    // Column numbers count from 1 and anything lower means no column is chosen. This has to be
    // tested before the subtraction below turns them into indexes from 0.
    if (topKeyNumber < 1 || bottomKeyNumber < 1) {
        m_resultText = QStringLiteral("No changes");
        return top;
    }
    const ColumnIndex topColumn(topKeyNumber - 1);
    const ColumnIndex bottomColumn(bottomKeyNumber - 1);
    const bool caseSensitive = caseSensitiveParameter->boolValue();
    const RemoveMode mode = removeMode(match->selectionIndex());

    // The rows kept are picked from the top table and keep sharing its cells; annotations of its
    // row positions do not carry over.
    Dataset result = top;
    result.mutableMarks().clearDrilldown();
    result.mutableMarks().clearVerification();
    // Keys with white space at an edge are noted on the way through either table.
    PaddedKeys bottomPadded;
    PaddedKeys topPadded;
    // Groups the bottom rows by key under the chosen case rule. Both branches below look up the
    // top rows in this one index, so the modes agree on what a match is.
    const MergeKeyIndex bottomKeys(*this, bottom, bottomColumn, caseSensitive, 0.0, 0.5, &bottomPadded);
    const int topRows = top.rowCount();
    std::vector<int> keptRows;
    // The rows removed: how many, and the first few.
    PaddedKeys removed;
    static_assert(PaddedKeys::Listed == ListedRows, "the removed rows are listed as padded keys are");
    if (mode == RemoveMode::AllMatches) {
        // Whether a row goes is its key alone: the rows are looked up and kept in ranges on threads.
        KeyPicks picks = bottomKeys.pickRows(*this, top, topColumn, false, 0.5, 1.0);
        keptRows = std::move(picks.kept);
        removed = picks.dropped;
        topPadded = picks.padded;
    } else {
        // The top rows' keys are looked up in ranges on threads; which rows go is decided after,
        // in the order the mode goes through them, each bottom row cancelling one top row.
        const std::vector<int> keyOfTop
            = bottomKeys.keysOfRows(*this, top, topColumn, 0.5, 1.0, nullptr, &topPadded);
        // For each distinct key, the number of bottom rows that have not yet cancelled a top row.
        // It starts at the key's row count, so duplicates in the bottom dataset count here, unlike
        // in the all matches mode.
        std::vector<int> left;
        left.reserve(size_t(bottomKeys.keyCount()));
        for (int k = 0; k < bottomKeys.keyCount(); ++k)
            left.push_back(bottomKeys.rowCount(k));
        std::vector<bool> stays(size_t(topRows), false);
        // With top keys A, A, B, A and two bottom rows of A, the first match mode removes rows 0
        // and 1 and keeps row 3, because left is then 0. The last match mode visits 3, 2, 1, 0,
        // removes 3 and 1 and keeps row 0. B has no bottom row and stays either way.
        for (int i = 0; i < topRows; ++i) {
            const int r = mode == RemoveMode::LastMatch ? topRows - 1 - i : i;
            const int key = keyOfTop[size_t(r)];
            // A negative key means the row's key is not in the bottom dataset. It must be tested
            // first, since it cannot index left.
            if (key < 0 || left[size_t(key)] <= 0) {
                stays[size_t(r)] = true;
                continue;
            }
            --left[size_t(key)];
            removed.add(r);
        }
        keptRows.reserve(size_t(topRows - removed.count));
        // A second pass in ascending order, so that the result keeps the order of the top dataset
        // even when the walk above ran backwards.
        for (int r = 0; r < topRows; ++r) {
            if (stays[size_t(r)])
                keptRows.push_back(r);
        }
    }
    // Rows are listed in the order they were removed, so the last match mode names the bottommost
    // first. The key is read from top, where r is still a valid position, and the row number is
    // shown counting from 1.
    for (const int r : removed.rows) {
        m_infoMessages.append(QStringLiteral("Subtracted row %1 with key '%2'")
                                  .arg(QString::number(r + 1), top.cell(RowIndex(r), topColumn)));
    }
    if (removed.count > ListedRows) {
        // The count covers all removed rows, not just the listed ones: with 8 removed, five are
        // named and this line reports 3 others.
        const int others = removed.count - ListedRows;
        m_infoMessages.append(QStringLiteral("+ %1 %2").arg(
            QString::number(others), countNoun(others, QStringLiteral("other"), QStringLiteral("others"))));
    }
    m_infoMessages.append(whitespaceKeyLines(topKey->label(), top, topColumn, topPadded.count, topPadded.rows));
    m_infoMessages.append(
        whitespaceKeyLines(bottomKey->label(), bottom, bottomColumn, bottomPadded.count, bottomPadded.rows));

    // Up to this point result still holds every top row; the difference below depends on the
    // selection having been made.
    result.selectRows(keptRows);
    const int difference = topRows - result.rowCount();
    m_resultText = difference == 0 ? QStringLiteral("No changes")
                                   : QStringLiteral("%1 row(s) removed").arg(formatInteger(difference, true));
    return result;
}

QString TransformSubtract::description() const
{
    return QStringLiteral(
        "Remove rows from the top dataset whose key values are also in the bottom dataset.");
}
