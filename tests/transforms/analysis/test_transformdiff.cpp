/*
 * Compares two tables with the Difference transform and checks the list of changes it produces,
 * either row by row or with rows paired by a key column. compare() takes its cases from
 * compare_data() and repeats each one with the tables in text blocks and with rows handled in
 * ranges, expecting the same list. The other tests cover key sorting, missing keys or inputs, key
 * choices when the inputs change places, and stopping a run through its limit check. Those that
 * need the transform object itself build it on FakeNode inputs, calling defineParameters() before
 * setting values.
 */
#include "transforms/analysis/transformdiff.h"

#include "core/columnanalysis.h"
#include "coremetatypes.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/runstoppedexception.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transformsetup.h"

#include <QtTest>

namespace {

const QString Difference = QStringLiteral("Difference");

using namespace TransformFixture;

// Comparing by key adds one column at the end, so the first six positions mean the same in both
// modes.
const QStringList RowHeader {"Change", "Column", "Top row", "Bottom row", "Top value", "Bottom value"};
const QStringList KeyHeader = RowHeader + QStringList {"Key"};
// "By" has to stay the first entry: compare() looks only at the first value to decide which header
// to expect. Further options are therefore appended to this list, not put in front.
const ParameterValues ByKey {{"By", "Key columns"}, {"Top_Key_Column", "1"}, {"Bottom_Key_Column", "1"}};

} // namespace

class TestTransformDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void compare_data();
    void compare();
    void mixedKeysSortOnceEach();
    void nothingCompared_data();
    void nothingCompared();
    void keysFollowTheirNodes();
    void everyDifferenceChecksTheRunLimits_data();
    void everyDifferenceChecksTheRunLimits();
};

void TestTransformDiff::initTestCase()
{
    registerTestTransforms();
}

void TestTransformDiff::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformDiff::compare_data()
{
    QTest::addColumn<Dataset>("top");
    QTest::addColumn<Dataset>("bottom");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("resultText");

    const Dataset ab = table({"A", "B"}, {{"1", "x"}, {"2", "y"}});
    // Equal tables give no rows and a text of their own instead of "0 differences".
    QTest::newRow("identical") << ab << ab << ParameterValues() << Rows() << "No differences";
    // Columns are paired by position, so B against C in place 2 is one rename and not a column
    // missing on each side.
    QTest::newRow("renamed column") << ab << table({"A", "C"}, {{"1", "x"}, {"2", "y"}}) << ParameterValues()
                                    << Rows {{"Column renamed", "2", "N/A", "N/A", "B", "C"}}
                                    << "1 differences";
    // The cell "p" has no counterpart and produces no value change; the column is reported once as
    // a whole.
    QTest::newRow("column in top only, never compared")
        << table({"A", "B", "C"}, {{"1", "x", "p"}}) << table({"A", "B"}, {{"1", "x"}}) << ParameterValues()
        << Rows {{"Column in top only", "3", "N/A", "N/A", "C", "N/A"}} << "1 differences";
    // Column 3 is reported ahead of column 2, because one-sided columns come first. A renamed
    // column is still compared cell by cell, hence the change from x to y.
    QTest::newRow("one-sided columns before renamed ones")
        << table({"A", "B", "C"}, {{"1", "x", "p"}}) << table({"A", "X"}, {{"1", "y"}}) << ParameterValues()
        << Rows {{"Column in top only", "3", "N/A", "N/A", "C", "N/A"},
                 {"Column renamed", "2", "N/A", "N/A", "B", "X"},
                 {"Value change", "2", "1", "1", "x", "y"}}
        << "3 differences";
    QTest::newRow("column in bottom only")
        << table({"A"}, {{"1"}}) << table({"A", "B"}, {{"1", "x"}}) << ParameterValues()
        << Rows {{"Column in bottom only", "2", "N/A", "N/A", "N/A", "B"}} << "1 differences";
    // Values are compared with case by default, so x and X differ. A one-sided row is shown by its
    // first cell and an ellipsis, and the side that lacks it is empty here, whereas key mode
    // writes N/A.
    QTest::newRow("value changes, then rows in bottom only")
        << ab << table({"A", "B"}, {{"1", "X"}, {"2", "y"}, {"3", "z"}}) << ParameterValues()
        << Rows {{"Value change", "2", "1", "1", "x", "X"},
                 {"Row in bottom only", "N/A", "N/A", "3", "", "3…"}}
        << "2 differences";
    QTest::newRow("row in top only") << ab << table({"A", "B"}, {{"1", "x"}}) << ParameterValues()
                                     << Rows {{"Row in top only", "N/A", "2", "N/A", "2…", ""}}
                                     << "1 differences";
    // Row 1 differs in both cells, but only the change from 1 to 0 fits the limit. The closing row
    // is added on top of it and does not count in the result text.
    QTest::newRow("stopped at the limit")
        << ab << table({"A", "B"}, {{"0", "X"}, {"2", "y"}}) << ParameterValues {{"Max_Diffs", 1}}
        << Rows {{"Value change", "1", "1", "1", "1", "0"},
                 {"Stopped after 1 difference(s)", "", "", "", "", ""}}
        << "1 differences";
    // Here nothing is left after the first difference, and the closing row appears all the same:
    // reaching the limit is enough.
    QTest::newRow("exactly the limit still closes")
        << ab << table({"A", "B"}, {{"0", "x"}, {"2", "y"}}) << ParameterValues {{"Max_Diffs", 1}}
        << Rows {{"Value change", "1", "1", "1", "1", "0"},
                 {"Stopped after 1 difference(s)", "", "", "", "", ""}}
        << "1 differences";
    // Renames count towards the limit too. The change from 1 to 0 and the missing second row are
    // therefore not listed.
    QTest::newRow("stored limit 0 reads as 1")
        << ab << table({"A", "C"}, {{"0", "x"}}) << ParameterValues {{"Max_Diffs", 0}}
        << Rows {{"Column renamed", "2", "N/A", "N/A", "B", "C"},
                 {"Stopped after 1 difference(s)", "", "", "", "", ""}}
        << "1 differences";

    const Dataset keyed = table({"K", "V"}, {{"a", "1"}, {"b", "2"}, {"a", "3"}});
    // The first "a" on top pairs with the only "a" below and is equal, so it leaves no trace. The
    // second one, row 3, has no partner. It comes before row 2 because results follow the keys in
    // order of first appearance, and keys found only in the bottom table come last.
    QTest::newRow("key occurring twice on top")
        << keyed << table({"K", "V"}, {{"c", "9"}, {"a", "1"}}) << ByKey
        << Rows {{"Row in top only", "N/A", "3", "N/A", "a…", "N/A", "a"},
                 {"Row in top only", "N/A", "2", "N/A", "b…", "N/A", "b"},
                 {"Row in bottom only", "N/A", "N/A", "1", "N/A", "c…", "c"}}
        << "3 differences";
    // Ignoring case affects only the pairing and the Key column, which shows "abc". The cells ABC
    // and abc are still reported as a change.
    QTest::newRow("case ignored: key lower-cased, key cells still compared")
        << table({"K"}, {{"ABC"}}) << table({"K"}, {{"abc"}})
        << ByKey + ParameterValues {{"Case_Sensitive", false}}
        << Rows {{"Value change", "1", "1", "1", "ABC", "abc", "abc"}} << "1 differences";
    // Å and å form one key with two rows on top and one below: row 1 pairs with row 1, row 3 is
    // left over. Both belong to the first key, so they are listed before b, which differs in its
    // key cell and its value.
    QTest::newRow("case ignored past ASCII: rows paired in order, the rest one-sided")
        << table({"K", "V"}, {{"Å", "1"}, {"b", "2"}, {"å", "3"}}) << table({"K", "V"}, {{"å", "1"}, {"B", "9"}})
        << ByKey + ParameterValues {{"Case_Sensitive", false}}
        << Rows {{"Value change", "1", "1", "1", "Å", "å", "å"},
                 {"Row in top only", "N/A", "3", "N/A", "å…", "N/A", "å"},
                 {"Value change", "1", "2", "2", "b", "B", "b"},
                 {"Value change", "2", "2", "2", "2", "9", "b"}}
        << "4 differences";
    QTest::newRow("case kept: keys do not pair")
        << table({"K"}, {{"ABC"}}) << table({"K"}, {{"abc"}}) << ByKey
        << Rows {{"Row in top only", "N/A", "1", "N/A", "ABC…", "N/A", "ABC"},
                 {"Row in bottom only", "N/A", "N/A", "1", "N/A", "abc…", "abc"}}
        << "2 differences";
    // As text, "10" would sort before "9"; as numbers 9 comes first, and the text "x" follows. The
    // Top row column keeps the original row numbers 3, 1, 2.
    QTest::newRow("sorted by key, numbers as numbers")
        << table({"K"}, {{"10"}, {"x"}, {"9"}}) << table({"K"}, {})
        << ByKey + ParameterValues {{"Sort_by_Key", true}}
        << Rows {{"Row in top only", "N/A", "3", "N/A", "9…", "N/A", "9"},
                 {"Row in top only", "N/A", "1", "N/A", "10…", "N/A", "10"},
                 {"Row in top only", "N/A", "2", "N/A", "x…", "N/A", "x"}}
        << "3 differences";
}

void TestTransformDiff::compare()
{
    QFETCH(Dataset, top);
    QFETCH(Dataset, bottom);
    QFETCH(ParameterValues, values);
    QFETCH(Rows, rows);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Difference, values, {top, bottom});
    // Taken from the first entry only, so a case that compares by key must start with "By", as
    // ByKey does.
    const bool keyMode = !values.isEmpty() && values.first().first == QLatin1String("By");
    QCOMPARE(run.dataset.headers(), keyMode ? KeyHeader : RowHeader);
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.status, NodeStatus::UpToDate);
    // Tables read from files are compared in their blocks of text alike.
    const TransformRun blocks = runTransform(Difference, values, {inTextBlocks(top), inTextBlocks(bottom)});
    QCOMPARE(rowsOf(blocks.dataset), rows);
    QCOMPARE(blocks.resultText, resultText);
    // Keys numbered and looked up in ranges of one row on threads, as in one pass.
    const RowPassesScope passes({0, 1, 3});
    for (const bool inBlocks : {false, true}) {
        const TransformRun ranges = runTransform(
            Difference, values, {inBlocks ? inTextBlocks(top) : top, inBlocks ? inTextBlocks(bottom) : bottom});
        QCOMPARE(rowsOf(ranges.dataset), rows);
        QCOMPARE(ranges.resultText, resultText);
    }
}

// Numbers compared as numbers and everything else as text would go in a circle here: 9 < 10, "10"
// < "1a", "1a" < "9". The test therefore fixes no overall order. It asks that no key is lost, that
// the two rows of "1a" end up next to each other, and that a second run gives the same dataset.
void TestTransformDiff::mixedKeysSortOnceEach()
{
    const Dataset top = table({"K"}, {{"10"}, {"1a"}, {"9"}, {"b"}, {"2"}, {"1a"}});
    const ParameterValues values = ByKey + ParameterValues {{"Sort_by_Key", true}};
    const TransformRun run = runTransform(Difference, values, {top, table({"K"}, {})});
    // Column 6, counted from zero, is Key, the last of the seven.
    const QStringList keys = valuesOfColumn(run.dataset, ColumnIndex(6));
    QCOMPARE(keys.size(), 6);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()), (QSet<QString> {"10", "1a", "9", "b", "2"}));
    // First and last position being neighbours means that both rows of the key were listed
    // together.
    QCOMPARE(keys.indexOf("1a") + 1, keys.lastIndexOf("1a"));
    QCOMPARE(runTransform(Difference, values, {top, table({"K"}, {})}).dataset, run.dataset);
}

void TestTransformDiff::nothingCompared_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("warnings");

    // One missing key is enough to compare nothing, even though the other is set.
    QTest::newRow("no top key") << ParameterValues {{"By", "Key columns"}, {"Bottom_Key_Column", "1"}}
                                << QStringList {"1 option not set ('Top key column')"};
    QTest::newRow("no keys") << ParameterValues {{"By", "Key columns"}}
                             << QStringList {"2 options not set ('Top key column','Bottom key column')"};
}

void TestTransformDiff::nothingCompared()
{
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, warnings);

    // The two tables differ in a column name and in both cells, so an empty result shows that the
    // comparison was not made, rather than that it found nothing.
    const Dataset data = table({"A", "B"}, {{"1", "2"}});
    const TransformRun run = runTransform(Difference, values, {data, table({"A", "C"}, {{"3", "4"}})});
    // The header already follows the chosen mode, although no key can be used, and the result text
    // is empty instead of "No differences".
    QCOMPARE(run.dataset.headers(), KeyHeader);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.resultText, QString());
    QCOMPARE(run.warnings, warnings);

    // A single input compares nothing either.
    TransformDiff transform;
    FakeNode only({"A"}, 1);
    transform.defineParameters({&only}, false);
    bool error = false;
    // One input is not an error: the transform returns just the header, in the form without Key
    // because By keeps its default.
    const Dataset result = transform.execute({&only}, &error);
    QVERIFY(!error);
    QCOMPARE(result.headers(), RowHeader);
    QCOMPARE(transform.resultText(), QString());
}

// A chosen key column belongs to a node, so when the inputs swap places the choices must swap with
// them. Columns 2 and 3 differ on purpose: a key that kept its old number while changing its node
// would be noticed.
void TestTransformDiff::keysFollowTheirNodes()
{
    FakeNode first({"a", "b", "c"}, 1);
    FakeNode second({"a", "b", "c"}, 1);
    first.setPos(0, 0);
    second.setPos(0, 100);
    TransformDiff transform;
    transform.defineParameters({&first, &second}, false);
    Parameter *topKey = transform.parameter("Top_Key_Column");
    Parameter *bottomKey = transform.parameter("Bottom_Key_Column");
    topKey->setValue(topKey->columnVariant(2));
    bottomKey->setValue(bottomKey->columnVariant(3));

    // The order is the same as when the parameters were defined, so nothing moves and the return
    // value is false.
    QVERIFY(!transform.reorderInputs({&first, &second}));
    QCOMPARE(topKey->node(), &first);

    // Moves first from above second (0 against 100) to below it (200 against 100), which makes
    // second the top input.
    first.setPos(0, 200);
    QVERIFY(transform.reorderInputs({&second, &first}));
    QCOMPARE(topKey->node(), &second);
    QCOMPARE(topKey->columnIndexValue(), 3);
    QCOMPARE(bottomKey->node(), &first);
    QCOMPARE(bottomKey->columnIndexValue(), 2);
    // An empty list of inputs is accepted and reports no change.
    QVERIFY(!transform.reorderInputs({}));
}

void TestTransformDiff::everyDifferenceChecksTheRunLimits_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("by row numbers") << false;
    QTest::newRow("by key") << true;
}

// Two tables that differ in every cell grow the result between two progress reports: the run's
// limits are checked as the differences are added.
void TestTransformDiff::everyDifferenceChecksTheRunLimits()
{
    QFETCH(bool, byKey);
    Rows topRows;
    Rows bottomRows;
    // K agrees on both sides, so row r meets row r with and without a key. X and Y differ
    // throughout, which makes up to 900 x 2 = 1800 value changes.
    for (int r = 0; r < 900; ++r) {
        topRows.append({QString::number(r), QStringLiteral("a"), QStringLiteral("b")});
        bottomRows.append({QString::number(r), QStringLiteral("c"), QStringLiteral("d")});
    }
    FakeNode top;
    top.setDataset(table({"K", "X", "Y"}, topRows));
    FakeNode bottom;
    bottom.setDataset(table({"K", "X", "Y"}, bottomRows));
    bottom.setPos(0, 100);
    TransformDiff transform;
    transform.defineParameters({&top, &bottom}, false);
    if (byKey) {
        setValue(transform, "By", QStringLiteral("Key columns"));
        setColumn(transform, "Top_Key_Column", 1);
        setColumn(transform, "Bottom_Key_Column", 1);
    }
    int checks = 0;
    // The first check passes and the second throws, so stopped can become true only if execute()
    // calls the check at least twice. The counter is captured by reference and outlives the call.
    transform.setRunLimitCheck([&checks] {
        if (++checks == 2)
            throw RunStoppedException();
    });
    bool error = false;
    bool stopped = false;
    // The exception has to travel out of execute() unchanged. It is caught here so that the test
    // can go on to its verdict; a run that finishes normally leaves stopped false and fails.
    try {
        transform.execute({&top, &bottom}, &error);
    } catch (const RunStoppedException &) {
        stopped = true;
    }
    QVERIFY(stopped);
}

MORVANE_TEST(TestTransformDiff)
#include "test_transformdiff.moc"
