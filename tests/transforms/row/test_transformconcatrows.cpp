/*
 * Checks the transform that joins several rows into one, by a fixed number of rows, by a test on
 * cells or by runs of equal keys. concatFixture supplies small tables, variable and byKey the
 * parameter values, and runTransform turns both into a result whose rows, header, column ids, text
 * and warnings are compared. The same cases are repeated on rows held as blocks of text, picked in
 * another order, or handled in ranges on threads, which must not change the answer. The last tests
 * cover widths beyond the limit, stopping part way and unusable inputs.
 */
#include "transforms/row/transformconcatrows.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/maxmemoryexception.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

const QString ConcatRows = QStringLiteral("Concat_Rows");
// Awkward cells: a long one and texts outside the basic plane.
const QString LongCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
// Each of the two symbols takes a surrogate pair, so this text is five QChars long. Code that cuts
// or copies it between the halves of a pair would change it and fail the comparison.
const QString Astral = QStringLiteral("\U0001F600 \U0001D11E");

using namespace TransformFixture;

// Each table is shaped for one kind of case. In marks, x is the cell that parts the runs, once
// twice in succession; first has an x in its very first row; keys has k1 coming back after k2, and
// K1 next to k1.
Dataset concatFixture(const QString &name)
{
    if (name == QLatin1String("five"))
        return table(
            {"A", "B", "C"},
            {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"10", "11", "12"}, {"13", "14", "15"}});
    if (name == QLatin1String("one"))
        return table({"A", "B"}, {{"1", "2"}});
    if (name == QLatin1String("marks"))
        return table({"V"}, {{"a"}, {"b"}, {"x"}, {"c"}, {"x"}, {"x"}, {"d"}});
    if (name == QLatin1String("gaps"))
        return table({"V"}, {{"a"}, {"b"}, {""}, {"c"}, {""}, {""}, {"d"}});
    if (name == QLatin1String("first"))
        return table({"A", "B"}, {{"x", "a"}, {"b", "x"}, {"c", "d"}});
    if (name == QLatin1String("awkward"))
        return table({"Key", "V"}, {{"é", LongCell}, {"É", ""}, {"", Astral}, {"", "x"}, {Astral, "東京"}});
    // The name keys ends up here, and so does any name not listed above.
    return table({"Key", "V"}, {{"k1", "1"}, {"k1", "2"}, {"K1", "3"}, {"k2", "4"}, {"k1", "5"}});
}

// Sets the five parameters that choose this mode and describe it. Case_Sensitive keeps its
// default, as do the parameters of the other modes.
QVariantMap variable(const QString &whileOrUntil, ValueOperator op, const QString &value,
                     const QString &action)
{
    return {{"Mode", "Variable"},
            {"While_Or_Until", whileOrUntil},
            {"Matches", valueOperatorName(op)},
            {"Value", value},
            {"Concat_Value", action}};
}

// The key is the first column, named by its ColumnId and not by its position. repeat says whether
// the key of each joined row is written again or just that of the first.
QVariantMap byKey(bool repeat, bool caseSensitive)
{
    return {{"Mode", "By key"},
            {"Key_Column", fixtureColumn(0).toVariant()},
            {"Repeat_Key_Column", repeat},
            {"Case_Sensitive", caseSensitive}};
}

} // namespace

class TestTransformConcatRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void concat_data();
    void concat();
    void byKeyInRangesAsOnePass_data();
    void byKeyInRangesAsOnePass();
    void fixedInRangesAsOnePass_data();
    void fixedInRangesAsOnePass();
    void shortRowsInBlocks_data();
    void shortRowsInBlocks();
    void variableGivesUpOnRegex();
    void widthBeyondColumnLimit();
    void wideRowsReportProgress();
    void inputWithoutRows();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
};

void TestTransformConcatRows::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformConcatRows::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformConcatRows::identityAndParameters()
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), ConcatRows);
    QVERIFY(prototype);
    QCOMPARE(prototype->typeId(), 8);
    QCOMPARE(prototype->displayName(), QStringLiteral("Concat Rows"));
    QCOMPARE(prototype->category(), int(TransformCategory::Row));
    QVERIFY(prototype->isAdvanced());
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(prototype->hidesDisabledParameters());
    QVERIFY(!prototype->usesDates());
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QVERIFY(prototype->keywords().contains(QStringLiteral("consecutive")));

    TransformConcatRows transform;
    transform.defineParameters({}, true);
    QStringList names;
    QStringList labels;
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names,
             (QStringList {"Mode", "Rows", "While_Or_Until", "Matches", "Value", "Key_Column",
                           "Repeat_Key_Column", "Case_Sensitive", "Concat_Value"}));
    QCOMPARE(labels,
             (QStringList {"Mode", "Create 1 row from every", "Concatenate", "Matches", "Value", "Key column",
                           "repeat key column", "case sensitive", "New row value"}));
    // Key_Column is the one parameter that isn't remembered: it names a column of one particular
    // input.
    QStringList expectedRemembered = names;
    expectedRemembered.removeAll("Key_Column");
    QCOMPARE(remembered, expectedRemembered);

    const Parameter *rows = transform.parameter("Rows");
    QCOMPARE(rows->intValue(), 2);
    // With 1 each row would stay as it is, so 2 is both the default and the minimum. The maximum
    // allows results far too wide to hold, which widthBeyondColumnLimit relies on.
    QCOMPARE(rows->minimumInt(), 2);
    QCOMPARE(rows->maximumInt(), 999999999);
    const QStringList operators = transform.parameter("Matches")->choices().toStringList();
    QCOMPARE(operators.size(), 19);
    QCOMPARE(operators.last(), valueOperatorName(ValueOperator::Fuzzy50));
    QCOMPARE(transform.parameter("Matches")->selectionText(), QStringLiteral("=   Equal to"));
    QVERIFY(transform.parameter("Mode")->toolTip().contains(
        QStringLiteral("Fixed: Concatenate a fixed number of rows itno each new row.\n")));
}

// enabled is compared as a list, so its order counts: it is the order in which the states are
// returned, not that of the definitions. Concat_Value comes before Case_Sensitive here, while
// identityAndParameters finds them the other way round.
void TestTransformConcatRows::enablement_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("enabled");

    QTest::newRow("fixed") << "Fixed" << QStringList {"Rows"};
    QTest::newRow("variable") << "Variable"
                              << QStringList {"While_Or_Until", "Matches", "Value", "Concat_Value",
                                              "Case_Sensitive"};
    QTest::newRow("by key") << "By key" << QStringList {"Case_Sensitive", "Key_Column", "Repeat_Key_Column"};
}

void TestTransformConcatRows::enablement()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, enabled);

    TransformConcatRows transform;
    transform.defineParameters({}, false);
    transform.parameter("Mode")->setValue(mode);
    const QList<QPair<QString, bool>> states = transform.parameterEnabledStates();
    QStringList enabledNames;
    for (const auto &state : states) {
        if (state.second)
            enabledNames.append(state.first);
    }
    // There are nine parameters but eight states. Mode has none, because it is what the states are
    // worked out from, and each of the other eight is enabled in at least one mode.
    QCOMPARE(states.size(), 8);
    QCOMPARE(enabledNames, enabled);
}

void TestTransformConcatRows::cloneCarriesEveryParameter()
{
    FakeNode input(QStringList {"a", "b"}, 1);
    TransformConcatRows transform;
    transform.defineParameters({&input}, false);
    // variable gives five of the nine parameters and the lines below set the other four, so a
    // parameter left out of the copy would show up as a difference unless its new value happened
    // to be the default.
    const QVariantMap changed = variable("While", ValueOperator::StartsWith, "q", "Add to row start");
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        transform.parameter(it.key())->setValue(it.value());
    transform.parameter("Rows")->setValue(5);
    // The id is taken from the input node that the parameters were defined with, so it names a
    // column that exists there.
    transform.parameter("Key_Column")->setValue(input.dataset().columnId(ColumnIndex(1)).toVariant());
    transform.parameter("Repeat_Key_Column")->setValue(false);
    transform.parameter("Case_Sensitive")->setValue(false);

    const std::unique_ptr<Transform> copy(transform.clone());
    QVERIFY(qobject_cast<TransformConcatRows *>(copy.get()));
    QCOMPARE(copy->parameters().size(), 9);
    for (const Parameter *parameter : transform.parameters()) {
        const Parameter *copied = copy->parameter(parameter->name());
        // The copy must have a Parameter object of its own under each name. If the two transforms
        // shared one, the values would agree here and later changes to one would reach the other.
        QVERIFY(copied && copied != parameter);
        QCOMPARE(copied->value(), parameter->value());
    }
    // The column at ColumnIndex(1) is number 2 when counted from one. This shows that the copied
    // parameter can still find its column in the input, not just that the id was copied.
    QCOMPARE(copy->parameter("Key_Column")->columnIndexValue(), 2);
}

// A result is as wide as its longest row, and shorter rows are filled up with empty cells. Rows
// joined by number or key repeat the input's column names; rows parted by a test on cells have no
// fixed pattern, so their added columns have empty names.
void TestTransformConcatRows::concat_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    using Op = ValueOperator;
    const QString until = QStringLiteral("Until");

    // No value is set, so the defaults apply: mode Fixed with 2 rows. Five rows of three cells
    // give two full rows of six and a last one with three cells and three empty ones.
    QTest::newRow("fixed pairs") << "five" << QVariantMap()
                                 << Rows {{"1", "2", "3", "4", "5", "6"},
                                          {"7", "8", "9", "10", "11", "12"},
                                          {"13", "14", "15", "", "", ""}}
                                 << QStringList {"A", "B", "C", "A", "B", "C"} << "5 rows concatenated into 3"
                                 << QStringList();
    QTest::newRow("fixed on one row pads it")
        << "one" << QVariantMap {{"Rows", 3}} << Rows {{"1", "2", "", "", "", ""}}
        << QStringList {"A", "B", "A", "B", "A", "B"} << "1 rows concatenated into 1" << QStringList();
    // The cells a, b, x, c, x, x, d are parted at each x, which is dropped. Between the two
    // neighbouring x cells there is nothing, and that makes no row: three rows come out, not four.
    QTest::newRow("until, omit") << "marks" << variable(until, Op::EqualTo, "x", "Omit")
                                 << Rows {{"a", "b"}, {"c", ""}, {"d", ""}} << QStringList {"V", ""}
                                 << "7 rows concatenated into 3" << QStringList();
    // The x now closes the row it ends: a b x, then c x, then x, then d. The second of the two
    // neighbouring x cells has become a row of its own, so there are four rows.
    QTest::newRow("until, add to row end")
        << "marks" << variable(until, Op::EqualTo, "x", "Add to row end")
        << Rows {{"a", "b", "x"}, {"c", "x", ""}, {"x", "", ""}, {"d", "", ""}} << QStringList {"V", "", ""}
        << "7 rows concatenated into 4" << QStringList();
    // The x opens the next row instead: a b, then x c, then x, then x d. The first row has no x
    // because no mark comes before it.
    QTest::newRow("until, add to row start")
        << "marks" << variable(until, Op::EqualTo, "x", "Add to row start")
        << Rows {{"a", "b"}, {"x", "c"}, {"x", ""}, {"x", "d"}} << QStringList {"V", ""}
        << "7 rows concatenated into 4" << QStringList();
    // While turns the test round: a row goes on as long as its cells do not contain x, and the x
    // that fails the test opens the next one. The expected rows are therefore those of the case
    // above.
    QTest::newRow("while the test holds")
        << "marks" << variable("While", Op::DoesNotContain, "x", "Add to row start")
        << Rows {{"a", "b"}, {"x", "c"}, {"x", ""}, {"x", "d"}} << QStringList {"V", ""}
        << "7 rows concatenated into 4" << QStringList();
    QTest::newRow("empty cells part runs")
        << "gaps" << variable(until, Op::EqualTo, "", "Omit") << Rows {{"a", "b"}, {"c", ""}, {"d", ""}}
        << QStringList {"V", ""} << "7 rows concatenated into 3"
        << QStringList {"1 option not set ('Value')"};
    // No cell matches, so the seven rows become one row of seven cells.
    QTest::newRow("no mark joins everything")
        << "marks" << variable(until, Op::EqualTo, "zzz", "Omit")
        << Rows {{"a", "b", "x", "c", "x", "x", "d"}} << QStringList {"V", "", "", "", "", "", ""}
        << "7 rows concatenated into 1" << QStringList();
    // The x in the first row is kept, because that row is taken whole without testing its cells.
    // Testing starts with b, the x after it ends the row, and c d follows: x a b, then c d. Only
    // the x of the second row is omitted.
    QTest::newRow("first row taken whole")
        << "first" << variable(until, Op::EqualTo, "x", "Omit") << Rows {{"x", "a", "b"}, {"c", "d", ""}}
        << QStringList {"A", "B", ""} << "3 rows concatenated into 2" << QStringList();
    // Only neighbouring rows are joined. The k1 after k2 starts a new row instead of going back to
    // the first k1, and K1 parts the run because case counts.
    QTest::newRow("by key")
        << "keys" << byKey(true, true)
        << Rows {{"k1", "1", "k1", "2"}, {"K1", "3", "", ""}, {"k2", "4", "", ""}, {"k1", "5", "", ""}}
        << QStringList {"Key", "V", "Key", "V"} << "5 rows concatenated into 4" << QStringList();
    // With case ignored K1 belongs to the run of k1, so three rows are joined and the result is
    // six columns wide.
    QTest::newRow("by key, any case")
        << "keys" << byKey(true, false)
        << Rows {{"k1", "1", "k1", "2", "K1", "3"}, {"k2", "4", "", "", "", ""}, {"k1", "5", "", "", "", ""}}
        << QStringList {"Key", "V", "Key", "V", "Key", "V"} << "5 rows concatenated into 3" << QStringList();
    // The key is written once, as the first row of the run spells it: k1, then the values 1, 2 and
    // 3. The header likewise has Key once and V for each row joined.
    QTest::newRow("by key, key once")
        << "keys" << byKey(false, false)
        << Rows {{"k1", "1", "2", "3"}, {"k2", "4", "", ""}, {"k1", "5", "", ""}}
        << QStringList {"Key", "V", "V", "V"} << "5 rows concatenated into 3" << QStringList();
    QTest::newRow("by key, awkward cells, any case")
        << "awkward" << byKey(true, false)
        << Rows {{"é", LongCell, "É", ""}, {"", Astral, "", "x"}, {Astral, "東京", "", ""}}
        << QStringList {"Key", "V", "Key", "V"} << "5 rows concatenated into 3" << QStringList();
    // Case counts here, so é and É are two keys. The two rows without a key text are equal to each
    // other and form a run like any other.
    QTest::newRow("by key, awkward cells, key once")
        << "awkward" << byKey(false, true)
        << Rows {{"é", LongCell, ""}, {"É", "", ""}, {"", Astral, "x"}, {Astral, "東京", ""}}
        << QStringList {"Key", "V", "V"} << "5 rows concatenated into 4" << QStringList();
    // Without a key column there is nothing to group by. The input is handed on as it is, with a
    // warning and no error.
    QTest::newRow("by key without a key column")
        << "keys" << QVariantMap {{"Mode", "By key"}} << Rows() << QStringList() << "No changes"
        << QStringList {"1 option not set ('Key column')"};
}

void TestTransformConcatRows::concat()
{
    QFETCH(QString, input);
    QFETCH(QVariantMap, values);
    QFETCH(Rows, rows);
    QFETCH(QStringList, header);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset dataset = concatFixture(input);
    const TransformRun run = runTransform(ConcatRows, parameterValues(values), {dataset});
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    // A missing option gives a warning and leaves the status as it is for a normal run, so the
    // cases with warnings pass this check too.
    QCOMPARE(run.status, NodeStatus::UpToDate);
    // The expected rows and header are empty in this case and are not compared; the result must
    // equal the input instead, ids included.
    if (resultText == QLatin1String("No changes")) {
        QCOMPARE(run.dataset, dataset);
        QCOMPARE(run.dataset.columnIds(), dataset.columnIds());
        return;
    }
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.dataset.headerList(), header);
    // The input's columns keep their identities; the added ones get the item's.
    const QList<ColumnId> ids = run.dataset.columnIds();
    QCOMPARE(ids.mid(0, dataset.columnCount()), dataset.columnIds());
    // Serials of the added columns start at 1: when three columns become six, columns 3, 4 and 5
    // get serials 1, 2 and 3 of the transform's own node.
    for (int c = dataset.columnCount(); c < ids.size(); ++c)
        QCOMPARE(ids.at(c), ColumnId(run.nodeId, uint(c - dataset.columnCount() + 1)));

    // The same from blocks of text, and from rows picked from blocks in another order.
    const TransformRun blocks = runTransform(ConcatRows, parameterValues(values), {inTextBlocks(dataset)});
    QCOMPARE(rowsOf(blocks.dataset), rows);
    QCOMPARE(blocks.dataset.headerList(), header);
    QCOMPARE(blocks.dataset.columnIds().size(), ids.size());
    QCOMPARE(blocks.resultText, resultText);
    QList<int> reversed;
    for (int r = dataset.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    // Reversing the rows changes which of them are joined, so the expected rows of the case can't
    // be used. The run on picked rows is compared with a run on the same rows copied out in the
    // same order.
    const TransformRun picked
        = runTransform(ConcatRows, parameterValues(values), {reversedInTextBlocks(dataset)});
    const TransformRun fromRows
        = runTransform(ConcatRows, parameterValues(values), {keptRows(dataset, reversed)});
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.dataset.headerList(), fromRows.dataset.headerList());
    QCOMPARE(picked.resultText, fromRows.resultText);
}

// The ranges are short and don't line up with the runs of equal keys, so runs get cut at range
// borders. With ranges of 1 a run of two rows is already cut.
void TestTransformConcatRows::byKeyInRangesAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    QTest::newRow("rows of texts, ranges of 1 on 3 threads") << HeldAs::Rows << true << true << 1 << 3;
    QTest::newRow("any case, runs across ranges, blocks") << HeldAs::Blocks << true << false << 7 << 2;
    QTest::newRow("key once, picks") << HeldAs::ReversedPicks << false << false << 5 << 4;
}

// A run of one key that crosses ranges written on threads is one row, as one pass writes it.
void TestTransformConcatRows::byKeyInRangesAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(bool, repeat);
    QFETCH(bool, caseSensitive);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    const TransformRun run = runHeldAsInOnePassAndInRanges(ConcatRows,
                                                           {{"Mode", "By key"},
                                                            {"Key_Column", fixtureColumn(1).toVariant()},
                                                            {"Repeat_Key_Column", repeat},
                                                            {"Case_Sensitive", caseSensitive}},
                                                           awkwardTable(40), heldAs, rangeRows, threads);
    // Ignoring case can join neighbouring runs but never split one, so it gives fewer rows, 10
    // against 14. The number of runs is the same read from either end, so the count holds for
    // reversed rows too.
    QCOMPARE(run.dataset.rowCount(), caseSensitive ? 14 : 10);
}

// The numbers are chosen so that runs and ranges don't line up. With runs of 3 in ranges of 7, the
// third run covers rows 6 to 8 and crosses the border between rows 6 and 7; runs of 9 reach over
// three ranges of 4.
void TestTransformConcatRows::fixedInRangesAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    QTest::newRow("runs of 3 across ranges of 7, blocks") << HeldAs::Blocks << 3 << 7 << 2;
    QTest::newRow("runs of 2 in ranges of 1, rows of texts") << HeldAs::Rows << 2 << 1 << 3;
    QTest::newRow("runs of 9 across ranges of 4, picks") << HeldAs::ReversedPicks << 9 << 4 << 4;
}

// A run of rows that crosses ranges written on threads is one row, as one pass writes it.
void TestTransformConcatRows::fixedInRangesAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(int, rows);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    const TransformRun run = runHeldAsInOnePassAndInRanges(ConcatRows, {{"Rows", rows}}, awkwardTable(40),
                                                           heldAs, rangeRows, threads);
    // This rounds up, since rows left over still make a row: 40 rows by 3 give 42 / 3 = 14, the
    // last of them made from a single input row, and 40 by 9 give 48 / 9, which is 5.
    QCOMPARE(run.dataset.rowCount(), (40 + rows - 1) / rows);
    // The table has five columns, and each joined row brings all of them: runs of 9 give 45.
    QCOMPARE(run.dataset.columnCount(), 5 * rows);
}

// The block has the rows a b c, then d, then e f, in a table three columns wide. The second row
// therefore reads as d and two empty cells, and the third as e, f and one.
void TestTransformConcatRows::shortRowsInBlocks_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("fixed pairs") << QVariantMap {{"Rows", 2}}
                                 << Rows {{"a", "b", "c", "d", "", ""}, {"e", "f", "", "", "", ""}};
    // The two empty cells after d belong to the next row, which becomes empty, empty, e, f, empty.
    // That makes five cells, so the first row is filled up from three to five.
    QTest::newRow("until d, omitted") << variable("Until", ValueOperator::EqualTo, "d", "Omit")
                                      << Rows {{"a", "b", "c", "", ""}, {"", "", "e", "f", ""}};
    // The cells added by padding are tested like others. The first one after d closes the row a b
    // c d, the second is a row by itself, and the one after f closes the last row.
    QTest::newRow("until empty, added to the row end")
        << variable("Until", ValueOperator::EqualTo, "", "Add to row end")
        << Rows {{"a", "b", "c", "d", ""}, {"", "", "", "", ""}, {"e", "f", "", "", ""}};
}

// Rows of blocks narrower than the table read as empty cells at their ends.
void TestTransformConcatRows::shortRowsInBlocks()
{
    QFETCH(QVariantMap, values);
    QFETCH(Rows, rows);
    TextBlock block;
    for (const QStringList &row : Rows {{"a", "b", "c"}, {"d"}, {"e", "f"}}) {
        // Cells are appended one at a time and endRow closes the row, so a row has just as many
        // cells as it was given and isn't padded in the block.
        for (const QString &cell : row)
            block.appendCell(cell);
        block.endRow();
    }
    Dataset input;
    input.appendTextRows(std::move(block));
    // The rows have 3, 1 and 2 cells, and the table is as wide as the widest of them.
    QCOMPARE(input.columnCount(), 3);
    const TransformRun run = runTransform(ConcatRows, parameterValues(values), {input});
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(rowsOf(run.dataset), rows);
}

// The row the engine gave up on is named, and no result is given.
void TestTransformConcatRows::variableGivesUpOnRegex()
{
    const Dataset input = table({"A", "B"}, {{"x", "y"}, {"z", GivingUpCell}, {"!", "w"}});
    // Both ways of holding the rows must report the same row. The cell that makes the engine give
    // up is in the second row of the table, and the warning counts from 1, so it says row 2.
    for (const Dataset &held : {input, inTextBlocks(input)}) {
        const TransformRun run = runTransform(
            ConcatRows,
            parameterValues(variable("Until", ValueOperator::MatchesRegex, GivingUpPattern, "Omit")), {held});
        QCOMPARE(run.status, NodeStatus::Error);
        QCOMPARE(run.dataset.rowCount(), 0);
        QCOMPARE(run.warnings.size(), 1);
        QVERIFY2(run.warnings.first().contains(QStringLiteral("'%1'").arg(GivingUpPattern))
                     && run.warnings.first().contains(QStringLiteral("at row 2:")),
                 qPrintable(run.warnings.first()));
    }
}

void TestTransformConcatRows::widthBeyondColumnLimit()
{
    const Dataset input = concatFixture("five");
    // 999,999,999 rows of three columns would need 2,999,999,997 columns, more than an int can
    // count. The run has to end with an error before anything is built.
    const TransformRun run = runTransform(ConcatRows, {{"Rows", 999999999}}, {input});
    QCOMPARE(run.status, NodeStatus::Error);
    QCOMPARE(run.dataset.columnCount(), 0);
    QCOMPARE(run.warnings.size(), 1);
    QVERIFY2(run.warnings.first().endsWith(QStringLiteral("more than a dataset can hold.")),
             qPrintable(run.warnings.first()));
}

// A row of nearly a thousand million cells: the memory check must get to run while it is being
// built, and its stop must unwind out of the run.
void TestTransformConcatRows::wideRowsReportProgress()
{
    // One column times 999,999,999 stays within the range of an int, so unlike the three columns
    // of the test before, this input gets past the width check and the row is really being built.
    FakeNode input;
    input.setDataset(table({"A"}, {{"a"}, {"b"}}));
    TransformConcatRows transform;
    transform.defineParameters({&input}, false);
    transform.parameter("Rows")->setValue(999999999);
    // The input has two rows, so reports made once for each row would never come to 50. The count
    // is reached only if progress is reported within a row as well.
    const int checksBeforeStop = 50;
    int checks = 0;
    transform.setProgressCallback([&checks](double) {
        if (++checks == checksBeforeStop)
            throw MaxMemoryException();
    });
    bool error = false;
    QVERIFY_EXCEPTION_THROWN(transform.execute({&input}, &error), MaxMemoryException);
    // Equality, not at least: after the callback has thrown, it must not be called again. That
    // shows the exception ended the run instead of being caught and carried on from.
    QCOMPARE(checks, checksBeforeStop);
}

void TestTransformConcatRows::inputWithoutRows()
{
    const Dataset input = table({"A", "B"}, {});
    const TransformRun run = runTransform(ConcatRows, {{"Rows", 3}}, {input});
    // Joining three rows would make six columns, but with no rows the input comes back as it is
    // with its two, and the result text says so.
    QCOMPARE(run.dataset.columnCount(), 2);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformConcatRows::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformConcatRows::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // mid takes the first inputCount nodes, so 0 gives an empty list and 2 gives both. The list
    // holds plain pointers to the nodes above, which have to live until the transform is done with
    // them.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformConcatRows transform;
    transform.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = transform.execute(upstream, &error);
    // A wrong number of inputs is passed over quietly: the result has no columns, and there is no
    // error, no result text and no warning. A caller can tell it from a normal run by the missing
    // columns.
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(transform.resultText().isEmpty());
    QVERIFY(!transform.hasWarningMessages());
}

MORVANE_TEST(TestTransformConcatRows)
#include "test_transformconcatrows.moc"
