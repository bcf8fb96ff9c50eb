/*
 * Joins two datasets side by side, either by position or by a key column of each. execute picks
 * the mode: joinByRowNumber puts row r beside row r, while joinByKey numbers the bottom's distinct
 * keys with a MergeKeyIndex, finds the key number of each top row and checks the size of the
 * result before building it. That list of key numbers then goes to joinOnePartnerEach, which adds
 * columns to the top's rows, or to joinEachPartner, which writes new rows for the remaining cases.
 * Both name the finished columns through setJoinedColumns. Counts and reports end up in the
 * transform's result text and info messages.
 */
#include "transforms/merge/transformjoin.h"

#include "core/numbers.h"
#include "services/memoryguard.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <optional>

namespace {

// The share of the progress that finding the top's keys takes, before the rows are joined.
const double JoinKeysShare = 0.5;
// execute and parameterEnabledStates find the parameters again by these names; a parameter that is
// not found makes execute return an empty dataset.
const QString JoinByName = QStringLiteral("By");
const QString JoinColumn1Name = QStringLiteral("Column_1");
const QString IncludeNonMatching1Name = QStringLiteral("Include_Non_Matching_1");
const QString JoinColumn2Name = QStringLiteral("Column_2");
const QString IncludeNonMatching2Name = QStringLiteral("Include_Non_Matching_2");
const QString DetailedReportName = QStringLiteral("Detailed_Report");

// The place of "Row number" among the choices of the By selection, counted from 0. Reordering the
// choices in defineParameters would swap the two modes.
const int ByRowNumber = 1;

// The columns of top then bottom keep their identities, but for the bottom's column dropped (-1:
// none); the header is both sides' display names when either side has one.
void setJoinedColumns(Dataset &result, const Dataset &top, const Dataset &bottom, int droppedColumn = -1)
{
    // The dropped column is counted within the bottom, so it is moved past the top's columns: with
    // 3 top columns and bottom column 1, entry 4 of the joined lists goes.
    const int dropped = droppedColumn < 0 ? -1 : top.columnCount() + droppedColumn;
    QList<ColumnId> ids = top.columnIds() + bottom.columnIds();
    // removeAt needs an entry that exists, so an index past the end drops nothing; the names below
    // are guarded in the same way.
    if (dropped >= 0 && dropped < ids.size())
        ids.removeAt(dropped);
    result.setColumnIds(ids);
    // If one side has no header, its display names still take their places in the list, so that
    // each name stays with its column.
    if (top.hasHeader() || bottom.hasHeader()) {
        QStringList names = top.headers() + bottom.headers();
        if (dropped >= 0 && dropped < names.size())
            names.removeAt(dropped);
        result.setHeader(names);
    }
    // Both inputs can descend from one dataset, so the two lists put end to end may hold the same
    // identity twice. This has to come after setColumnIds.
    result.clearDuplicateColumnIds();
}

QString joinedText(int rows)
{
    return QStringLiteral("%1 %2 joined").arg(formatInteger(rows, true), rowNoun(rows));
}

} // namespace

// 1 and 3 equal the places of Column_1 and Column_2, counted from 0, in the order in which
// defineParameters below adds its parameters.
TransformJoin::TransformJoin()
    : KeyMergeTransform(TransformType::Join, 1, 3)
{ }

QSet<QString> TransformJoin::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("joins") << QStringLiteral("denormalise") << QStringLiteral("denormalize")
          << QStringLiteral("two") << QStringLiteral("2") << QStringLiteral("common")
          << QStringLiteral("keys") << QStringLiteral("side") << QStringLiteral("horizontally")
          << QStringLiteral("unique") << QStringLiteral("ids") << QStringLiteral("inner")
          << QStringLiteral("outer") << QStringLiteral("left") << QStringLiteral("right")
          << QStringLiteral("enrich");
    return words;
}

void TransformJoin::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // value() gives a null node for an input that is not connected, so the parameters are created
    // with no, one or two inputs.
    UpstreamNode *top = upstream.value(0);
    UpstreamNode *bottom = upstream.value(1);

    auto *by
        = new Parameter(ParameterType::Selection, JoinByName, QStringLiteral("By"), QStringLiteral("Key"),
                        QStringList {QStringLiteral("Key"), QStringLiteral("Row number")});
    by->setToolTip(QStringLiteral("Choose how to join the 2 datsets."));
    rememberParameter(remember, by);
    addParameter(by);

    Parameter *column1
        = keyColumnParameter(JoinColumn1Name, QStringLiteral("Top key column"), top,
                             QStringLiteral("Select a common (key) column in top input dataset."));
    addParameter(column1);

    Parameter *includeTop = boolParameter(
        IncludeNonMatching1Name, QStringLiteral("include top non-matching rows"), false,
        QStringLiteral("Check to include rows in the top input dataset with no matching value in "
                       "the bottom input dataset ('left join')."));
    rememberParameter(remember, includeTop);
    addParameter(includeTop);

    Parameter *column2
        = keyColumnParameter(JoinColumn2Name, QStringLiteral("Bottom key column"), bottom,
                             QStringLiteral("Select a common (key) column in the bottom input data."));
    addParameter(column2);

    const QList<Parameter *> options {
        boolParameter(
            IncludeNonMatching2Name, QStringLiteral("include bottom non-matching rows"), false,
            QStringLiteral("Check to include rows in the bottom input dataset with no matching value "
                           "in the top input dataset ('right join').")),
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Check for case sensitive matching of keys.")),
        boolParameter(
            DetailedReportName, QStringLiteral("detailed report"), false,
            QStringLiteral("Report on duplicate keys in each dataset, overlap of keys in both datasets "
                           "and leading and trailing whitespace in keys. This slows down the join."))};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }

    // Needs both key parameters to exist. The key columns are not passed to rememberParameter like
    // the other options; their defaults are chosen here instead, and only when remember is set.
    if (remember)
        chooseDefaultKeyColumns(this, column1, column2, true);
}

Transform *TransformJoin::clone() const
{
    return cloneParametersInto(new TransformJoin);
}

Dataset TransformJoin::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // A single input is passed through as it is, with a hint as the result text.
    if (upstream.size() == 1) {
        m_resultText = QStringLiteral("Connect a second dataset");
        return upstream.first()->dataset();
    }
    if (upstream.size() != 2)
        return Dataset();

    const Parameter *by = parameter(JoinByName);
    // The key parameters are looked up by the node they belong to, not by name, so each input is
    // paired with its own key column.
    const Parameter *topKey = parameterForNode(upstream.at(0));
    const Parameter *bottomKey = parameterForNode(upstream.at(1));
    const Parameter *includeTop = parameter(IncludeNonMatching1Name);
    const Parameter *includeBottom = parameter(IncludeNonMatching2Name);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *detailedReport = parameter(DetailedReportName);
    // All seven are required in both modes, although joining by row number reads just By and the
    // two include options.
    if (!by || !topKey || !bottomKey || !includeTop || !includeBottom || !caseSensitive || !detailedReport)
        return Dataset();

    const Dataset &top = upstream.at(0)->dataset();
    const Dataset &bottom = upstream.at(1)->dataset();
    if (by->selectionIndex() == ByRowNumber)
        return joinByRowNumber(top, bottom, includeTop->boolValue(), includeBottom->boolValue());
    return joinByKey(top, bottom, *topKey, *bottomKey, includeTop->boolValue(), includeBottom->boolValue(),
                     caseSensitive->boolValue(), detailedReport->boolValue(), error);
}

Dataset TransformJoin::joinByRowNumber(const Dataset &top, const Dataset &bottom, bool includeTop,
                                       bool includeBottom)
{
    const int topRows = top.rowCount();
    const int bottomRows = bottom.rowCount();
    // With 5 top rows and 3 bottom rows the result has 3 rows by default, 5 if the top or both
    // sides are included, and 3 if the bottom alone is: including the shorter side adds no rows.
    int rows = qMin(topRows, bottomRows);
    if (includeTop && includeBottom)
        rows = qMax(topRows, bottomRows);
    else if (includeTop)
        rows = topRows;
    else if (includeBottom)
        rows = bottomRows;

    // Where the result has the top's rows, they stay where they are, shared with the top, and the
    // bottom's cells are written beside them as new columns. Else both inputs are read in place:
    // the rows are written into blocks of their own, in ranges on the task pool, by a pass over
    // the input with as many rows as the result; the other input's row is read beside it. A row
    // with no bottom cells is short, which reads as empty.
    const int topColumns = top.columnCount();
    const int bottomColumns = bottom.columnCount();
    const int width = topColumns + bottomColumns;
    Dataset result;
    // This also holds without an include option when the top is not longer than the bottom. A top
    // without columns has no cells to share and takes the other path.
    const bool topKept = rows == topRows && topColumns > 0;
    if (topKept) {
        result = top;
        // The copy brings the top's marks along; the joined result starts with default ones
        // instead.
        result.mutableMarks() = TableMarks();
        // Widened before the pass, so that the columns from topColumns onwards exist when they are
        // written.
        result.setColumnCount(width);
        if (rows > 0 && bottomColumns > 0) {
            ColumnWritePass pass(*this, top, true);
            const Dataset bottomReads = pass.isShared() ? bottom.forConcurrentReads() : bottom;
            std::vector<ColumnIndex> columns;
            for (int k = 0; k < bottomColumns; ++k)
                columns.push_back(ColumnIndex(topColumns + k));
            // Cells are asked for one column at a time, so the state keeps the bottom row fetched
            // last, and further columns of the same row reuse it. Row -1 equals no real row, which
            // forces the first fetch.
            struct BottomRow
            {
                int row = -1;
                std::optional<Dataset::RowView> cells;
            };
            pass.writeColumnsWith(
                result, columns, [] { return BottomRow(); },
                [&](BottomRow &bottomRow, const Dataset::RowView &, int r, int k) -> QStringView {
                    // Past the bottom's last row the cell is an empty text, which is not the same
                    // as a null one.
                    if (r >= bottomRows)
                        return QStringView(u"", 0);
                    if (bottomRow.row != r) {
                        bottomRow.cells = bottomReads.rowTexts(RowIndex(r));
                        bottomRow.row = r;
                    }
                    return bottomRow.cells->at(k);
                });
        }
    } else {
        result.setColumnCount(width);
    }
    if (!topKept && rows > 0 && width > 0) {
        // On this path the top can have as many rows as the result only if it has no columns, as
        // topKept would hold otherwise. In the other case rows equals bottomRows, the one other
        // value it can take.
        const bool topLeads = rows == topRows;
        RowRangePass pass(*this, topLeads ? top : bottom);
        const Dataset &beside = topLeads ? bottom : top;
        const Dataset besideReads = pass.isShared() ? beside.forConcurrentReads() : beside;
        const int besideRows = beside.rowCount();
        RowBlockWriter::writeRanges(
            *this, pass, result, [&](RowBlockWriter &joined, const Dataset::RowView &cells, int r) {
                if (topLeads) {
                    joined.append(cells, topColumns);
                    if (r < besideRows)
                        joined.append(besideReads.rowTexts(RowIndex(r)), bottomColumns);
                } else {
                    // The top's cells come first in the row, so a missing top row has to be filled
                    // with blanks. Left short, the row would show the bottom's cells in the top's
                    // columns.
                    if (r < besideRows)
                        joined.append(besideReads.rowTexts(RowIndex(r)), topColumns);
                    else
                        joined.appendEmpty(topColumns);
                    joined.append(cells, bottomColumns);
                }
                joined.endRow();
                return qint64(width);
            });
    }
    // The result can be longer than one of the inputs: a result of 5 rows from 5 top rows and 3
    // bottom rows uses 5 and 3 of them.
    const int topUsed = std::min(rows, topRows);
    const int bottomUsed = std::min(rows, bottomRows);
    if (result.hasColumns())
        setJoinedColumns(result, top, bottom);

    m_resultText = joinedText(result.rowCount());
    m_infoMessages.append(
        QStringLiteral("%1 %2 used from %3 in top dataset")
            .arg(formatInteger(topUsed, true), rowNoun(topUsed), formatInteger(topRows, true)));
    m_infoMessages.append(
        QStringLiteral("%1 %2 used from %3 in bottom dataset")
            .arg(formatInteger(bottomUsed, true), rowNoun(bottomUsed), formatInteger(bottomRows, true)));
    return result;
}

Dataset TransformJoin::joinByKey(const Dataset &top, const Dataset &bottom, const Parameter &topKey,
                                 const Parameter &bottomKey, bool includeTop, bool includeBottom,
                                 bool caseSensitive, bool detailedReport, bool *error)
{
    const int topKeyNumber = topKey.columnIndexValue();
    const int bottomKeyNumber = bottomKey.columnIndexValue();
    // Column numbers start at 1, so anything lower means that no column is chosen, and the top
    // goes through unchanged.
    if (topKeyNumber < 1 || bottomKeyNumber < 1) {
        m_resultText = QStringLiteral("No changes");
        return top;
    }
    const ColumnIndex topColumn(topKeyNumber - 1);
    const ColumnIndex bottomColumn(bottomKeyNumber - 1);
    const int topColumns = top.columnCount();
    const int totalColumns = topColumns + bottom.columnCount();

    // Each top row's key among the bottom's distinct keys (-1: none), read in place. A key that
    // many rows share on both sides multiplies them: the size follows from the counts.
    const MergeKeyIndex bottomKeys(bottom, bottomColumn, caseSensitive);
    const int topRows = top.rowCount();
    const std::vector<int> topKeys = bottomKeys.keysOfRows(*this, top, topColumn, 0.0, JoinKeysShare);
    qint64 joinedRows = 0;
    bool onePartnerEach = true;
    // Adds up the pairs without building them: a key held by 3 top rows and 4 bottom rows is met 3
    // times and adds 4 each time, 12 in all.
    for (const int key : topKeys) {
        if (key < 0)
            continue;
        // Counted in 64 bits, as one key on 100,000 rows of each side already makes 10,000,000,000
        // pairs.
        const qint64 partners = qint64(bottomKeys.rows(key).size());
        joinedRows += partners;
        // Looks just at keys that some top row has, so a repeated bottom key that no top row uses
        // does not rule out joinOnePartnerEach.
        onePartnerEach = onePartnerEach && partners == 1;
    }
    // An upper bound: all rows of an included side are counted, also those that do find a partner.
    const qint64 unmatchedRows = (includeTop ? topRows : 0) + (includeBottom ? bottom.rowCount() : 0);
    if (ResultSize(joinedRows + unmatchedRows, totalColumns)
            .refuses(QStringLiteral("The join"), m_warningMessages, error))
        return Dataset();

    std::vector<bool> keyMatched(size_t(bottomKeys.keyCount()), false);
    int joined = 0;
    Dataset result;
    // Columns can be added to the top's rows as long as no row has to be repeated and none comes
    // from the bottom alone. Both key columns must also lie within their datasets; otherwise
    // joinEachPartner handles the join.
    if (onePartnerEach && !includeBottom && topColumn.value() < topColumns
        && bottomColumn.value() < bottom.columnCount()) {
        result = joinOnePartnerEach(top, bottom, bottomColumn, bottomKeys, topKeys, includeTop);
        // joinOnePartnerEach does not report its matches. As each matched key has one bottom row
        // here, a top row with a key number counts as one pair.
        for (const int key : topKeys) {
            if (key >= 0) {
                keyMatched[size_t(key)] = true;
                ++joined;
            }
        }
    } else {
        result = joinEachPartner(top, bottom, topColumn, bottomColumn, bottomKeys, topKeys, includeTop,
                                 includeBottom, keyMatched, joined);
    }

    // Turns key numbers back into key texts, which the detailed report compares with the keys of
    // both sides.
    QSet<QString> matchedKeys;
    for (int key = 0; key < bottomKeys.keyCount(); ++key) {
        if (keyMatched[size_t(key)])
            matchedKeys.insert(bottomKeys.key(key));
    }
    m_resultText = joinedText(result.rowCount());
    m_infoMessages.append(
        QStringLiteral("%1 rows have keys in both datasets").arg(formatInteger(joined, true)));
    if (detailedReport) {
        const int topOnly = reportUnmatchedKeys(topKey.label(), top, topColumn, matchedKeys, caseSensitive);
        const int bottomOnly
            = reportUnmatchedKeys(bottomKey.label(), bottom, bottomColumn, matchedKeys, caseSensitive);
        m_infoMessages.append(QStringLiteral("%1 unique keys appear in both datasets")
                                  .arg(formatInteger(matchedKeys.size(), true)));
        m_infoMessages.append(QStringLiteral("%1 top only").arg(formatInteger(topOnly, true)));
        m_infoMessages.append(QStringLiteral("%1 bottom only").arg(formatInteger(bottomOnly, true)));
        reportDuplicateKeys(topKey.label(), top, topColumn, caseSensitive);
        reportDuplicateKeys(bottomKey.label(), bottom, bottomColumn, caseSensitive);
        reportKeysWithWhitespace(topKey.label(), top, topColumn);
        reportKeysWithWhitespace(bottomKey.label(), bottom, bottomColumn);
    }
    return result;
}

Dataset TransformJoin::joinOnePartnerEach(const Dataset &top, const Dataset &bottom, ColumnIndex bottomColumn,
                                          const MergeKeyIndex &bottomKeys, const std::vector<int> &topKeys,
                                          bool includeTop)
{
    // The top rows that found their partner, then (for a left join) those that found none, as a
    // selection of the top's rows, which leaves rows still in blocks of text where they lie.
    // Every top row stays in its place when each found its partner, or none is left out.
    const int topRows = top.rowCount();
    // If this stays true, picks and pickedKeys stay empty and the top's rows are used as they are.
    bool allMatched = true;
    const ProgressStep joining(topRows, JoinKeysShare, 1.0);
    for (int t = 0; t < topRows; ++t) {
        MemoryGuard::check();
        emitProgress(joining, t);
        allMatched = allMatched && topKeys[size_t(t)] >= 0;
    }
    std::vector<int> picks;
    // Each picked row's key, or -1.
    std::vector<int> pickedKeys;
    // With topKeys {2, -1, 0} an inner join picks rows {0, 2} with keys {2, 0}. A left join adds
    // row 1 at the end, giving rows {0, 2, 1} and keys {2, 0, -1}.
    if (!allMatched) {
        picks.reserve(size_t(topRows));
        pickedKeys.reserve(size_t(topRows));
        for (int t = 0; t < topRows; ++t) {
            const int key = topKeys[size_t(t)];
            if (key >= 0) {
                picks.push_back(t);
                pickedKeys.push_back(key);
            }
        }
        if (includeTop) {
            for (int t = 0; t < topRows; ++t) {
                if (topKeys[size_t(t)] < 0) {
                    picks.push_back(t);
                    pickedKeys.push_back(-1);
                }
            }
        }
    }
    // Whichever list it is, entry r is the key of row r of the result, which setColumnValues below
    // depends on.
    const std::vector<int> &keys = allMatched ? topKeys : pickedKeys;

    Dataset result = top;
    result.mutableMarks() = TableMarks();
    // The picks are distinct row numbers, so a sorted list of full length is 0, 1, 2 and so on,
    // and selecting would change nothing. That happens in a left join whose unmatched rows all lie
    // at the end, as in topKeys {0, 1, -1}.
    if (!allMatched && (picks.size() != size_t(topRows) || !std::is_sorted(picks.cbegin(), picks.cend())))
        result.selectRows(picks);
    // The bottom's columns but its key, each written whole beside the top's cells from one text
    // a key.
    const int bottomColumns = bottom.columnCount();
    for (int c = 0; c < bottomColumns; ++c) {
        if (c == bottomColumn.value())
            continue;
        QStringList texts;
        texts.reserve(bottomKeys.keyCount());
        // One text per key number, taken from the key's first row. A key with several rows can
        // occur here only if no top row has it, and its text is then not picked.
        for (int key = 0; key < bottomKeys.keyCount(); ++key)
            texts.append(bottom.cell(RowIndex(bottomKeys.rows(key).front()), ColumnIndex(c)));
        result.appendColumn();
        result.setColumnValues(result.lastColumn(), texts, keys);
    }
    setJoinedColumns(result, top, bottom, bottomColumn.value());
    return result;
}

Dataset TransformJoin::joinEachPartner(const Dataset &top, const Dataset &bottom, ColumnIndex topColumn,
                                       ColumnIndex bottomColumn, const MergeKeyIndex &bottomKeys,
                                       const std::vector<int> &topKeys, bool includeTop, bool includeBottom,
                                       std::vector<bool> &keyMatched, int &joined)
{
    // Both inputs are read in place; the joined rows go into blocks of text of their own.
    const int topColumns = top.columnCount();
    const int bottomColumns = bottom.columnCount();
    // -1 if the chosen key column lies beyond the bottom's columns; then no column is left out.
    const int skipped = bottomColumn.value() < bottomColumns ? bottomColumn.value() : -1;
    // The key is shown once: 4 top columns and 3 bottom columns give 6.
    const int width = topColumns + bottomColumns - (skipped < 0 ? 0 : 1);
    // Happens when the top has no columns and the bottom has nothing but its key. No pair is
    // counted and no key is marked then.
    if (width == 0)
        return Dataset();
    Dataset result;
    result.setColumnCount(width);
    {
        // The enclosing block ends the writer's life before setJoinedColumns works on the result.
        RowBlockWriter rows(result);
        const int topRows = top.rowCount();
        const ProgressStep joining(topRows, JoinKeysShare, 1.0);
        for (int t = 0; t < topRows; ++t) {
            MemoryGuard::check();
            emitProgress(joining, t);
            const int key = topKeys[size_t(t)];
            if (key < 0)
                continue;
            // Fetched once and repeated for each partner, so a top row with 3 partners becomes 3
            // rows in succession.
            const Dataset::RowView topCells = top.rowTexts(RowIndex(t));
            for (const int b : bottomKeys.rows(key)) {
                rows.append(topCells, topColumns);
                rows.append(bottom.rowTexts(RowIndex(b)), bottomColumns, skipped);
                rows.endRow();
                ++joined;
            }
            keyMatched[size_t(key)] = true;
        }
        // A second walk over the top puts its rows without a partner after all the pairs, in their
        // own order.
        if (includeTop) {
            for (int t = 0; t < topRows; ++t) {
                if (topKeys[size_t(t)] >= 0)
                    continue;
                rows.append(top.rowTexts(RowIndex(t)), topColumns);
                rows.appendEmpty(width - topColumns);
                rows.endRow();
            }
        }
        // This has to follow the pairs, as it needs keyMatched complete. The rows of one key are
        // either all matched or all unmatched, so the mark of the key is copied to each of its
        // rows.
        if (includeBottom) {
            std::vector<bool> bottomRowMatched(size_t(bottom.rowCount()), false);
            for (int key = 0; key < bottomKeys.keyCount(); ++key) {
                for (const int b : bottomKeys.rows(key))
                    bottomRowMatched[size_t(b)] = keyMatched[size_t(key)];
            }
            // A bottom row alone shows its key in the top's key column.
            for (int b = 0; b < bottom.rowCount(); ++b) {
                if (bottomRowMatched[size_t(b)])
                    continue;
                const Dataset::RowView bottomCells = bottom.rowTexts(RowIndex(b));
                // The bottom's own key column is skipped below, so the key would be lost if it
                // were not written here; the top's other columns stay blank.
                for (int c = 0; c < topColumns; ++c)
                    rows.appendCell(c == topColumn.value() ? bottomCells.at(bottomColumn.value())
                                                           : QStringView());
                rows.append(bottomCells, bottomColumns, skipped);
                rows.endRow();
            }
        }
    }
    setJoinedColumns(result, top, bottom, skipped);
    return result;
}

QString TransformJoin::description() const
{
    return QStringLiteral(
        "Merge 2 input datasets side by side using common (key) columns or row numbers. The "
        "bottom dataset (by vertical position) is joined to the right of the top dataset.");
}

QList<QPair<QString, bool>> TransformJoin::parameterEnabledStates() const
{
    const Parameter *by = parameter(JoinByName);
    if (!by)
        return {};
    // The two include options are not in the list, as they have a meaning in both modes.
    const bool byKey = by->selectionIndex() != ByRowNumber;
    return {{JoinColumn1Name, byKey},
            {JoinColumn2Name, byKey},
            {CaseSensitiveParameterName, byKey},
            {DetailedReportName, byKey}};
}
