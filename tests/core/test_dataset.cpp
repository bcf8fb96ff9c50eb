/*
 * Drives Dataset through its edits and reads and compares the outcome as plain text. The helpers
 * build small tables and turn them back into strings, so that shape, header, identities and cells
 * can be checked in one comparison. Many tests hold the same table twice, once as rows of texts
 * and once as blocks of text, run one edit on both and expect no difference. Others check whether
 * the blocks survive a read or an edit, and whether copies that share them stay independent. Data
 * functions pass edits and reads as lambdas, which the paired test function then runs.
 */
#include "core/columnanalysis.h"
#include "core/columnsummary.h"
#include "core/dataset.h"
#include "core/datasetstorage.h"
#include "core/enums.h"
#include "core/rowsort.h"
#include "core/runcontext.h"
#include "core/tabletext.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A dataset with the given rows; with a header when names are given.
Dataset table(const QList<QStringList> &rows, const QStringList &names = {})
{
    // The width has to be set before the rows go in, because appendRow without fitting drops a row
    // of another width. With no rows the names decide the width.
    Dataset dataset;
    dataset.setColumnCount(rows.isEmpty() ? names.size() : rows.first().size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, false);
    if (!names.isEmpty())
        dataset.setHeader(names);
    return dataset;
}

// Reads through row(), which gives texts, so two rows a,b and c,d come out as a,b|c,d. viewsOf
// gives the same form from reads in place, which lets the two be compared.
QString cellsOf(const Dataset &dataset)
{
    QStringList lines;
    for (const RowIndex r : dataset.allRows())
        lines.append(dataset.row(r).join(QLatin1Char(',')));
    return lines.join(QLatin1Char('|'));
}

// A column without an identity shows as null, so that a lost identity differs from one that moved.
// Others show in the form 5*1.
QString idsOf(const Dataset &dataset)
{
    QStringList texts;
    for (const ColumnId &id : dataset.columnIds())
        texts.append(id.isNull() ? QStringLiteral("null") : id.toString());
    return texts.join(QLatin1Char(' '));
}

// Shape, header and cells in one text, to show that a bad edit changed nothing.
QString snapshot(const Dataset &dataset)
{
    // The five texts go into one arg call, which fills the placeholders in a single pass. Chained
    // calls would take a %1 inside a cell or a name for a placeholder.
    return QStringLiteral("%1 cols; header %2 [%3]; ids %4; rows %5")
        .arg(QString::number(dataset.columnCount()),
             dataset.hasHeader() ? QStringLiteral("on") : QStringLiteral("off"),
             dataset.headerList().join(QLatin1Char(',')), idsOf(dataset), cellsOf(dataset));
}

using Edit = std::function<void(Dataset &)>;
using Read = std::function<void(const Dataset &)>;

// Ragged rows, one of them empty: the same table once appended as rows of texts, once as two
// blocks of text the way the delimited reader hands them over.
const QList<QStringList> raggedRows
    = {{"id", "name", "city"}, {"1", "Ann"}, {"", "", ""}, {"2", "", "Oslo", "x"}, {"3", "Bo", "Bergen"}};

// Rows keep their own lengths: nothing is padded here, so a short row reaches the dataset short
// and the table has to supply the empty cells at its end.
TextBlock textRowsOf(const QList<QStringList> &rows)
{
    TextBlock block;
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            block.appendCell(cell);
        // Ends the row even when it has fewer cells than its neighbours; without this the next
        // row's cells would run on in the same row.
        block.endRow();
    }
    return block;
}

// A column's cells in parts of two, as threads write them.
std::vector<DatasetStorage::ColumnCells> columnInParts(const QStringList &cells)
{
    // Five cells give three parts of 2, 2 and 1 cells. Callers therefore pass 2 as the number of
    // rows in a part, and the last part may be short. No row ends are put in, as a part holds one
    // column.
    std::vector<TextBlock> blocks;
    for (int i = 0; i < cells.size(); ++i) {
        if (i % 2 == 0)
            blocks.emplace_back();
        blocks.back().appendCell(cells.at(i));
    }
    std::vector<DatasetStorage::ColumnCells> parts;
    for (TextBlock &block : blocks)
        parts.emplace_back(std::move(block));
    return parts;
}

// Gives five rows of four columns. Row 0 is id, row 1 Ann, row 2 the empty one, row 3 Oslo and row
// 4 Bo; the tests below refer to rows by these indexes.
Dataset raggedAsRows()
{
    Dataset dataset;
    for (const QStringList &row : raggedRows) {
        // Widening before the append means that fitting only pads and never cuts. The width goes
        // from 0 to 3 at the first row and to 4 at the row holding x, and the rows already there
        // gain an empty cell.
        if (row.size() > dataset.columnCount())
            dataset.setColumnCount(row.size());
        dataset.appendRow(row, true);
    }
    return dataset;
}

Dataset raggedAsBlocks()
{
    Dataset dataset;
    // The first block holds rows 0 and 1 and is three cells wide at most; the second holds rows 2
    // to 4 and is four wide. Appending the second therefore also tests that the table widens over
    // a block already in it.
    dataset.appendTextRows(textRowsOf(raggedRows.mid(0, 2)));
    dataset.appendTextRows(textRowsOf(raggedRows.mid(2)));
    return dataset;
}

// Every cell as the rows read it in place, to compare with cellsOf; from row first on, and read
// one by one or in a walk over consecutive rows.
QString viewsOf(const Dataset &dataset, int first = 0, bool walked = false)
{
    QStringList lines;
    // The walk starts at the same row as the loop and moves on by one with each next(), so the two
    // ways of reading can be swapped without changing which row is read.
    Dataset::RowWalk walk(dataset, RowIndex(first));
    for (int r = first; r < dataset.rowCount(); ++r) {
        const Dataset::RowView texts = walked ? walk.next() : dataset.rowTexts(RowIndex(r));
        QStringList cells;
        for (int c = 0; c < texts.size(); ++c)
            cells.append(texts.at(c).toString());
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char('|'));
}

} // namespace

// Needed for Edit and Read to travel through test data columns and QFETCH. The macro specialises a
// Qt template and so has to stand outside the unnamed namespace, ahead of the first use as a
// column type.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Read)

class TestDataset : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void newDataset();
    void headersWithoutHeader();
    void widenedHeaderNames();
    void clearingEdits_data();
    void clearingEdits();
    void setHasHeaderMovesFirstRow();
    void setColumnNameNumbersMissingHeader();
    void equality_data();
    void equality();
    void columnsAndRowsEqual_data();
    void columnsAndRowsEqual();
    void assignNewColumnIds();
    void clearDuplicateColumnIds();
    void columnIndexFollowsIdentityChanges();
    void badEditsChangeNothing_data();
    void badEditsChangeNothing();
    void rowWidths_data();
    void rowWidths();
    void shortColumnValuesWriteOnlyTheirRows();
    void emptyColumns();
    void emptyRowsStayShared();
    void equalTextsShareStorage_data();
    void equalTextsShareStorage();
    void navigation_data();
    void navigation();
    void blocksReadAsRows_data();
    void blocksReadAsRows();
    void blocksKeptByReadsInPlace();
    void sharedRowsAppend_data();
    void sharedRowsAppend();
    void cellRunsShareBlocks_data();
    void cellRunsShareBlocks();
    void columnBesideBlocksReadsBack_data();
    void columnBesideBlocksReadsBack();
    void columnInPartsReadsBack_data();
    void columnInPartsReadsBack();
    void blockCopiesAreIndependent();
    void constReadsKeepBlocksAndViews_data();
    void constReadsKeepBlocksAndViews();
    void flattenKeepsWiderCopiesWhole();
    void flattenLeavesSharedBlocksAlive_data();
    void flattenLeavesSharedBlocksAlive();
    void columnEditsKeepBlocks_data();
    void columnEditsKeepBlocks();
};

// Qt Test calls this after every test function and after every data row, also when a comparison
// failed and left the function early.
void TestDataset::cleanup()
{
    // equalTextsShareStorage changes this setting, which outlives its dataset. Without the reset,
    // later tests would run with whatever mode its last row chose.
    RunContext::current().optimizeFor = OptimizeFor::MinimumMemoryUse;
}

void TestDataset::newDataset()
{
    Dataset dataset;
    QCOMPARE(dataset.rowCount(), 0);
    QVERIFY(!dataset.lastRow().isValid());
    QVERIFY(dataset.isEmpty());
    QVERIFY(!dataset.hasColumns());
    QVERIFY(dataset.hasNoColumns());
    QVERIFY(dataset.headers().isEmpty());
    RowIndex r(0);
    ColumnIndex c(0);
    // With no cell to go to, the step reports false instead of moving the position.
    QVERIFY(!dataset.nextCell(r, c));
    QVERIFY(!dataset.marks().hasVerification());
    // Asking about a cell without a recorded failure is allowed even in a table without cells, and
    // gives 3.
    QCOMPARE(dataset.marks().verificationSeverity(RowIndex(0), ColumnIndex(0)), 3);
    QVERIFY(dataset.marks().drilldownRows(RowIndex(0), ColumnIndex::invalid()).isEmpty());
}

void TestDataset::headersWithoutHeader()
{
    const Dataset dataset = table({{"a", "b", "c"}});
    // Without a header the names are the column numbers counted from 1. columnName does the same
    // arithmetic on the index alone: the invalid index gives 0, and index 7 gives 8 although the
    // table has three columns.
    QCOMPARE(dataset.headers(), QStringList({"1", "2", "3"}));
    QCOMPARE(dataset.columnName(ColumnIndex::invalid()), QStringLiteral("0"));
    QCOMPARE(dataset.columnName(ColumnIndex(7)), QStringLiteral("8"));
}

void TestDataset::widenedHeaderNames()
{
    Dataset widened = table({{"1", "2"}}, {"x", "y"});
    widened.setColumnCount(4);
    // New names count from 0, as stored documents expect.
    QCOMPARE(widened.headerList(), QStringList({"x", "y", "2", "3"}));
    QCOMPARE(cellsOf(widened), QStringLiteral("1,2,,"));

    // appendColumn behaves differently from setColumnCount: it stores an empty name. headers() and
    // columnName then show the column's number counted from 1, so index 2 reads as 3, whereas
    // widening would have stored the text 2.
    Dataset appended = table({{"1", "2"}}, {"x", "y"});
    appended.appendColumn();
    QCOMPARE(appended.headerList(), QStringList({"x", "y", ""}));
    QCOMPARE(appended.headers(), QStringList({"x", "y", "3"}));
    QCOMPARE(appended.columnName(ColumnIndex(2)), QStringLiteral("3"));
}

// Each of these edits has to leave a dataset that cannot be told from a new one, since a table
// without columns keeps neither rows nor header.
void TestDataset::clearingEdits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("no columns") << Edit([](Dataset &d) { d.setColumnCount(0); });
    // Five rows are asked for, but rows without columns do not exist, so the row count has to end
    // at 0.
    QTest::newRow("resize to no columns") << Edit([](Dataset &d) { d.resize(5, 0); });
    // The right column goes first, so index 0 is then the last column left and its removal takes
    // the rows along.
    QTest::newRow("remove the only column") << Edit([](Dataset &d) {
        d.removeColumn(ColumnIndex(1));
        d.removeColumn(ColumnIndex(0));
    });
    QTest::newRow("clear") << Edit([](Dataset &d) { d.clear(); });
}

void TestDataset::clearingEdits()
{
    QFETCH(Edit, edit);
    Dataset dataset = table({{"1", "2"}, {"3", "4"}}, {"x", "y"});
    // Identities and marks are added so that there is something to clear beyond cells and header.
    // The snapshot covers the identities but not the marks, which is why those are asked for
    // separately after the edit.
    dataset.assignNewColumnIds(4);
    dataset.mutableMarks().addCellRuleFailure(RowIndex(0), ColumnIndex(0), 7, 2);
    dataset.mutableMarks().addDrilldownRow(RowIndex(0), ColumnIndex::invalid(), RowIndex(3));
    edit(dataset);
    QCOMPARE(snapshot(dataset), snapshot(Dataset()));
    QVERIFY(!dataset.marks().hasVerification());
    QVERIFY(dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());
}

void TestDataset::setHasHeaderMovesFirstRow()
{
    Dataset dataset = table({{"x", "y"}, {"1", "2"}});
    // The first row becomes the header, so the row count drops from 2 to 1.
    dataset.setHasHeader(true);
    QCOMPARE(dataset.rowCount(), 1);
    QCOMPARE(dataset.headers(), QStringList({"x", "y"}));
    // Switching on what is already on must not take another row; otherwise the row 1,2 would be
    // lost into the header.
    dataset.setHasHeader(true);
    QCOMPARE(dataset.rowCount(), 1);
    dataset.setHasHeader(false);
    QCOMPARE(cellsOf(dataset), QStringLiteral("x,y|1,2"));
    QVERIFY(dataset.headerList().isEmpty());

    // With no row to take, the flag is still set and the list of names stays empty, so hasHeader()
    // does not imply that names are stored.
    Dataset noRows;
    noRows.setColumnCount(2);
    noRows.setHasHeader(true);
    QVERIFY(noRows.hasHeader());
    QVERIFY(noRows.headerList().isEmpty());

    // A header stored narrower than the table comes back as a full row.
    Dataset narrow = table({{"1", "2", "3"}});
    narrow.setHeader({"x"});
    narrow.setHasHeader(false);
    QCOMPARE(cellsOf(narrow), QStringLiteral("x,,|1,2,3"));
}

void TestDataset::setColumnNameNumbersMissingHeader()
{
    Dataset dataset = table({{"a", "b", "c"}});
    // Naming one column of a table without a header creates the header. The other columns are
    // stored with the numbers they were shown by, so their visible names do not change.
    dataset.setColumnName(ColumnIndex(1), QStringLiteral("name"));
    QVERIFY(dataset.hasHeader());
    QCOMPARE(dataset.headerList(), QStringList({"1", "name", "3"}));

    // An empty list takes the header away instead of storing one without names.
    dataset.setHeader({});
    QVERIFY(!dataset.hasHeader());
}

// Equality is about what the table shows: names and cells count, while identities and marks do
// not.
void TestDataset::equality_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("equal");

    // These are the names a table of two columns shows without a header, so storing them makes no
    // difference to the comparison.
    QTest::newRow("header of numbers") << Edit([](Dataset &d) { d.setHeader({"1", "2"}); }) << true;
    QTest::newRow("identities") << Edit([](Dataset &d) { d.assignNewColumnIds(9); }) << true;
    QTest::newRow("verification") << Edit([](Dataset &d) {
        d.mutableMarks().addCellRuleFailure(RowIndex(0), ColumnIndex(1), 4, 2);
    }) << true;
    QTest::newRow("drilldown") << Edit([](Dataset &d) {
        d.mutableMarks().addDrilldownRow(RowIndex(0), ColumnIndex(0), RowIndex(1));
    }) << true;
    QTest::newRow("a named header") << Edit([](Dataset &d) { d.setHeader({"a", "b"}); }) << false;
    // The edits in these tests flatten before setCell and setRow, so that the cells are held as
    // rows of texts when one is written.
    QTest::newRow("a cell") << Edit([](Dataset &d) {
        d.flatten();
        d.setCell(RowIndex(1), ColumnIndex(1), "D");
    }) << false;
    QTest::newRow("a row more") << Edit([](Dataset &d) { d.appendRow({"c", "d"}, false); }) << false;
}

void TestDataset::equality()
{
    QFETCH(Edit, edit);
    QFETCH(bool, equal);
    const Dataset original = table({{"a", "b"}, {"c", "d"}});
    // The copy starts out sharing its contents with the original, so an edit that reached through
    // to the original would make the unequal cases compare equal.
    Dataset changed = original;
    edit(changed);
    // Compared from both sides, because a check made for one operand only would pass in one order
    // and fail in the other.
    QCOMPARE(changed == original, equal);
    QCOMPARE(original == changed, equal);
}

void TestDataset::columnsAndRowsEqual_data()
{
    QTest::addColumn<bool>("columns");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same column") << true << 0 << 1 << true;
    // Column 0 on the left reads 1, 2 and column 0 on the right reads 2, 1: the same values in
    // another order do not count as equal.
    QTest::newRow("other column") << true << 0 << 0 << false;
    // Left has columns 0 and 1. An index past the end or below 0 has to give false rather than be
    // read.
    QTest::newRow("column past the end") << true << 2 << 1 << false;
    QTest::newRow("invalid column") << true << -1 << 1 << false;
    QTest::newRow("same row") << false << 1 << 0 << true;
    QTest::newRow("other row") << false << 0 << 0 << false;
    QTest::newRow("row past the end") << false << 1 << 2 << false;
    QTest::newRow("invalid row") << false << 1 << -1 << false;
}

void TestDataset::columnsAndRowsEqual()
{
    QFETCH(bool, columns);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, equal);
    const Dataset left = table({{"1", "x"}, {"2", "y"}});
    const Dataset right = table({{"2", "1"}, {"1", "2"}});
    if (columns) {
        QCOMPARE(columnsEqual(&left, ColumnIndex(a), &right, ColumnIndex(b)), equal);
        QVERIFY(!columnsEqual(&left, ColumnIndex(a), nullptr, ColumnIndex(b)));
    } else {
        // Holds the rows of left in reverse order, so row 1 on the left matches row 0 here. The
        // table right cannot serve for this, as its rows differ from both of them.
        const Dataset swapped = table({{"2", "y"}, {"1", "x"}});
        QCOMPARE(rowsEqual(&left, RowIndex(a), &swapped, RowIndex(b)), equal);
        // A missing dataset on either side is unequal to anything; the column branch passes null
        // as the second one, this branch as the first.
        QVERIFY(!rowsEqual(nullptr, RowIndex(a), &swapped, RowIndex(b)));
    }
}

void TestDataset::assignNewColumnIds()
{
    Dataset dataset = table({{"a", "b", "c"}});
    // One column already has an identity. It keeps it, and the new ones are numbered by how many
    // were handed out, not by position: columns 1 and 2 become 7*1 and 7*2.
    dataset.setColumnIds({ColumnId(5, 1), ColumnId::null(), ColumnId::null()});
    dataset.assignNewColumnIds(7);
    QCOMPARE(idsOf(dataset), QStringLiteral("5*1 7*1 7*2"));
    QCOMPARE(dataset.columnIndex(ColumnId(7, 2)).value(), 2);
}

void TestDataset::clearDuplicateColumnIds()
{
    Dataset dataset = table({{"a", "b", "c", "d"}});
    // The identity 3*1 stands at columns 0, 2 and 3. The first holder keeps it and the later ones
    // become null, so a lookup afterwards has a single answer.
    dataset.setColumnIds({ColumnId(3, 1), ColumnId(3, 2), ColumnId(3, 1), ColumnId(3, 1)});
    dataset.clearDuplicateColumnIds();
    QCOMPARE(idsOf(dataset), QStringLiteral("3*1 3*2 null null"));
    QCOMPARE(dataset.columnIndex(ColumnId(3, 1)).value(), 0);
}

// Looks up identities before and after each change, so that an index remembered from an earlier
// lookup would show as a wrong answer.
void TestDataset::columnIndexFollowsIdentityChanges()
{
    Dataset dataset = table({{"a", "b", "c"}});
    // Gives the columns 2*1, 2*2 and 2*3, counted from 1.
    dataset.assignNewColumnIds(2);
    QCOMPARE(dataset.columnIndex(ColumnId(2, 3)).value(), 2);

    dataset.setColumnId(ColumnIndex(0), ColumnId(8, 8));
    QCOMPARE(dataset.columnIndex(ColumnId(8, 8)).value(), 0);
    QVERIFY(!dataset.columnIndex(ColumnId(2, 1)).isValid());

    // With column 0 gone, 2*3 moves from index 2 to 1; the column prepended next moves it back to
    // 2.
    dataset.removeColumn(ColumnIndex(0));
    QCOMPARE(dataset.columnIndex(ColumnId(2, 3)).value(), 1);
    dataset.prependColumn();
    QCOMPARE(dataset.columnIndex(ColumnId(2, 3)).value(), 2);
    // The prepended column has a null identity, yet looking up null finds nothing: null means no
    // identity and is not a key.
    QVERIFY(!dataset.columnIndex(ColumnId::null()).isValid());
    QVERIFY(dataset.columnId(ColumnIndex(0)).isNull());
    // Three columns are left after one removal and one prepend, so index 3 is past the end and
    // reads as null.
    QVERIFY(dataset.columnId(ColumnIndex(3)).isNull());
}

// Lists edits that name a missing row or column or bring a row of the wrong width. They have to be
// ignored as a whole.
void TestDataset::badEditsChangeNothing_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<Edit>("edit");

    // One column is tried besides three because removing the only column clears the whole table,
    // so a bad index let through there would lose far more.
    for (const int columns : {1, 3}) {
        const QByteArray suffix = columns == 1 ? " (one column)" : " (three columns)";
        // The lambda holds its own copy of the width, as it runs long after this loop has ended.
        // As an index the width is one past the last column.
        QTest::newRow("remove column past the end" + suffix)
            << columns << Edit([columns](Dataset &d) { d.removeColumn(ColumnIndex(columns)); });
        QTest::newRow("remove invalid column" + suffix)
            << columns << Edit([](Dataset &d) { d.removeColumn(ColumnIndex::invalid()); });
        QTest::newRow("set cell past the last column" + suffix) << columns << Edit([columns](Dataset &d) {
            d.flatten();
            d.setCell(RowIndex(0), ColumnIndex(columns), "x");
        });
        // The table built by the test has two rows, so row 2 is the first one missing. Flattening
        // may change how the cells are held but not the snapshot.
        QTest::newRow("set cell past the last row" + suffix) << columns << Edit([](Dataset &d) {
            d.flatten();
            d.setCell(RowIndex(2), ColumnIndex(0), "x");
        });
        QTest::newRow("set row past the end" + suffix) << columns << Edit([](Dataset &d) {
            d.flatten();
            d.setRow(RowIndex(2), {"x", "y", "z"});
        });
        QTest::newRow("set values of a missing column" + suffix) << columns << Edit([columns](Dataset &d) {
            d.setColumnValues(ColumnIndex(columns), {"x", "y"});
        });
        QTest::newRow("remove a missing row" + suffix)
            << columns << Edit([](Dataset &d) { d.removeRow(RowIndex(-3)); });
        // A negative count is ignored, unlike a count of 0, which clears the table.
        QTest::newRow("negative column count" + suffix)
            << columns << Edit([](Dataset &d) { d.setColumnCount(-1); });
        // One cell more than the table is wide, and not to be fitted, so the row has to be
        // dropped.
        QTest::newRow("append a row of another width" + suffix) << columns << Edit([columns](Dataset &d) {
            d.appendRow(QStringList(QVector<QString>(columns + 1, "x").toList()), false);
        });
    }
}

void TestDataset::badEditsChangeNothing()
{
    QFETCH(int, columns);
    QFETCH(Edit, edit);
    QList<QStringList> rows;
    // The cells read a0, a1 and b0, b1 and so on. As all of them differ, a cell that moved or was
    // overwritten shows in the snapshot.
    for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(prefix + QString::number(c));
        rows.append(row);
    }
    Dataset dataset = table(rows, QStringList(QVector<QString>(columns, "h").toList()));
    dataset.assignNewColumnIds(1);
    const QString before = snapshot(dataset);
    edit(dataset);
    QCOMPARE(snapshot(dataset), before);
}

// Shows what happens to rows of another width than the table. With fitting they are padded or cut
// to the column count; without it they are dropped, except for a first appended row when no width
// is set.
void TestDataset::rowWidths_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("columnCount");

    QTest::newRow("first row of another width is dropped") << 2 << Edit([](Dataset &d) {
        d.appendRow({"a", "b", "c"}, false);
        d.appendRow({"d", "e"}, false);
    }) << "d,e" << 2;
    // The column count stays 0 even though a row of three cells is kept, and the row after it, two
    // cells wide, is dropped.
    QTest::newRow("without a column count the first row is kept as it is") << 0 << Edit([](Dataset &d) {
        d.appendRow({"a", "b", "c"}, false);
        d.appendRow({"d", "e"}, false);
    }) << "a,b,c" << 0;
    // Prepending has no such exception for a first row: the same three cells are dropped here.
    QTest::newRow("prepend without fit drops another width") << 0 << Edit([](Dataset &d) {
        d.prependRow({"a", "b", "c"}, false);
    }) << "" << 0;
    QTest::newRow("fit cuts to the column count") << 0 << Edit([](Dataset &d) {
        d.appendRow({"a", "b", "c"}, true);
    }) << "" << 0;
    // a is padded to "a," and then b,c,d is cut to b,c and put in front of it.
    QTest::newRow("fit pads and cuts") << 2 << Edit([](Dataset &d) {
        d.appendRow({"a"}, true);
        d.prependRow({"b", "c", "d"}, true);
    }) << "b,c|a," << 2;
    // setRow takes no flag and always fits: one cell is padded to three, and four are cut to
    // three.
    QTest::newRow("set row is fitted to the table") << 3 << Edit([](Dataset &d) {
        d.setRowCount(2);
        d.flatten();
        d.setRow(RowIndex(0), {"a"});
        d.flatten();
        d.setRow(RowIndex(1), {"b", "c", "d", "e"});
    }) << "a,,|b,c,d" << 3;
    QTest::newRow("resize pads new rows and columns") << 1 << Edit([](Dataset &d) {
        d.appendRow({"a"}, false);
        d.resize(2, 2);
    }) << "a,|," << 2;
    QTest::newRow("row count ignored without columns")
        << 0 << Edit([](Dataset &d) { d.setRowCount(3); }) << "" << 0;
    // The row with one filled cell stays. A QCOMPARE that fails inside an edit leaves the lambda,
    // not the test function, but the failure is still recorded.
    QTest::newRow("empty rows removed") << 2 << Edit([](Dataset &d) {
        d.appendRow({"", ""}, false);
        d.appendRow({"a", ""}, false);
        d.appendRow({"", ""}, false);
        QCOMPARE(d.removeEmptyRows(), 2);
    }) << "a," << 2;
}

void TestDataset::rowWidths()
{
    QFETCH(int, columns);
    QFETCH(Edit, edit);
    QFETCH(QString, cells);
    QFETCH(int, columnCount);
    Dataset dataset;
    dataset.setColumnCount(columns);
    edit(dataset);
    QCOMPARE(cellsOf(dataset), cells);
    QCOMPARE(dataset.columnCount(), columnCount);
}

void TestDataset::shortColumnValuesWriteOnlyTheirRows()
{
    Dataset dataset = table({{"a", "b"}, {"c", "d"}, {"e", "f"}});
    // Two values for three rows: the last row has no value of its own and keeps f instead of being
    // emptied.
    dataset.setColumnValues(ColumnIndex(1), {"x", "y"});
    QCOMPARE(cellsOf(dataset), QStringLiteral("a,x|c,y|e,f"));
}

void TestDataset::emptyColumns()
{
    // Column 1 is the one without text in both rows; columns 2 and 3 are each saved by a single
    // cell.
    Dataset dataset = table({{"a", "", "", "b"}, {"", "", "c", ""}});
    QVERIFY(dataset.emptyColumns() == QList<ColumnIndex>({ColumnIndex(1)}));

    Dataset noRows;
    noRows.setColumnCount(3);
    noRows.setHeader({"x", "y", "z"});
    // A header name does not keep a column, and without rows all columns count as empty. The list
    // runs from the last column to the first, so that removing in this order leaves the remaining
    // indexes right.
    QVERIFY(noRows.emptyColumns() == QList<ColumnIndex>({ColumnIndex(2), ColumnIndex(1), ColumnIndex(0)}));
    QCOMPARE(noRows.removeEmptyColumns(), 3);
    QCOMPARE(snapshot(noRows), snapshot(Dataset()));

    // Rows of blocks stored short of the width, and a written column standing beside the blocks.
    Dataset blocks = raggedAsBlocks();
    blocks.appendColumn();
    blocks.appendColumn();
    // Columns 4 and 5 are new. One text in the last row is enough to keep column 5, so column 4
    // alone is empty; column 3 is kept by its single x.
    blocks.setColumnValues(ColumnIndex(5), {"", "", "", "", "e"});
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks));
    QVERIFY(blocks.emptyColumns() == QList<ColumnIndex>({ColumnIndex(4)}));

    Dataset named = table({{"a", "", "b"}}, {"x", "y", "z"});
    // The name y goes with its column, so the names left still stand over their own cells.
    QCOMPARE(named.removeEmptyColumns(), 1);
    QCOMPARE(named.headerList(), QStringList({"x", "z"}));
    QCOMPARE(cellsOf(named), QStringLiteral("a,b"));

    // Against removing the same columns one at a time: cells, header and identities.
    QRandomGenerator random(7);
    // The generator has a fixed seed, so the twenty tables are the same in every run and a failure
    // can be repeated.
    for (int round = 0; round < 20; ++round) {
        const int columnCount = 1 + random.bounded(12);
        QList<QStringList> rows;
        QStringList header;
        for (int c = 0; c < columnCount; ++c)
            header.append(QStringLiteral("h%1").arg(c));
        // The limit is drawn again on each pass. It is at least 1, so the first row is always
        // added, and it is at most 6.
        for (int r = 0; r < 1 + random.bounded(6); ++r) {
            QStringList cells;
            // About one cell in three gets a text, which with few rows leaves a good number of
            // columns empty.
            for (int c = 0; c < columnCount; ++c)
                cells.append(random.bounded(3) == 0 ? QStringLiteral("v%1").arg(c) : QString());
            rows.append(cells);
        }
        Dataset oneByOne = table(rows, header);
        // Rows added by resizing share one empty list.
        oneByOne.resize(oneByOne.rowCount() + random.bounded(4), columnCount);
        // Each column gets an identity of its own, 3*1 onwards, so that the snapshot shows which
        // columns were taken and not merely how many.
        for (int c = 0; c < columnCount; ++c)
            oneByOne.setColumnId(ColumnIndex(c), ColumnId(3, uint(c + 1)));
        // Copied before anything is removed, so both ways start from the same table.
        Dataset together = oneByOne;
        const QList<ColumnIndex> empty = oneByOne.emptyColumns();
        // Works because the list is ordered from the last column to the first: a removal shifts
        // only columns that have already been dealt with.
        for (const ColumnIndex c : empty)
            oneByOne.removeColumn(c);
        QCOMPARE(together.removeEmptyColumns(), empty.size());
        QCOMPARE(snapshot(together), snapshot(oneByOne));
    }
}

// A sheet with a few cells far apart makes thousands of empty rows thousands of columns wide.
// Removing its empty columns must not give every one of them a copy of its own.
void TestDataset::emptyRowsStayShared()
{
    Dataset dataset;
    dataset.resize(1000, 500);
    QStringList first = dataset.row(RowIndex(0));
    // Changes the copy of the row, which takes a list of its own at this point; the row in the
    // dataset changes with setRow below.
    first[3] = QStringLiteral("x");
    dataset.flatten();
    dataset.setRow(RowIndex(0), first);
    QStringList last = dataset.row(RowIndex(999));
    last[499] = QStringLiteral("y");
    dataset.flatten();
    dataset.setRow(RowIndex(999), last);

    // Columns 3 and 499 hold a text, so 498 of the 500 go. In the two columns left x stands first
    // and y second.
    QCOMPARE(dataset.removeEmptyColumns(), 498);
    QCOMPARE(dataset.row(RowIndex(0)), QStringList({"x", ""}));
    QCOMPARE(dataset.row(RowIndex(999)), QStringList({"", "y"}));
    QCOMPARE(dataset.row(RowIndex(500)), QStringList({"", ""}));
    // Compares the storage of the lists, not their contents. Rows 1 and 998 were never written, so
    // after the removal they still have to be one and the same list.
    QVERIFY(dataset.row(RowIndex(1)).isSharedWith(dataset.row(RowIndex(998))));
}

// The column holds the numeric value of the OptimizeFor setting. With 0 equal texts of a column
// are pooled, with 1 each cell keeps the text it was given.
void TestDataset::equalTextsShareStorage_data()
{
    QTest::addColumn<int>("optimizeFor");
    QTest::addColumn<bool>("shared");
    QTest::newRow("minimum memory use") << 0 << true;
    QTest::newRow("maximum speed") << 1 << false;
}

void TestDataset::equalTextsShareStorage()
{
    QFETCH(int, optimizeFor);
    QFETCH(bool, shared);
    RunContext::current().optimizeFor = OptimizeFor(optimizeFor);

    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.appendRow({QString("same").left(4), QString()}, false);
    // Cutting four letters from a longer text makes a new buffer, so the two equal texts start out
    // apart. If they came from one QString, they would share storage even without pooling and the
    // test would prove nothing.
    dataset.appendRow({QString("samesame").left(4), QString()}, false);
    dataset.flatten();
    dataset.setCell(RowIndex(0), ColumnIndex(1), QString("same"));
    // References, not copies, so that the addresses compared below are those of the texts in the
    // dataset.
    const QString &first = dataset.cell(RowIndex(0), ColumnIndex(0));
    const QString &second = dataset.cell(RowIndex(1), ColumnIndex(0));
    QCOMPARE(second, first);
    // Equal addresses mean one shared buffer. The contents were compared before, so this tells
    // only how they are stored.
    QCOMPARE(second.constData() == first.constData(), shared);
    // Pools are per column: column 1's "same" is its own copy.
    QVERIFY(dataset.cell(RowIndex(0), ColumnIndex(1)).constData() != first.constData());
    // Empty values become one shared empty (not null) text only while pooling.
    QCOMPARE(dataset.cell(RowIndex(1), ColumnIndex(1)).isNull(), !shared);

    // Dropping the pools must not touch the cells: texts that were pooled have to outlive the pool
    // they came from.
    dataset.clearCellPools();
    QCOMPARE(cellsOf(dataset), QStringLiteral("same,same|same,"));
}

void TestDataset::navigation_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<int>("newColumn");

    QTest::newRow("next in row") << true << 0 << 0 << true << 0 << 1;
    QTest::newRow("next wraps to the next row") << true << 0 << 2 << true << 1 << 0;
    // At either end of the table the step reports false and leaves row and column as they were, so
    // a caller can go on using the position.
    QTest::newRow("next from the last cell") << true << 1 << 2 << false << 1 << 2;
    QTest::newRow("previous in row") << false << 1 << 2 << true << 1 << 1;
    QTest::newRow("previous wraps to the row before") << false << 1 << 0 << true << 0 << 2;
    QTest::newRow("previous from the first cell") << false << 0 << 0 << false << 0 << 0;
}

void TestDataset::navigation()
{
    QFETCH(bool, forward);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, moved);
    QFETCH(int, newRow);
    QFETCH(int, newColumn);
    const Dataset dataset = table({{"a", "b", "c"}, {"d", "e", "f"}});
    // Both are changed in place by the call, so they hold the start before it and the new position
    // after it.
    RowIndex r(row);
    ColumnIndex c(column);
    QCOMPARE(forward ? dataset.nextCell(r, c) : dataset.previousCell(r, c), moved);
    QCOMPARE(r.value(), newRow);
    QCOMPARE(c.value(), newColumn);
}

// Each edit is run on both forms of the ragged table. Rows are named by index: 0 id, 1 Ann, 2
// empty, 3 Oslo, 4 Bo; the table is four columns wide.
void TestDataset::blocksReadAsRows_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("as read") << Edit([](Dataset &) {});
    QTest::newRow("header taken") << Edit([](Dataset &d) { d.setHasHeader(true); });
    QTest::newRow("header taken and given back") << Edit([](Dataset &d) {
        d.setHasHeader(true);
        d.setHasHeader(false);
    });
    QTest::newRow("narrowed") << Edit([](Dataset &d) { d.setColumnCount(2); });
    QTest::newRow("widened") << Edit([](Dataset &d) { d.setColumnCount(6); });
    // The two columns added by widening are the ones removed. Column 3 stays, as row 3 has an x
    // there.
    QTest::newRow("empty columns removed") << Edit([](Dataset &d) {
        d.setColumnCount(6);
        QCOMPARE(d.removeEmptyColumns(), 2);
    });
    QTest::newRow("cell written") << Edit([](Dataset &d) {
        d.flatten();
        d.setCell(RowIndex(1), ColumnIndex(2), "Rome");
    });
    QTest::newRow("row appended") << Edit([](Dataset &d) { d.appendRow({"4", "Cy"}, true); });
    // The first appended row has five cells and is cut to four; the second has exactly four and
    // goes in without fitting. Both land behind the two picked rows, whose order differs from that
    // in the blocks.
    QTest::newRow("rows appended after a selection") << Edit([](Dataset &d) {
        d.selectRows({4, 0});
        d.appendRow({"4", "Cy", "", "", ""}, true);
        d.appendRow({"", "", "", "w"}, false);
    });
    // What counts is the width of the table, now 2, not that of the blocks beneath it, so this row
    // of two cells is accepted unfitted.
    QTest::newRow("row appended to a narrowed table") << Edit([](Dataset &d) {
        d.setColumnCount(2);
        d.appendRow({"4", "Cy"}, false);
    });
    // Column 4 is written for five rows and then rows are added. The first added row has no text
    // there and the second has f, so the written column must neither run out nor hide the new
    // cells.
    QTest::newRow("rows appended beside a written column") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d", "e"});
        d.appendRow({"4", "Cy"}, true);
        d.appendRow({"5", "", "", "", "f"}, true);
    });
    // The reverse order: six values for six rows, the last of them for the row just appended.
    QTest::newRow("row appended, then a column written") << Edit([](Dataset &d) {
        d.appendColumn();
        d.appendRow({"4", "Cy"}, true);
        d.setColumnValues(ColumnIndex(4), {"a", "", "c", "d", "e", "f"});
    });
    QTest::newRow("row removed") << Edit([](Dataset &d) { d.removeRow(RowIndex(2)); });
    QTest::newRow("empty rows removed") << Edit([](Dataset &d) { QCOMPARE(d.removeEmptyRows(), 1); });
    QTest::newRow("column removed") << Edit([](Dataset &d) { d.removeColumn(ColumnIndex(0)); });
    QTest::newRow("rows cut") << Edit([](Dataset &d) { d.setRowCount(2); });
    // A sort level is a column number counted from 1, and a minus sign sorts downwards, so this
    // orders by the first column from the highest value.
    QTest::newRow("rows sorted") << Edit(
        [](Dataset &d) { sortRows(d, {-1}, {}, false, RankMethod(0), 0, false, true, false, nullptr); });
    // Rows 1 and 2 have no city and tie on the first level, so the second level, name downwards,
    // has to separate them.
    QTest::newRow("rows sorted by two levels, case aside") << Edit([](Dataset &d) {
        sortRows(d, {3, -2}, {}, false, RankMethod(0), 0, false, false, false, nullptr);
    });
    QTest::newRow("rows selected") << Edit([](Dataset &d) { d.selectRows({4, 0, 2}); });
    // The second list counts within the first selection: its entries 3, 0 and 1 are the original
    // rows 1, 4 and 3. Ann's row then becomes the header.
    QTest::newRow("a selection of a selection, header taken") << Edit([](Dataset &d) {
        d.selectRows({4, 3, 2, 1, 0});
        d.selectRows({3, 0, 1});
        d.setHasHeader(true);
    });
    QTest::newRow("nothing selected") << Edit([](Dataset &d) { d.selectRows({}); });
    QTest::newRow("selected, then written") << Edit([](Dataset &d) {
        d.selectRows({3, 1});
        d.flatten();
        d.setCell(RowIndex(0), ColumnIndex(1), "Cy");
    });
    // The new row has five cells, so the table widens to 5 while two rows are picked from the
    // older blocks, which have nothing in that column.
    QTest::newRow("blocks after a selection") << Edit([](Dataset &d) {
        d.selectRows({2, 0});
        d.appendTextRows(textRowsOf({{"5", "Di", "Oslo", "y", "z"}}));
    });
    // Narrowing drops columns 2 and 3 for good. The blocks may still hold their texts, so widening
    // again must give empty cells, not the old cities.
    QTest::newRow("narrowed, then widened") << Edit([](Dataset &d) {
        d.setColumnCount(2);
        d.setColumnCount(5);
    });
    // The same with appendColumn: the new column lands at index 2, where the city used to be, and
    // has to be empty.
    QTest::newRow("narrowed, then a column appended") << Edit([](Dataset &d) {
        d.setColumnCount(2);
        d.appendColumn();
    });
    QTest::newRow("column appended, some rows written") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "", "c"});
    });
    // The second write to column 5 covers row 0 alone, so b to e remain below p. Column 4 is
    // written after column 5, and the first row with both cells then becomes the header.
    QTest::newRow("column written twice, header taken") << Edit([](Dataset &d) {
        d.appendColumn();
        d.appendColumn();
        d.setColumnValues(ColumnIndex(5), {"a", "b", "c", "d", "e"});
        d.setColumnValues(ColumnIndex(5), {"p"});
        d.setColumnValues(ColumnIndex(4), {"", "q"});
        d.setHasHeader(true);
    });
    // x, y and z belong to the original rows 4, 0 and 2. Picking 2 and 0 leaves z and x, and z
    // goes into the header with the empty row.
    QTest::newRow("selected, column written, selected again") << Edit([](Dataset &d) {
        d.selectRows({4, 0, 2});
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"x", "y", "z"});
        d.selectRows({2, 0});
        d.setHasHeader(true);
    });
    // Writing c over the first cell must not change the other rows that share the text a. The
    // column then reads c, b, a, a, b, and the picked rows show b, b, c.
    QTest::newRow("column of repeated texts, partly written again") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "a", "a", "b"});
        d.setColumnValues(ColumnIndex(4), {"c"});
        d.selectRows({4, 1, 0});
    });
    QTest::newRow("selected, column of one text written") << Edit([](Dataset &d) {
        d.selectRows({4, 0, 2});
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"x", "x", "x"});
        d.setHasHeader(true);
    });
    // The numbers say which of the two texts a row takes: row 0 gets y, row 2 gets x and row 3
    // gets y. The -1 of row 1 names no text, and row 4 has no number at all.
    QTest::newRow("column written from shared texts") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"x", "y"}, {1, -1, 0, 1});
    });
    // The numbers follow the picked rows, not the original ones: original row 4 gets y and row 0
    // gets x. The second pick keeps original rows 2 and 0, in that order.
    QTest::newRow("selected, column written from shared texts") << Edit([](Dataset &d) {
        d.selectRows({4, 0, 2});
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"x", "y"}, {1, 0, -1});
        d.selectRows({2, 1});
    });
    // Cutting to four columns removes the written column. After widening to six, column 4 has to
    // be empty and must not show a to e again.
    QTest::newRow("column written, narrowed, widened") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d", "e"});
        d.setColumnCount(4);
        d.setColumnCount(6);
    });
    // The new row brings its own text z for column 4 and a sixth cell. The column written for the
    // first five rows must not hide that z, and those rows read as empty in column 5.
    QTest::newRow("column written, then wider blocks") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d", "e"});
        d.appendTextRows(textRowsOf({{"5", "Di", "Oslo", "y", "z", "w"}}));
    });
    // After flattening, the written column is part of the rows like the others: one of its cells
    // is replaced, and removing column 1 moves it from index 4 to 3.
    QTest::newRow("column written, then a cell") << Edit([](Dataset &d) {
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d", "e"});
        d.flatten();
        d.setCell(RowIndex(3), ColumnIndex(4), "D");
        d.removeColumn(ColumnIndex(1));
    });
    // With the name column gone, three columns are left over blocks that hold four. The appended
    // cells have to land under id, city and the last column.
    QTest::newRow("column removed from the middle, row appended") << Edit([](Dataset &d) {
        d.removeColumn(ColumnIndex(1));
        d.appendRow({"4", "Lund", "v"}, false);
        d.appendRow({"", "", "w"}, false);
    });
    // Column 0 is picked twice. The first appended row has 5 in both copies and the second has 5
    // and 6, so two columns read from one place have to be able to differ in later rows.
    QTest::newRow("columns reordered and copied, rows appended") << Edit([](Dataset &d) {
        d.setHeader({"a", "b", "c", "d"});
        d.selectColumns({ColumnIndex(3), ColumnIndex(0), ColumnIndex(2), ColumnIndex(0), ColumnIndex(9)});
        d.appendRow({"y", "5", "Lund", "5"}, true);
        d.appendRow({"y", "5", "Lund", "6"}, true);
        d.appendRow({"", "", "", "", ""}, true);
    });
    // The blocks appended have their cells in the new column order, unlike the older ones. The
    // last row is three wide and widens the table, without bringing back a column that was left
    // out.
    QTest::newRow("columns reordered, then blocks appended") << Edit([](Dataset &d) {
        d.selectColumns({ColumnIndex(1), ColumnIndex(0)});
        d.appendTextRows(textRowsOf({{"Di", "5"}, {"Ed"}}));
        d.appendTextRows(textRowsOf({{"Fa", "6", "wide"}}));
    });
    // The last block is three wide again, so column 2 returns. In the older rows it has to be
    // empty, although their blocks had cities there.
    QTest::newRow("narrowed, then blocks appended") << Edit([](Dataset &d) {
        d.setColumnCount(2);
        d.appendTextRows(textRowsOf({{"5"}, {"6", "Fa"}}));
        d.appendTextRows(textRowsOf({{"7", "Gu", "Lund"}}));
    });
    // A null text leaves a cell as it is, so Bergen stays. In the second call the rows are the
    // picked ones: original row 4 keeps its 3, and original row 3 gets two.
    QTest::newRow("column in the blocks written, selected, header taken") << Edit([](Dataset &d) {
        d.setColumnCells(ColumnIndex(2), {"C", QString(), "", "Rome", QString()});
        d.selectRows({4, 3, 1});
        d.setColumnCells(ColumnIndex(0), {QString(), "two"});
        d.setHasHeader(true);
        d.appendRow({"9", "Jo", "", "q"}, true);
    });
    // The parts hold N and an empty text, then Ann and M, then Bo, and replace the names in rows 0
    // to 4. The rows picked afterwards cross all three parts.
    QTest::newRow("column written in parts, selected, header taken") << Edit([](Dataset &d) {
        DatasetStorage::setColumnParts(d, ColumnIndex(1), columnInParts({"N", "", "Ann", "M", "Bo"}), 2);
        d.selectRows({4, 3, 1});
        d.setHasHeader(true);
        d.appendRow({"9", "Jo", "", "q"}, true);
    });
    // The parts are laid out over the three picked rows, so p, q and r belong to original rows 4,
    // 0 and 2. The write then replaces q.
    QTest::newRow("selected, new column written in parts, a cell written") << Edit([](Dataset &d) {
        d.selectRows({4, 0, 2});
        d.appendColumn();
        DatasetStorage::setColumnParts(d, ColumnIndex(4), columnInParts({"p", "q", "r"}), 2);
        d.flatten();
        d.setCell(RowIndex(1), ColumnIndex(4), "Q");
    });
    // The parts end at row 4, while the appended row has its own z in that column, which must show
    // behind them.
    QTest::newRow("column of repeated texts written in parts, then blocks appended") << Edit([](Dataset &d) {
        d.appendColumn();
        DatasetStorage::setColumnParts(d, ColumnIndex(4), columnInParts({"a", "b", "a", "a", "b"}), 2);
        d.appendTextRows(textRowsOf({{"5", "Di", "Oslo", "y", "z"}}));
    });
    // Columns 1 and 4 start as the same texts. Writing column 1 must leave the names in column 4,
    // and the write after prependColumn has to hit the new first column.
    QTest::newRow("column copied, then one copy written") << Edit([](Dataset &d) {
        d.selectColumns({ColumnIndex(0), ColumnIndex(1), ColumnIndex(2), ColumnIndex(3), ColumnIndex(1)});
        d.setColumnValues(ColumnIndex(1), {"a", "b", "c", "d", "e"});
        d.prependColumn();
        d.flatten();
        d.setCell(RowIndex(2), ColumnIndex(0), "P");
    });
    QTest::newRow("rows repeated") << Edit([](Dataset &d) { d.selectRows({4, 0, 4, 2, 0}); });
    // Picks from a list that already repeats: the first selection is rows 0, 0, 1, and the second
    // turns it into the original rows 1, 1, 0, 0.
    QTest::newRow("rows repeated, then repeated again") << Edit([](Dataset &d) {
        d.selectRows({0, 0, 1});
        d.selectRows({2, 2, 0, 1});
    });
    // Copies of a row take cells of their own once written.
    QTest::newRow("rows repeated, then a column and a cell written") << Edit([](Dataset &d) {
        d.selectRows({1, 3, 1, 1});
        d.appendColumn();
        d.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d"});
        d.flatten();
        // Rows 0, 2 and 3 all come from the original row 1. Only row 2 may change to X; the other
        // two keep their 1.
        d.setCell(RowIndex(2), ColumnIndex(0), "X");
    });
    // Rows 0 and 1 are the same original row, yet they get different texts, p and q. The column
    // therefore has to follow the rows shown, not the rows in the blocks.
    QTest::newRow("rows repeated, column written in parts") << Edit([](Dataset &d) {
        d.selectRows({3, 3, 0});
        DatasetStorage::setColumnParts(d, ColumnIndex(1), columnInParts({"p", "q", "r"}), 2);
    });
    // Joined on the side, as threads join them, then set: the same as set at once.
    QTest::newRow("selected, columns joined in parts, then set") << Edit([](Dataset &d) {
        d.selectRows({4, 0, 2});
        d.appendColumn();
        // Both columns are joined before either is set, so the second join must not depend on the
        // first having been put in. One has a repeated text and the other has none.
        DatasetStorage::JoinedParts repeated
            = DatasetStorage::joinParts(d, columnInParts({"a", "b", "a"}), 2);
        DatasetStorage::JoinedParts distinct
            = DatasetStorage::joinParts(d, columnInParts({"p", "q", "r"}), 2);
        DatasetStorage::setColumnParts(d, ColumnIndex(4), std::move(repeated));
        DatasetStorage::setColumnParts(d, ColumnIndex(1), std::move(distinct));
    });
    QTest::newRow("rows repeated, column joined in parts, then set") << Edit([](Dataset &d) {
        d.selectRows({3, 3, 0});
        DatasetStorage::setColumnParts(d, ColumnIndex(1),
                                       DatasetStorage::joinParts(d, columnInParts({"p", "q", "r"}), 2));
    });
    // The table has 302 rows: copies of row 2 at 0 to 299 and at 301, with row 1 between them.
    // Writing the last copy and then the first must leave the copies in between without a name.
    QTest::newRow("a row repeated hundreds of times, one copy written") << Edit([](Dataset &d) {
        std::vector<int> picks(300, 2);
        picks.push_back(1);
        picks.push_back(2);
        d.selectRows(picks);
        d.flatten();
        d.setCell(RowIndex(301), ColumnIndex(1), "last");
        d.flatten();
        d.setCell(RowIndex(0), ColumnIndex(1), "first");
    });
    // Here the table already holds rows of texts when a block arrives, the other way round from
    // appending a row to blocks. The new row also widens the table to five.
    QTest::newRow("blocks after rows") << Edit([](Dataset &d) {
        d.flatten();
        d.setCell(RowIndex(0), ColumnIndex(0), "ID");
        d.appendTextRows(textRowsOf({{"5", "Di", "Oslo", "y", "z"}}));
    });
}

// Whatever is done to a table read as blocks of text, it ends as the same table read as rows,
// also where consecutive rows are read in a walk.
void TestDataset::blocksReadAsRows()
{
    QFETCH(Edit, edit);
    Dataset rows = raggedAsRows();
    Dataset blocks = raggedAsBlocks();
    // If the table did not start out in blocks, both sides would be held alike and the comparisons
    // below would show nothing.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks));
    // Read in place only: rows of texts made here would leave the edit nothing of blocks to do.
    QCOMPARE(viewsOf(blocks), viewsOf(rows));
    edit(rows);
    edit(blocks);
    QCOMPARE(viewsOf(blocks), viewsOf(rows));
    // Starts walks at every second row, so that some begin within a block and not at its first
    // row.
    for (int first = 0; first < blocks.rowCount(); first += 2)
        QCOMPARE(viewsOf(blocks, first, true), viewsOf(rows, first));
    // The views cover cells alone; the snapshot adds the width, the header and the identities, and
    // reads the cells as texts.
    QCOMPARE(snapshot(blocks), snapshot(rows));
    QVERIFY(blocks.emptyColumns() == rows.emptyColumns());
    QVERIFY(blocks == rows);
}

namespace {

// The rows of other appended by hand as texts, column k from other's column columns[k].
Dataset withRowsOf(Dataset dataset, const Dataset &other, const std::vector<int> &columns)
{
    // The dataset was passed by value, so the caller's table keeps its blocks while this copy
    // becomes rows of texts.
    dataset.flatten();
    for (int r = 0; r < other.rowCount(); ++r) {
        QStringList cells;
        for (int k = 0; k < dataset.columnCount(); ++k) {
            // A column past the end of the mapping, a -1 and an index that other does not have all
            // give an empty cell. For example, mapping 2, 0, -1 takes columns 2 and 0 and leaves
            // the third empty.
            const int c = size_t(k) < columns.size() ? columns[size_t(k)] : -1;
            cells.append(c >= 0 && c < other.columnCount() ? other.cell(RowIndex(r), ColumnIndex(c)) : QString());
        }
        dataset.appendRow(cells, true);
    }
    return dataset;
}

} // namespace

// The last column tells whether the rows can be shared. These cases show that this depends on the
// layout of both tables and on whether all their cells stand in blocks.
void TestDataset::sharedRowsAppend_data()
{
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Edit>("otherBefore");
    QTest::addColumn<QVector<int>>("columns");
    QTest::addColumn<bool>("shared");
    const Edit none = [](Dataset &) {};
    const QVector<int> same {0, 1, 2, 3};
    // With no rows here there is no layout to keep, so the columns may be mapped in any order. -1
    // and 7 name no column of other.
    QTest::newRow("into a table without rows, columns mapped")
        << Edit([](Dataset &d) { d.selectRows({}); }) << none << QVector<int> {2, 0, -1, 1, 7} << true;
    QTest::newRow("columns that line up") << none << none << same << true;
    QTest::newRow("other's rows picked") << none << Edit([](Dataset &d) { d.selectRows({4, 0, 0, 2}); })
                                         << same << true;
    QTest::newRow("these rows picked, other's in order")
        << Edit([](Dataset &d) { d.selectRows({3, 1}); }) << none << same << true;
    // The mapping pairs equal places in the blocks: column 0 here and column 1 of other both read
    // the names, column 1 here and column 2 of other both read the ids. That is why reordered
    // tables can still share.
    QTest::newRow("both reordered alike") << Edit([](Dataset &d) {
        d.selectColumns({ColumnIndex(1), ColumnIndex(0)});
    }) << Edit([](Dataset &d) { d.selectColumns({ColumnIndex(2), ColumnIndex(1), ColumnIndex(0)}); })
                                          << QVector<int> {1, 2} << true;
    // Columns 0 and 1 would have to be read crosswise for the new rows but straight for the old
    // ones, and so the rows are refused.
    QTest::newRow("other's columns elsewhere") << none << none << QVector<int> {1, 0, 2, 3} << false;
    QTest::newRow("a column here written beside the blocks") << Edit([](Dataset &d) {
        d.setColumnValues(ColumnIndex(1), {"a", "b", "c", "d", "e"});
    }) << none << same << false;
    QTest::newRow("a column of other written beside the blocks") << none << Edit([](Dataset &d) {
        d.setColumnValues(ColumnIndex(3), {"a", "b"});
    }) << same << false;
    QTest::newRow("rows of texts here") << Edit([](Dataset &d) { d.flatten(); }) << none << same << false;
    QTest::newRow("rows of texts in other") << none << Edit([](Dataset &d) { d.flatten(); }) << same << false;
}

// Rows shared from another table read as the same rows copied as texts, also after later edits;
// where they cannot be shared, nothing changes.
void TestDataset::sharedRowsAppend()
{
    QFETCH(Edit, before);
    QFETCH(Edit, otherBefore);
    QFETCH(QVector<int>, columns);
    QFETCH(bool, shared);
    Dataset dataset = raggedAsBlocks();
    before(dataset);
    Dataset other = raggedAsBlocks();
    otherBefore(other);
    // Kept to show that other is the same after its rows were shared.
    const Dataset kept = other;
    const std::vector<int> mapping(columns.begin(), columns.end());
    const QString unchanged = snapshot(dataset);
    // Has to be built before the append, since it starts from the dataset as it was.
    const Dataset expected = withRowsOf(dataset, other, mapping);
    QCOMPARE(dataset.appendSharedRows(other, mapping), shared);
    QCOMPARE(snapshot(other), snapshot(kept));
    if (!shared) {
        // A refusal must come before anything has been changed; a row or a column added halfway
        // would show here.
        QCOMPARE(snapshot(dataset), unchanged);
        return;
    }
    QCOMPARE(viewsOf(dataset), viewsOf(expected));
    QCOMPARE(viewsOf(dataset, 1, true), viewsOf(expected, 1));
    QVERIFY(dataset == expected);
    // Later edits as on the copied rows.
    Dataset edited = dataset;
    Dataset editedExpected = expected;
    // The same steps run on the shared and on the copied rows: a row and a column are added, the
    // new column is filled with row numbers, and rows are picked with row 0 twice.
    for (Dataset *d : {&edited, &editedExpected}) {
        d->appendRow({"z", "", "", "w"}, true);
        d->appendColumn();
        QStringList values;
        for (int r = 0; r < d->rowCount(); ++r)
            values.append(QString::number(r));
        d->setColumnValues(d->lastColumn(), values);
        d->selectRows({d->rowCount() - 1, 0, 1, 0});
    }
    QCOMPARE(viewsOf(edited), viewsOf(editedExpected));
    edited.flatten();
    // Rows 1 and 3 are both the former row 0 after the selection. Writing one must leave the other
    // alone, also where its text is shared with another table.
    edited.setCell(RowIndex(1), ColumnIndex(0), "X");
    editedExpected.flatten();
    editedExpected.setCell(RowIndex(1), ColumnIndex(0), "X");
    QCOMPARE(snapshot(edited), snapshot(editedExpected));
}

namespace {

// rowCount rows of columns cells in blocks of blockRows rows, cells that are awkward to cut: a pair
// of surrogates, a line end, and one longer than a block counts in 16 bits; every third row short
// of its last cell where ragged.
Dataset awkwardBlocks(int rowCount, int columns, int blockRows, bool ragged)
{
    QList<QStringList> rows;
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            // Numbers the cells through the whole table, so that their texts tell where they came
            // from. With three columns, row 2 holds 6, 7 and 8.
            const int n = r * columns + c;
            // Numbers 3, 10, 17 and so on get the emoji and line end. Number 11 gets 70000
            // letters, more than the 65535 that 16 bits can count; it gives 4 modulo 7 and so is
            // not caught by the first test.
            cells.append(n % 7 == 3 ? QStringLiteral("\U0001F600%1\r\n").arg(n)
                             : n == 11 ? QString(70000, QLatin1Char('l'))
                                       : QString::number(n));
        }
        // Rows 1, 4, 7 and so on lack their last cell.
        if (ragged && r % 3 == 1)
            cells.removeLast();
        rows.append(cells);
    }
    Dataset dataset;
    // Set beforehand, so the table has its full width even while a block has only short rows.
    dataset.setColumnCount(columns);
    for (int first = 0; first < rowCount; first += blockRows)
        dataset.appendTextRows(textRowsOf(rows.mid(first, blockRows)));
    return dataset;
}

// The cells of input read row by row and cut as Dataset::cellRunsAsRows cuts them, as rows of texts.
Dataset runsAsTexts(const Dataset &input, qint64 period, const std::vector<int> &offsets, int width)
{
    // Lists the cells in reading order, with the empty cells of short rows included, so that
    // positions count by the table's width.
    QStringList cells;
    for (int r = 0; r < input.rowCount(); ++r) {
        for (int c = 0; c < input.columnCount(); ++c)
            cells.append(input.cell(RowIndex(r), ColumnIndex(c)));
    }
    Dataset expected;
    expected.setColumnCount(width);
    QStringList row;
    for (int i = 0; i < cells.size(); ++i) {
        // The position within the period decides where a row starts. With period 4 and offsets 0
        // and 2, cells 0 to 7 give the rows 0 1, 2 3, 4 5 and 6 7.
        const qint64 at = i % period;
        // The first cell is left out of the test, because nothing has been gathered yet and an
        // empty row would be added in front.
        if (i > 0 && std::find(offsets.begin(), offsets.end(), int(at)) != offsets.end()) {
            expected.appendRow(row, true);
            row.clear();
        }
        row.append(cells.at(i));
    }
    // The last run has no following start to end it, and it may be short; fitting pads it to the
    // width.
    if (!cells.isEmpty())
        expected.appendRow(row, true);
    return expected;
}

} // namespace

// All inputs have seven rows. The columns give their width, the rows in a block, how the cells are
// cut, the width of the result, and whether the runs can be read from the blocks in place.
void TestDataset::cellRunsShareBlocks_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("blockRows");
    QTest::addColumn<bool>("ragged");
    QTest::addColumn<Edit>("before");
    QTest::addColumn<int>("period");
    QTest::addColumn<QVector<int>>("offsets");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shared");
    const Edit none = [](Dataset &) {};
    const Edit header = [](Dataset &d) { d.setHasHeader(true); };
    QTest::newRow("rows cut in two") << 4 << 3 << false << none << 4 << QVector<int> {0, 2} << 2 << true;
    // The period is the table's width, so a missing last cell falls at the end of a run, where it
    // can be read as empty. The runs are 1, 2 and 1 cells long.
    QTest::newRow("short rows cut unevenly") << 4 << 2 << true << none << 4 << QVector<int> {0, 1, 3} << 3 << true;
    // A run may begin in one row and end in the next: cells 2 and 3 are the end of row 0 and the
    // start of row 1.
    QTest::newRow("runs across rows and blocks") << 3 << 2 << false << none << 2 << QVector<int> {0} << 2 << true;
    // A block holds three cells and a run seven, so the first run takes two whole blocks and one
    // cell of the third.
    QTest::newRow("a run longer than a block") << 3 << 1 << false << none << 7 << QVector<int> {0} << 7 << true;
    QTest::newRow("rows of a block joined") << 2 << 3 << false << none << 6 << QVector<int> {0} << 6 << true;
    // The header row is no longer among the cells, so the first run has to start at the second row
    // stored in the block.
    QTest::newRow("the header row taken from the blocks")
        << 3 << 2 << false << header << 4 << QVector<int> {0} << 4 << true;
    // Row 4 lacks cell 14, and the run of cells 14 and 15 goes on into row 5. The gap lies inside
    // the run, not at its end, so the blocks cannot give it in place.
    QTest::newRow("short rows run into the next") << 3 << 2 << true << none << 2 << QVector<int> {0} << 2 << false;
    // The period makes runs of four cells for a result three wide, which is refused.
    QTest::newRow("a run wider than the table") << 4 << 3 << false << none << 4 << QVector<int> {0} << 3 << false;
    QTest::newRow("rows of texts") << 4 << 3 << false << Edit([](Dataset &d) { d.flatten(); }) << 2
                                   << QVector<int> {0} << 2 << false;
    QTest::newRow("rows picked") << 4 << 3 << false << Edit([](Dataset &d) { d.selectRows({2, 0}); }) << 2
                                 << QVector<int> {0} << 2 << false;
    // The blocks still hold the fourth column, so cells that follow each other in the table do not
    // do so in the blocks.
    QTest::newRow("a column left out") << 4 << 3 << false << Edit([](Dataset &d) { d.setColumnCount(3); })
                                       << 3 << QVector<int> {0} << 3 << false;
}

// Rows made of runs of a table's cells read as the same runs copied as texts, also after later
// edits, and the table they share is left as it was.
void TestDataset::cellRunsShareBlocks()
{
    QFETCH(int, columns);
    QFETCH(int, blockRows);
    QFETCH(bool, ragged);
    QFETCH(Edit, before);
    QFETCH(int, period);
    QFETCH(QVector<int>, offsets);
    QFETCH(int, width);
    QFETCH(bool, shared);
    Dataset input = awkwardBlocks(7, columns, blockRows, ragged);
    before(input);
    const QString unchanged = snapshot(input);
    const std::vector<int> starts(offsets.begin(), offsets.end());
    QList<int> reported;
    Dataset result;
    // A width unlike that of the accepted results, so that a refusal can be told from a success:
    // it stays 1 when refused and becomes the asked width otherwise.
    result.setColumnCount(1);
    QCOMPARE(input.cellRunsAsRows(period, starts, width, result, [&](int row) { reported.append(row); }),
             shared);
    QCOMPARE(snapshot(input), unchanged);
    if (!shared) {
        QCOMPARE(result.columnCount(), 1);
        return;
    }
    // The callback is given row indexes of the input, beginning with 0 and never going back; the
    // same row may be reported more than once.
    QVERIFY(!reported.isEmpty() && reported.first() == 0 && reported.last() < input.rowCount());
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    // Reads the input, and therefore has to come before the input is replaced below.
    const Dataset expected = runsAsTexts(input, period, starts, width);
    QCOMPARE(result.columnCount(), width);
    QCOMPARE(viewsOf(result), viewsOf(expected));
    QCOMPARE(viewsOf(result, 1, true), viewsOf(expected, 1));
    QVERIFY(result == expected);
    // Later edits as on the copied rows, and the shared text outlives the table it came from.
    input = Dataset();
    Dataset edited = result;
    Dataset editedExpected = expected;
    // As for rows shared from another table, but here a block is appended, so text of a new block
    // follows the shared runs.
    for (Dataset *d : {&edited, &editedExpected}) {
        d->appendTextRows(textRowsOf({{"z", "w"}}));
        d->appendColumn();
        QStringList values;
        for (int r = 0; r < d->rowCount(); ++r)
            values.append(QString::number(r));
        d->setColumnValues(d->lastColumn(), values);
        d->selectRows({d->rowCount() - 1, 0, 1, 0});
    }
    QCOMPARE(viewsOf(edited), viewsOf(editedExpected));
    edited.flatten();
    edited.setCell(RowIndex(1), ColumnIndex(0), "X");
    editedExpected.flatten();
    editedExpected.setCell(RowIndex(1), ColumnIndex(0), "X");
    QCOMPARE(snapshot(edited), snapshot(editedExpected));
}

void TestDataset::columnBesideBlocksReadsBack_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("distinctFirst");
    QTest::newRow("three texts") << 3000 << 3 << 0;
    QTest::newRow("all distinct") << 3000 << 3000 << 0;
    // Rows 0 to 1499 get v3 to v1502, one text each; the rows after them go through v0, v1 and v2.
    // The column thus looks unsuited to sharing texts at its start.
    QTest::newRow("distinct first, then repeated") << 3000 << 3 << 1500;
    // Each text twice, more of them than 16 bits number.
    QTest::newRow("too many texts") << 140000 << 70000 << 0;
}

// A column written beside blocks reads back as written, however its texts repeat, before and
// after a selection and once made rows of texts.
void TestDataset::columnBesideBlocksReadsBack()
{
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QFETCH(int, distinctFirst);
    TextBlock block;
    QStringList values;
    for (int r = 0; r < rows; ++r) {
        block.appendCell(QString::number(r));
        block.endRow();
        // Adding distinct keeps the texts of the first rows apart from the repeated ones, which
        // are numbered below distinct.
        values.append(QStringLiteral("v%1").arg(r < distinctFirst ? r + distinct : r % distinct));
    }
    Dataset dataset;
    dataset.appendTextRows(std::move(block));
    dataset.appendColumn();
    dataset.setColumnValues(ColumnIndex(1), values);
    // Written beside the blocks, the column must not have turned the table into rows of texts.
    QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    // Wrong cells are counted and compared once for each pass, instead of running a comparison
    // macro for up to 140000 rows.
    int wrong = 0;
    for (int r = 0; r < rows; ++r)
        wrong += dataset.cellView(RowIndex(r), ColumnIndex(1)) != QStringView(values.at(r));
    QCOMPARE(wrong, 0);
    std::vector<int> picked;
    // Every seventh row from the last one back, so the order is reversed and most rows are left
    // out.
    for (int r = rows - 1; r >= 0; r -= 7)
        picked.push_back(r);
    dataset.selectRows(picked);
    for (size_t i = 0; i < picked.size(); ++i)
        wrong += dataset.cellView(RowIndex(int(i)), ColumnIndex(1)) != QStringView(values.at(picked[i]));
    QCOMPARE(wrong, 0);
    // Making rows of texts has to follow the selection: row i takes the text of picked row i, not
    // that of row i in the block.
    dataset.flatten();
    for (size_t i = 0; i < picked.size(); ++i)
        wrong += dataset.cell(RowIndex(int(i)), ColumnIndex(1)) != values.at(picked[i]);
    QCOMPARE(wrong, 0);
}

void TestDataset::columnInPartsReadsBack_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("partRows");
    // Row r's text: distinct in [distinctFrom, distinctTo), else one of cycle texts, each for
    // repeat rows in a row. Rows from covered on lie past the parts.
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("cycle");
    QTest::addColumn<int>("distinctFrom");
    QTest::addColumn<int>("distinctTo");
    QTest::addColumn<int>("covered");
    QTest::addColumn<bool>("picked");
    // Stands for no limit. As covered it is cut to the row count later; as cycle it leaves the
    // numbers as they are, so the texts never start over.
    const int all = std::numeric_limits<int>::max();
    QTest::newRow("a few texts in each part") << 5000 << 1024 << 1 << 3 << 0 << 0 << all << false;
    // Each part keeps its 8192 texts, together more than 16 bits number.
    QTest::newRow("parts' texts together too many") << 140000 << 16384 << 2 << all << 0 << 0 << all << false;
    // Rows 3072 to 4095 are exactly the fourth part of 1024. That part has no repeats while its
    // neighbours have three texts each.
    QTest::newRow("one part distinct, the others a few texts")
        << 8192 << 1024 << 1 << 3 << 3072 << 4096 << all << false;
    QTest::newRow("the first part distinct, the column mostly distinct")
        << 4096 << 1024 << 1 << 3 << 0 << 1024 << all << false;
    QTest::newRow("picked rows, a few texts") << 5000 << 1024 << 1 << 3 << 0 << 0 << all << true;
    QTest::newRow("picked rows, all distinct") << 5000 << 1024 << 1 << 3 << 0 << 5000 << all << true;
    // Rows 0 to 1999 are covered: the first part is full, the second has 976 rows, and there is no
    // third. The rows from 2000 on have to read as empty.
    QTest::newRow("a part short, the last one missing") << 3000 << 1024 << 1 << 3 << 0 << 0 << 2000 << false;
    // Sixty-four parts of one cell; a text is repeated four times in a row, so its repeats lie in
    // different parts and never within one.
    QTest::newRow("parts of one row") << 64 << 1 << 4 << 2 << 0 << 0 << all << false;
    // One part of every row is taken as the column, not joined again.
    QTest::newRow("one part of every row") << 5000 << 5000 << 7 << 3 << 0 << 0 << all << false;
    QTest::newRow("one part of every row, mostly distinct") << 5000 << 5000 << 1 << 3 << 100 << 5000 << all << false;
    QTest::newRow("one part, rows past it") << 5000 << 5000 << 7 << 3 << 0 << 0 << 4000 << false;
    QTest::newRow("one part, picked rows") << 5000 << 5000 << 7 << 3 << 0 << 0 << all << true;
}

// A column written in parts, as ranges of rows write them on threads each keeping its own
// repeated texts, reads back as written wherever the texts repeat, across parts or not, before and
// after a selection and once made rows of texts; and as the same parts kept as written.
void TestDataset::columnInPartsReadsBack()
{
    QFETCH(int, rows);
    QFETCH(int, partRows);
    QFETCH(int, repeat);
    QFETCH(int, cycle);
    QFETCH(int, distinctFrom);
    QFETCH(int, distinctTo);
    QFETCH(int, covered);
    QFETCH(bool, picked);
    TextBlock block;
    for (int r = 0; r < rows; ++r) {
        block.appendCell(QString::number(r));
        block.endRow();
    }
    Dataset repeats;
    repeats.appendTextRows(std::move(block));
    repeats.appendColumn();
    // Every other row, last first: the rows left out keep no cell.
    const auto everyOther = [](int count, int step) {
        // The step is an argument: 2 picks the rows before the column is written, 3 picks among
        // the rows afterwards. Starting at the end reverses the order each time.
        std::vector<int> kept;
        for (int r = count - 1; r >= 0; r -= step)
            kept.push_back(r);
        return kept;
    };
    // Picked before the column is written, so the parts follow the picked rows. Of 5000 rows 2500
    // are left, and the parts count along those.
    if (picked)
        repeats.selectRows(everyOther(rows, 2));
    const int count = repeats.rowCount();
    // The parts must not hold more cells than the table has rows, and picking may have lowered
    // that number.
    covered = std::min(covered, count);
    QStringList values;
    for (int r = 0; r < count; ++r) {
        if (r >= covered)
            values.append(QString());
        else if (r >= distinctFrom && r < distinctTo)
            values.append(QStringLiteral("d%1").arg(r));
        else
            values.append(QStringLiteral("v%1").arg((r / repeat) % cycle));
    }
    // Builds the parts anew on each call, because setting a column takes them over. The two calls
    // give the same cells and differ in whether each part was told to keep its repeats.
    const auto partsOf = [&](bool keepRepeats) {
        std::vector<DatasetStorage::ColumnCells> parts;
        for (int first = 0; first < covered; first += partRows) {
            TextBlock cells;
            for (int r = first; r < std::min(first + partRows, covered); ++r)
                cells.appendCell(values.at(r));
            parts.emplace_back(std::move(cells));
            if (keepRepeats)
                parts.back().keepRepeats();
        }
        return parts;
    };
    // Copied while the new column is still empty, so that both tables start alike and each gets
    // its own form of the parts.
    Dataset asWritten = repeats;
    DatasetStorage::setColumnParts(asWritten, ColumnIndex(1), partsOf(false), partRows);
    DatasetStorage::setColumnParts(repeats, ColumnIndex(1), partsOf(true), partRows);
    QVERIFY(DatasetStorage::holdsTextBlocks(repeats));
    QVERIFY(DatasetStorage::holdsTextBlocks(asWritten));
    const auto wrongCells = [](const Dataset &dataset, const QStringList &expected) {
        // Starts at 1 when the row counts differ, so a table that is too short cannot pass on the
        // rows it has.
        int wrong = dataset.rowCount() != expected.size();
        for (int r = 0; r < std::min(dataset.rowCount(), int(expected.size())); ++r)
            wrong += dataset.cellView(RowIndex(r), ColumnIndex(1)) != QStringView(expected.at(r));
        return wrong;
    };
    QCOMPARE(wrongCells(repeats, values), 0);
    QCOMPARE(wrongCells(asWritten, values), 0);
    // Picks again among the rows shown. Where rows had been picked before, this tests a selection
    // of a selection over a column in parts.
    const std::vector<int> kept = everyOther(count, 3);
    QStringList keptValues;
    for (const int r : kept)
        keptValues.append(values.at(r));
    repeats.selectRows(kept);
    asWritten.selectRows(kept);
    // A reader going through the picked rows asks for their cells ahead, read from the parts or
    // through their numbers, and reads nothing outside them meanwhile.
    for (int r = 0; r < repeats.rowCount(); ++r) {
        repeats.prefetchAhead(RowIndex(r));
        asWritten.prefetchAhead(RowIndex(r));
    }
    QCOMPARE(wrongCells(repeats, keptValues), 0);
    QCOMPARE(wrongCells(asWritten, keptValues), 0);
    repeats.flatten();
    QCOMPARE(wrongCells(repeats, keptValues), 0);
}

void TestDataset::blocksKeptByReadsInPlace()
{
    Dataset dataset = raggedAsBlocks();
    dataset.setHasHeader(true);
    // The header row is gone from the cells, yet each column still has a text; the last one is
    // kept by the x alone.
    QCOMPARE(dataset.removeEmptyColumns(), 0);
    QCOMPARE(dataset.rowCount(), 4);
    // The row taken as header had three cells in its block; the name of the fourth column is
    // filled in as empty.
    QCOMPARE(dataset.headerList(), QStringList({"id", "name", "city", ""}));
    QCOMPARE(dataset.cellView(RowIndex(2), ColumnIndex(3)).toString(), QStringLiteral("x"));
    QVERIFY(dataset.cellView(RowIndex(0), ColumnIndex(3)).isEmpty());
    QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    // Asking for a cell as a QString is a read like the others and leaves the table in its blocks;
    // the explicit flatten below ends that.
    QCOMPARE(dataset.cell(RowIndex(3), ColumnIndex(2)), QStringLiteral("Bergen"));
    QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    dataset.flatten();
    QVERIFY(!DatasetStorage::holdsTextBlocks(dataset));
    QCOMPARE(dataset.cell(RowIndex(3), ColumnIndex(2)), QStringLiteral("Bergen"));

    // Sorting and selecting list the rows; the texts stay where they are.
    Dataset listed = raggedAsBlocks();
    const Dataset original = listed;
    // The level -2 sorts by the second column downwards, so name, Bo and Ann come first, and the
    // selection after it keeps these three.
    sortRows(listed, {-2}, {}, false, RankMethod(0), 0, false, true, false, nullptr);
    listed.selectRows({0, 1, 2});
    QVERIFY(DatasetStorage::holdsTextBlocks(listed));
    QCOMPARE(viewsOf(listed), QStringLiteral("id,name,city,|3,Bo,Bergen,|1,Ann,,"));
    // Rows 0, 4 and 1 picked directly are the same as those the sort put first, so two tables that
    // came to their rows in different ways compare equal.
    Dataset sameRows = original;
    sameRows.selectRows({0, 4, 1});
    QVERIFY(listed == sameRows);
    // Counts within the rows picked before and swaps the last two, giving original rows 0, 1 and
    // 4: the same rows in another order are unequal.
    sameRows.selectRows({0, 2, 1});
    QVERIFY(listed != sameRows);
    QVERIFY(DatasetStorage::holdsTextBlocks(listed));
    QVERIFY(DatasetStorage::holdsTextBlocks(original));

    // An appended row is a block of its own, short of its empty cells at the end, so that a
    // column written afterwards still stands beside the blocks.
    Dataset appended = original;
    appended.appendRow({"4", "", "", ""}, false);
    appended.appendColumn();
    appended.setColumnValues(ColumnIndex(4), {"a", "", "", "", "", "f"});
    QVERIFY(DatasetStorage::holdsTextBlocks(appended));
    QCOMPARE(viewsOf(appended),
             QStringLiteral("id,name,city,,a|1,Ann,,,|,,,,|2,,Oslo,x,|3,Bo,Bergen,,|4,,,,f"));
    QCOMPARE(original.rowCount(), 5);

    // A column added and written stands beside the blocks; the copy it came from has none.
    Dataset widened = original;
    // The copy gets a fifth column while the original, which shares the blocks, has to stay at
    // four; its views and width are checked below.
    widened.appendColumn();
    widened.setColumnValues(ColumnIndex(4), {"a", "b"});
    QVERIFY(DatasetStorage::holdsTextBlocks(widened));
    QCOMPARE(viewsOf(widened), QStringLiteral("id,name,city,,a|1,Ann,,,b|,,,,|2,,Oslo,x,|3,Bo,Bergen,,"));
    QCOMPARE(viewsOf(original), QStringLiteral("id,name,city,|1,Ann,,|,,,|2,,Oslo,x|3,Bo,Bergen,"));
    QCOMPARE(widened.cell(RowIndex(1), ColumnIndex(4)), QStringLiteral("b"));
    QCOMPARE(original.columnCount(), 4);
}

void TestDataset::blockCopiesAreIndependent()
{
    const Dataset original = raggedAsBlocks();
    Dataset copy = original;
    // The rows are made for this copy alone, so the write to Eve does not reach the original,
    // which stays in blocks.
    copy.flatten();
    copy.setCell(RowIndex(1), ColumnIndex(1), "Eve");
    QCOMPARE(original.cell(RowIndex(1), ColumnIndex(1)), QStringLiteral("Ann"));
    QCOMPARE(copy.cell(RowIndex(1), ColumnIndex(1)), QStringLiteral("Eve"));
    QVERIFY(DatasetStorage::holdsTextBlocks(original));
    QVERIFY(!DatasetStorage::holdsTextBlocks(copy));

    Dataset headed = raggedAsBlocks();
    const Dataset plain = headed;
    // Taking the header changes which rows the copy shows, not the blocks: row 0 is now Ann's here
    // but still the id row in the other copy.
    headed.setHasHeader(true);
    QVERIFY(DatasetStorage::holdsTextBlocks(headed));
    QVERIFY(DatasetStorage::holdsTextBlocks(plain));
    QCOMPARE(headed.rowCount(), 4);
    QCOMPARE(plain.rowCount(), 5);
    QCOMPARE(headed.cellView(RowIndex(0), ColumnIndex(0)).toString(), QStringLiteral("1"));
    QCOMPARE(plain.cellView(RowIndex(0), ColumnIndex(0)).toString(), QStringLiteral("id"));
    QCOMPARE(plain.cell(RowIndex(4), ColumnIndex(2)), QStringLiteral("Bergen"));
    QVERIFY(DatasetStorage::holdsTextBlocks(headed));

    // A copy for reading from threads keeps reading the texts where they are, whatever another
    // copy makes of the blocks they share.
    Dataset listed = raggedAsBlocks();
    listed.selectRows({4, 1});
    const Dataset shown = listed;
    const Dataset reading = listed.forConcurrentReads();
    // Taken before the other copy reads a cell, and read again afterwards, so that a change to the
    // shared blocks in between would show.
    const Dataset::RowView first = reading.rowTexts(RowIndex(0));
    QCOMPARE(shown.cell(RowIndex(1), ColumnIndex(1)), QStringLiteral("Ann"));
    QVERIFY(DatasetStorage::holdsTextBlocks(reading));
    QCOMPARE(first.at(2).toString(), QStringLiteral("Bergen"));
    QCOMPARE(reading.cellView(RowIndex(1), ColumnIndex(1)).toString(), QStringLiteral("Ann"));
}

void TestDataset::constReadsKeepBlocksAndViews_data()
{
    QTest::addColumn<Read>("read");
    // Row 3 and column 2 are the cell holding Oslo, which lies in the second block.
    const RowIndex r(3);
    const ColumnIndex c(2);
    QTest::newRow("cell") << Read([=](const Dataset &d) { QCOMPARE(d.cell(r, c), QStringLiteral("Oslo")); });
    QTest::newRow("row") << Read([=](const Dataset &d) {
        QCOMPARE(d.row(r), QStringList({"2", "", "Oslo", "x"}));
        // This row has two cells in its block; reading it as a row has to fill it up to the
        // table's four columns.
        QCOMPARE(d.row(RowIndex(1)), QStringList({"1", "Ann", "", ""}));
    });
    QTest::newRow("values of a row") << Read([=](const Dataset &d) {
        QCOMPARE(d.rowValues(r, {ColumnIndex(3), c}), QStringList({"x", "Oslo"}));
    });
    QTest::newRow("search") << Read([](const Dataset &d) {
        QVERIFY(d.containsText("slo", Qt::CaseSensitive));
        QVERIFY(!d.containsText("Paris", Qt::CaseSensitive));
        QVERIFY(d.rowContains(RowIndex(4), "berg", Qt::CaseInsensitive));
        QVERIFY(columnContains(d, ColumnIndex(1), "Bo", Qt::CaseSensitive));
    });
    // The two rows without a city have to give empty texts and keep their places, so the list is
    // as long as the table.
    QTest::newRow("column values") << Read([=](const Dataset &d) {
        QCOMPARE(valuesOfColumn(d, c), QStringList({"city", "", "", "Oslo", "Bergen"}));
    });
    QTest::newRow("equal columns and rows") << Read([=](const Dataset &d) {
        QVERIFY(columnsEqual(&d, c, &d, c));
        QVERIFY(!columnsEqual(&d, c, &d, ColumnIndex(1)));
        QVERIFY(rowsEqual(&d, r, &d, r));
    });
    // Column 3 is the last one, so the step goes on to row 1, where the block stores fewer cells
    // than the table is wide.
    QTest::newRow("navigation") << Read([](const Dataset &d) {
        RowIndex row(0);
        ColumnIndex column(3);
        QVERIFY(d.nextCell(row, column));
        QCOMPARE(row.value(), 1);
    });
    QTest::newRow("text forms") << Read([](const Dataset &d) {
        QVERIFY(toDelimitedText(d, ClipboardFormat::Csv).contains(QStringLiteral("2,,Oslo,x")));
        QVERIFY(toHtml(d).contains(QStringLiteral("<td>Bergen</td>")));
    });
    // Rows 1 and 2 have no city. Row 1 ends before that column and row 2 holds an empty text
    // there; both count as empty.
    QTest::newRow("summary") << Read([=](const Dataset &d) {
        ValueFrequencies summary;
        columnSummary(d, summary, c, d.allRows(), 5, true, true, false, false, {}, 10);
        QCOMPARE(summary.emptyCount, 2);
    });
}

// A const read never changes how the table is held, so a view taken before it stays valid.
void TestDataset::constReadsKeepBlocksAndViews()
{
    QFETCH(Read, read);
    const Dataset dataset = raggedAsBlocks();
    // The view is taken before the read and used after it. If the read remade the rows, the view
    // would point to texts no longer there.
    const Dataset::RowView view = dataset.rowTexts(RowIndex(4));
    read(dataset);
    QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    QCOMPARE(view.at(2).toString(), QStringLiteral("Bergen"));
    QCOMPARE(viewsOf(dataset), viewsOf(raggedAsRows()));
}

// A copy that flattens a narrowed table makes its rows for itself: the copies that share the
// blocks still read every column.
void TestDataset::flattenKeepsWiderCopiesWhole()
{
    const Dataset whole = raggedAsBlocks();
    Dataset narrowed = whole;
    // Narrows the layout of this copy; the flatten after it makes rows of two cells. Were the
    // blocks given up for that, the other copy would lose its city column.
    narrowed.setColumnCount(2);
    narrowed.flatten();
    QCOMPARE(narrowed.row(RowIndex(3)), QStringList({"2", ""}));
    QVERIFY(DatasetStorage::holdsTextBlocks(whole));
    QCOMPARE(viewsOf(whole), viewsOf(raggedAsRows()));

    // A copy as wide makes them for itself too.
    Dataset copy = whole;
    copy.flatten();
    QVERIFY(DatasetStorage::holdsTextBlocks(whole));
    QCOMPARE(whole.cell(RowIndex(3), ColumnIndex(2)), QStringLiteral("Oslo"));
    QCOMPARE(copy.cell(RowIndex(3), ColumnIndex(2)), QStringLiteral("Oslo"));
}

// An edit of one copy never frees what a view into another copy reads: the copy that flattens
// leaves the shared blocks alive (the sanitizer catches a view that reads freed texts).
void TestDataset::flattenLeavesSharedBlocksAlive()
{
    QFETCH(Edit, edit);
    Dataset original = raggedAsBlocks();
    original.appendColumn();
    // Written beside the blocks so that the view below covers both kinds of storage: column 2 lies
    // in a block and column 4 in the added column.
    original.setColumnValues(ColumnIndex(4), {"a", "b", "c", "d", "e"});
    const Dataset::RowView view = original.rowTexts(RowIndex(4));
    const QString before = viewsOf(original);
    {
        // The inner scope ends the copy's life before the view is read, so letting go of its share
        // of the blocks is tested along with the edit.
        Dataset copy = original;
        edit(copy);
    }
    QCOMPARE(view.at(2).toString(), QStringLiteral("Bergen"));
    QCOMPARE(view.at(4).toString(), QStringLiteral("e"));
    QVERIFY(DatasetStorage::holdsTextBlocks(original));
    QCOMPARE(viewsOf(original), before);
}

void TestDataset::flattenLeavesSharedBlocksAlive_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("flattened") << Edit([](Dataset &d) { d.flatten(); });
    QTest::newRow("cell written") << Edit([](Dataset &d) {
        d.flatten();
        d.setCell(RowIndex(4), ColumnIndex(2), "Rome");
    });
    QTest::newRow("selected, then a row removed") << Edit([](Dataset &d) {
        d.selectRows({4, 3});
        d.removeRow(RowIndex(0));
    });
    // Swaps the written column and one from the blocks into a new layout, overwrites a cell of the
    // former and then flattens, so both kinds of shared storage are touched.
    QTest::newRow("columns edited, then flattened") << Edit([](Dataset &d) {
        d.selectColumns({ColumnIndex(4), ColumnIndex(2)});
        d.setColumnValues(ColumnIndex(0), {"z"});
        d.flatten();
    });
}

// Removing, reordering and copying columns and writing a whole column change the layout over the
// blocks, never the blocks: the table stays in them.
void TestDataset::columnEditsKeepBlocks_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("cells");
    // The texts left of and right of the removed name column close up, and short rows still read
    // as empty at their end.
    QTest::newRow("column removed") << Edit([](Dataset &d) { d.removeColumn(ColumnIndex(1)); })
                                    << QStringLiteral("id,city,|1,,|,,|2,Oslo,x|3,Bergen,");
    QTest::newRow("reordered and copied") << Edit([](Dataset &d) {
        d.selectColumns({ColumnIndex(2), ColumnIndex(0), ColumnIndex(2)});
    }) << QStringLiteral("city,id,city|,1,|,,|Oslo,2,Oslo|Bergen,3,Bergen");
    // The null text leaves Ann in row 1, and row 4, past the end of the list, keeps Bo.
    QTest::newRow("column in the blocks written") << Edit([](Dataset &d) {
        d.setColumnCells(ColumnIndex(1), {"N", QString(), "", "M"});
    }) << QStringLiteral("id,N,city,|1,Ann,,|,,,|2,M,Oslo,x|3,Bo,Bergen,");
    // Here the parts have a text for all five rows, so nom replaces Ann.
    QTest::newRow("column in the blocks written in parts") << Edit([](Dataset &d) {
        DatasetStorage::setColumnParts(d, ColumnIndex(1), columnInParts({"N", "nom", "", "M", "Bo"}), 2);
    }) << QStringLiteral("id,N,city,|1,nom,,|,,,|2,M,Oslo,x|3,Bo,Bergen,");
    // One empty column is added in front and one at the end. Removing both has to bring back the
    // first table, with the cells moved by one and back again.
    QTest::newRow("column prepended, empty columns removed") << Edit([](Dataset &d) {
        d.prependColumn();
        d.setColumnCount(6);
        QCOMPARE(d.removeEmptyColumns(), 2);
    }) << QStringLiteral("id,name,city,|1,Ann,,|,,,|2,,Oslo,x|3,Bo,Bergen,");
}

void TestDataset::columnEditsKeepBlocks()
{
    QFETCH(Edit, edit);
    QFETCH(QString, cells);
    Dataset dataset = raggedAsBlocks();
    edit(dataset);
    // Checked before the cells, since a table turned into rows of texts would show the same cells
    // and pass the second comparison.
    QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    QCOMPARE(viewsOf(dataset), cells);
}

MORVANE_TEST(TestDataset)
#include "test_dataset.moc"
