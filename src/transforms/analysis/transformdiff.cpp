/*
 * Compares two datasets and writes one result row per difference, as text cells. The execute
 * method sets up the header, then has a DiffTable report column differences before either
 * compareByRow or compareByKey walks the rows. Both walks feed the same DiffTable, which counts
 * what it writes; every loop tests its limit, so a full table ends the comparison early. Rows pass
 * through a block writer, so finish has to run before anything else is appended to the result. The
 * parameter methods supply the settings that execute reads back by name.
 */
#include "transforms/analysis/transformdiff.h"

#include "core/columnanalysis.h"
#include "core/naturalsort.h"
#include "core/numbers.h"
#include "core/textblock.h"
#include "services/memoryguard.h"
#include "services/settings.h"
#include "transforms/merge/mergekeyindex.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <vector>

namespace {

// These names tie defineParameters to the lookups in execute and parameterEnabledStates; execute
// returns an empty dataset when one of the settings it looks up by name is absent.
const QString ByName = QStringLiteral("By");
const QString TopKeyName = QStringLiteral("Top_Key_Column");
const QString BottomKeyName = QStringLiteral("Bottom_Key_Column");
const QString SortByKeyName = QStringLiteral("Sort_by_Key");
const QString MaxDiffsName = QStringLiteral("Max_Diffs");

const QString NotApplicable = QStringLiteral("N/A");
const QString Ellipsis = QStringLiteral("…");
// Position of "Key columns" in the option list of the By parameter, counted from 0; reordering
// that list means changing this too.
const int KeyMode = 1;

// Turns a position counted from 0 into the number shown to the user: row 0 is reported as "1".
QString number(int position)
{
    return QString::number(position + 1);
}

// Stands for a whole row in the result by its first cell: "Smith" becomes "Smith…", and a dataset
// without columns gives just "…".
QString firstCellOf(const Dataset &dataset, int row)
{
    // Both texts go into one arg call, so a cell that itself contains "%2" is shown as it is and
    // not filled in.
    const QString first = dataset.hasColumns() ? dataset.cell(RowIndex(row), ColumnIndex(0)) : QString();
    return QStringLiteral("%1%2").arg(first, Ellipsis);
}

// The difference rows of one comparison, which ends once the limit is reached.
class DiffTable
{
public:
    DiffTable(Transform &transform, Dataset &result, bool keyMode, int limit)
        : m_transform(transform)
        , m_rows(result)
        , m_keyMode(keyMode)
        , m_limit(limit)
    { }

    Transform &transform() { return m_transform; }

    // The add method does not test the limit itself, so callers ask here before each difference
    // they add.
    bool isFull() const { return m_count >= m_limit; }
    int count() const { return m_count; }

    // Appends one difference; the key field is dropped in row mode.
    void add(QStringView change, QStringView column, QStringView topRow, QStringView bottomRow,
             QStringView topValue, QStringView bottomValue, QStringView key)
    {
        // The order has to match the header built in execute. Several of these views point into
        // temporaries such as number(c), which last only until the call returns.
        const QStringView row[] = {change, column, topRow, bottomRow, topValue, bottomValue, key};
        // Key comes last in the array, so row mode leaves it out by stopping one field earlier;
        // the 6 or 7 fields agree with the header's width.
        const int width = m_keyMode ? 7 : 6;
        // Two tables that differ everywhere make a difference of every cell: the ceiling is
        // checked as they are added, whatever the limit.
        qint64 bytes = 0;
        // Text is UTF-16, two bytes per code unit: "Value change" has 12 and counts as 24 bytes.
        for (int c = 0; c < width; ++c)
            bytes += 2 * row[c].size();
        MemoryGuard::check();
        MemoryGuard::addGrowth(bytes);
        m_transform.countGrowth(width);
        // Kept in blocks of text, which join the result as they fill: no text per cell.
        for (int c = 0; c < width; ++c)
            m_rows.appendCell(row[c]);
        m_rows.endRow();
        ++m_count;
    }

    // Hands the last differences over to the result.
    void finish() { m_rows.finish(); }

    // Columns are matched by position, not by name, so a column inserted at the front shows up as
    // a run of renames plus one extra column at the end.
    void addColumnChanges(const Dataset &top, const Dataset &bottom)
    {
        // A dataset without columns gives -1 here, so the first loop then starts at 0 and the
        // rename loop does not run.
        const int topLast = top.columnCount() - 1;
        const int bottomLast = bottom.columnCount() - 1;
        // Reports the columns past the narrower table. With 3 columns on top and 5 at the bottom,
        // c runs over 3 and 4, and columns 4 and 5 are listed as bottom only.
        for (int c = qMin(topLast, bottomLast) + 1; c <= qMax(topLast, bottomLast) && !isFull(); ++c) {
            if (c > topLast)
                add(QStringLiteral("Column in bottom only"), number(c), NotApplicable, NotApplicable,
                    NotApplicable, bottom.columnName(ColumnIndex(c)), NotApplicable);
            else
                add(QStringLiteral("Column in top only"), number(c), NotApplicable, NotApplicable,
                    top.columnName(ColumnIndex(c)), NotApplicable, NotApplicable);
        }
        // Only positions that both tables have can be renamed.
        for (int c = 0; c <= qMin(topLast, bottomLast) && !isFull(); ++c) {
            const QString topName = top.columnName(ColumnIndex(c));
            const QString bottomName = bottom.columnName(ColumnIndex(c));
            if (topName != bottomName)
                add(QStringLiteral("Column renamed"), number(c), NotApplicable, NotApplicable, topName,
                    bottomName, NotApplicable);
        }
    }

    // Compares two paired rows cell by cell over the columns both tables have; surplus columns
    // were already reported once by addColumnChanges and are not repeated per row. Cells are
    // compared as exact text, so "1" and "1.0" differ, and the case option for keys has no effect
    // here.
    void addValueChanges(const Dataset &top, int topRow, const Dataset &bottom, int bottomRow, QStringView key)
    {
        const int columns = qMin(top.columnCount(), bottom.columnCount());
        const Dataset::RowView topCells = top.rowTexts(RowIndex(topRow));
        const Dataset::RowView bottomCells = bottom.rowTexts(RowIndex(bottomRow));
        for (int c = 0; c < columns && !isFull(); ++c) {
            const QStringView topValue = topCells.at(c);
            const QStringView bottomValue = bottomCells.at(c);
            if (topValue != bottomValue)
                add(u"Value change", number(c), number(topRow), number(bottomRow), topValue, bottomValue, key);
        }
    }

    // The caller picks the text for the side without a row: compareByRow passes an empty one,
    // compareByKey "N/A".
    void addTopOnly(const Dataset &top, int row, QStringView absent, QStringView key)
    {
        add(QStringLiteral("Row in top only"), NotApplicable, number(row), NotApplicable,
            firstCellOf(top, row), absent, key);
    }

    void addBottomOnly(const Dataset &bottom, int row, QStringView absent, QStringView key)
    {
        add(QStringLiteral("Row in bottom only"), NotApplicable, NotApplicable, number(row), absent,
            firstCellOf(bottom, row), key);
    }

private:
    Transform &m_transform;
    // Writes into the result that execute owns, which therefore has to outlive this table.
    RowBlockWriter m_rows;
    bool m_keyMode;
    int m_limit;
    int m_count = 0;
};

// Pairs rows by position. With 5 top rows and 3 bottom rows, the first 3 are compared and rows 4
// and 5 are listed as top only; a row inserted near the start therefore makes the rows after it
// compare with shifted partners.
void compareByRow(DiffTable &table, const Dataset &top, const Dataset &bottom)
{
    const int common = qMin(top.rowCount(), bottom.rowCount());
    const int longest = qMax(top.rowCount(), bottom.rowCount());
    for (int r = 0; r < common && !table.isFull(); ++r) {
        table.transform().emitRowProgress(r, longest);
        table.addValueChanges(top, r, bottom, r, QString());
    }
    // Past the common rows only the longer table has any left, so one test against the top table's
    // row count settles the side.
    for (int r = common; r < longest && !table.isFull(); ++r) {
        table.transform().emitRowProgress(r, longest);
        if (r >= top.rowCount())
            table.addBottomOnly(bottom, r, QString(), QString());
        else
            table.addTopOnly(top, r, QString(), QString());
    }
}

// The rows of each key of one table: rows of key k are list[starts[k]] up to starts[k + 1], in
// table order.
struct RowsOfKeys
{
    // One entry more than there are keys, so that the end of the last key's rows can be read like
    // the others.
    std::vector<int> starts;
    std::vector<int> list;

    RowsOfKeys(const std::vector<int> &keyOfRow, int keyCount)
        : starts(size_t(keyCount) + 1, 0)
        , list(keyOfRow.size())
    {
        // A counting sort. For rows with keys 0, 2, 0 and three keys, the counts, kept one place
        // to the right, are 0, 2, 0, 1; summed up they become the starts 0, 2, 2, 3.
        for (const int key : keyOfRow)
            ++starts[size_t(key) + 1];
        for (size_t k = 1; k < starts.size(); ++k)
            starts[k] += starts[k - 1];
        // The next free place for each key, kept apart so that starts stays intact. In the
        // example, rows 0 and 2 go to places 0 and 1 and row 1 to place 2, giving the list 0, 2,
        // 1; key 1 has no rows.
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (size_t r = 0; r < keyOfRow.size(); ++r)
            list[size_t(next[size_t(keyOfRow[r])]++)] = int(r);
    }
    int keyCount() const { return int(starts.size()) - 1; }
    int count(int key) const { return starts[size_t(key) + 1] - starts[size_t(key)]; }
    int row(int key, int i) const { return list[size_t(starts[size_t(key)] + i)]; }
};

// Pairs the rows that share a key, the first top row with the first bottom row and so on, and
// reports leftovers as being on one side only. Unless sorted, keys come in the order first met,
// the top table's before those found only at the bottom.
void compareByKey(DiffTable &table, const Dataset &top, ColumnIndex topKey, const Dataset &bottom,
                  ColumnIndex bottomKey, bool caseSensitive, bool sortByKey)
{
    // Keys numbered in the order first met: a key is new to the bottom rows when neither side has
    // it yet. The cells are read in place; only a new key is copied.
    const int rowCount = top.rowCount() + bottom.rowCount();
    // Indexing fills the first half of the progress, shared by row counts: with 300 top and 100
    // bottom rows the top takes 0 to 0.375 and the bottom 0.375 to 0.5. Two empty tables would
    // divide by zero, hence the test.
    MergeKeyIndex numbers(table.transform(), top, topKey, caseSensitive, 0.0,
                          rowCount == 0 ? 0.0 : double(top.rowCount()) / (2.0 * rowCount));
    // Has to be read before addRows, which numbers the bottom's new keys from here on; the loop
    // below relies on k < topKeys to tell whether a key has top rows.
    const int topKeys = numbers.keyCount();
    const std::vector<int> keyOfBottom = numbers.addRows(
        table.transform(), bottom, bottomKey, rowCount == 0 ? 0.0 : double(top.rowCount()) / (2.0 * rowCount), 0.5);
    // Built with the key count after addRows, so keys found only in the top table are included and
    // simply have no bottom rows.
    const RowsOfKeys bottomRows(keyOfBottom, numbers.keyCount());

    const int keyCount = numbers.keyCount();
    std::vector<int> order;
    order.reserve(size_t(keyCount));
    if (sortByKey) {
        QStringList keys;
        keys.reserve(keyCount);
        // The texts are copied out because sorting moves them, while the numbers that lead to each
        // key's rows have to stay as they are.
        for (int k = 0; k < keyCount; ++k)
            keys.append(numbers.key(k));
        QString dateFormat;
        // Only the top key column is examined for a date format, which then governs the sorting of
        // the bottom's keys as well.
        isDateColumn(top, topKey, appSettings()->dateFormatList(), &dateFormat, 50);
        sortNaturally(keys, dateFormat);
        // Sorted keys are found again as they are: folding a folded key changes nothing.
        QString scratch;
        for (const QString &key : qAsConst(keys))
            order.push_back(numbers.find(key, scratch));
    } else {
        for (int k = 0; k < keyCount; ++k)
            order.push_back(k);
    }

    // Carries on at one half: 400 rows in all start at 400 of 800. There are at most as many keys
    // as rows, so the end is not passed.
    int compared = rowCount;
    for (const int k : order) {
        table.transform().emitRowProgress(compared++, 2 * rowCount);
        const QStringView key = numbers.keyText(k);
        // Keys first met in the bottom rows have no top rows.
        const MergeKeyIndex::Rows topRows = k < topKeys ? numbers.rows(k) : MergeKeyIndex::Rows {nullptr, nullptr};
        const int topMatches = topRows.size();
        const int bottomMatches = bottomRows.count(k);
        // A key with 3 top rows and 1 bottom row gives 3 rounds: one comparison of cells, then two
        // rows in top only.
        const int pairs = qMax(topMatches, bottomMatches);
        for (int i = 0; i < pairs && !table.isFull(); ++i) {
            if (i < topMatches && i < bottomMatches)
                table.addValueChanges(top, topRows.first[i], bottom, bottomRows.row(k, i), key);
            else if (i < topMatches)
                table.addTopOnly(top, topRows.first[i], NotApplicable, key);
            else
                table.addBottomOnly(bottom, bottomRows.row(k, i), NotApplicable, key);
        }
        // The inner loop ends only this key's pairs; the remaining keys are given up here.
        if (table.isFull())
            return;
    }
}

} // namespace

TransformDiff::TransformDiff()
    : Transform(TransformType::Diff)
{ }

QSet<QString> TransformDiff::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("updates") << QStringLiteral("changes") << QStringLiteral("comparisons")
          << QStringLiteral("compares") << QStringLiteral("differences") << QStringLiteral("deltas");
    return words;
}

void TransformDiff::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // QList::value gives a null pointer where the list is too short, so a node not yet connected
    // does no harm to the lookup itself.
    UpstreamNode *top = upstream.value(0);
    UpstreamNode *bottom = upstream.value(1);

    auto *by = new Parameter(ParameterType::Selection, ByName, QStringLiteral("Compare rows by"),
                             QStringLiteral("Row numbers"),
                             QStringList {QStringLiteral("Row numbers"), QStringLiteral("Key columns")});
    rememberParameter(remember, by);
    by->setToolTip(QStringLiteral("Choose how to compare rows."));
    addParameter(by);

    // The two key columns have to directly follow the By parameter, as reorderInputs finds them at
    // positions 1 and 2 of the list.
    auto *topKey
        = new Parameter(ParameterType::SingleColumn, TopKeyName, QStringLiteral("Top key column"), top);
    topKey->setToolTip(QStringLiteral("Select the key column for the top dataset."));
    addParameter(topKey);
    auto *bottomKey = new Parameter(ParameterType::SingleColumn, BottomKeyName,
                                    QStringLiteral("Bottom key column"), bottom);
    bottomKey->setToolTip(QStringLiteral("Select the key column for the bottom dataset."));
    addParameter(bottomKey);

    Parameter *sortByKey = boolParameter(
        SortByKeyName, QStringLiteral("sort by key"), false,
        QStringLiteral(
            "Check to sort rows in ascending order of key column.\nOtherwise sort by first occurrence of "
            "key in top dataset and then first occurrence of key in bottom dataset."));
    rememberParameter(remember, sortByKey);
    addParameter(sortByKey);
    Parameter *caseSensitive
        = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                        QStringLiteral("Check for case sensitive matching of keys."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);

    auto *maxDiffs
        = new Parameter(ParameterType::Int, MaxDiffsName, QStringLiteral("Max differences"), 9999999);
    maxDiffs->setMinimumInt(1);
    rememberParameter(remember, maxDiffs);
    maxDiffs->setToolTip(QStringLiteral("The maximum number of differences to report."));
    addParameter(maxDiffs);
}

Transform *TransformDiff::clone() const
{
    return cloneParametersInto(new TransformDiff);
}

Dataset TransformDiff::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    const Parameter *by = parameter(ByName);
    const Parameter *sortByKey = parameter(SortByKeyName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *maxDiffs = parameter(MaxDiffsName);
    // Nothing compared is not the same as no differences: the result text stays empty then.
    if (!by || !sortByKey || !caseSensitive || !maxDiffs)
        return result;

    const bool keyMode = by->selectionIndex() == KeyMode;
    QStringList header {QStringLiteral("Change"),    QStringLiteral("Column"),
                        QStringLiteral("Top row"),   QStringLiteral("Bottom row"),
                        QStringLiteral("Top value"), QStringLiteral("Bottom value")};
    if (keyMode)
        header.append(QStringLiteral("Key"));
    // The result has its columns before any early return below, so an incomplete setup still shows
    // the header.
    result.setColumnCount(header.size());
    result.setHeader(header);
    if (upstream.size() != 2)
        return result;

    const Dataset &top = upstream.at(0)->dataset();
    const Dataset &bottom = upstream.at(1)->dataset();
    // The key parameters are looked up by the node they belong to, so each column is applied to
    // the dataset it was chosen from.
    const Parameter *topKeyParameter = parameterForNode(upstream.at(0));
    const Parameter *bottomKeyParameter = parameterForNode(upstream.at(1));
    const int topKey = topKeyParameter ? topKeyParameter->columnIndexValue() : 0;
    const int bottomKey = bottomKeyParameter ? bottomKeyParameter->columnIndexValue() : 0;
    // Column values count from 1 and 0 means none is chosen; key mode needs both, and 1 is
    // subtracted before they serve as indexes.
    if (keyMode && (topKey == 0 || bottomKey == 0))
        return result;

    // A stored limit below 1 would stop before the first difference.
    DiffTable table(*this, result, keyMode, qMax(1, maxDiffs->intValue()));
    table.addColumnChanges(top, bottom);
    if (!table.isFull()) {
        if (keyMode)
            compareByKey(table, top, ColumnIndex(topKey - 1), bottom, ColumnIndex(bottomKey - 1),
                         caseSensitive->boolValue(), sortByKey->boolValue());
        else
            compareByRow(table, top, bottom);
    }
    // Has to come before the notice below is appended, or the last differences, still held by the
    // writer, would land after it.
    table.finish();
    if (table.isFull())
        result.appendRow(
            {QStringLiteral("Stopped after %1 difference(s)").arg(formatInteger(table.count(), true))}, true);
    // The count comes from the table and not from the result's rows, which may include the notice.
    m_resultText = table.count() == 0
        ? QStringLiteral("No differences")
        : QStringLiteral("%1 differences").arg(formatInteger(table.count(), true));
    return result;
}

// Keeps the top parameter on the node that is higher on the canvas, and returns true only when it
// swapped the two. Since y grows downwards, a top node at y 300 and a bottom node at 100 are
// exchanged; equal heights are left alone.
bool TransformDiff::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    const QList<Parameter *> list = parameters();
    if (upstream.isEmpty() || list.size() < 3)
        return false;
    Parameter *topKey = list.at(1);
    Parameter *bottomKey = list.at(2);
    UpstreamNode *topNode = topKey->node();
    UpstreamNode *bottomNode = bottomKey->node();
    if (!topNode || !bottomNode || topNode->canvasPos().y() <= bottomNode->canvasPos().y())
        return false;
    // Both values are read before anything is set, as the first setValue overwrites one of them.
    // Node and value move together, so each chosen column stays with its dataset.
    const QVariant topValue = topKey->value();
    const QVariant bottomValue = bottomKey->value();
    topKey->setNode(bottomNode, true);
    topKey->setValue(bottomValue);
    bottomKey->setNode(topNode, true);
    bottomKey->setValue(topValue);
    return true;
}

QString TransformDiff::description() const
{
    return QStringLiteral("Show the differences between 2 datasets.");
}

// The key settings matter only when rows are paired by key, so these four are switched together;
// By and Max_Diffs are not listed, as they apply in both modes.
QList<QPair<QString, bool>> TransformDiff::parameterEnabledStates() const
{
    const Parameter *by = parameter(ByName);
    if (!by)
        return {};
    const bool keyMode = by->selectionIndex() == KeyMode;
    return {{TopKeyName, keyMode},
            {BottomKeyName, keyMode},
            {SortByKeyName, keyMode},
            {CaseSensitiveParameterName, keyMode}};
}
