/*
 * Checks the Interpolate transform, which looks up each number of a top table among the x and y
 * samples of a bottom table and appends the y it finds as a new last column. Most tests go through
 * the interpolate() helper, and newCells() picks that column out of the run. Others cover the
 * warnings and info lists, the new column's name and identity, unset or misplaced columns, and the
 * default choice of columns. The last test runs the same rows as texts and as text blocks and
 * expects equal results.
 */
#include "core/datasetstorage.h"
#include "fakenode.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

const QString Interpolate = QStringLiteral("Interpolate");

using namespace MergeFixture;
using TransformFixture::rowsOf;

// Column numbers count from 1: x is the first column of either table and y is the second of the
// bottom one. Tests add further settings to this list with +.
const ParameterValues InterpolateColumns {
    {"Top_Sample_Column", "1"}, {"Bottom_Sample_Column", "1"}, {"Bottom_Value_Column", "2"}};

// Runs a one-column top table against two-column samples. The type is passed as its text, "Linear"
// or "Piecewise".
TransformRun interpolate(const QStringList &top, const Rows &samples, const QString &type)
{
    return runTransform(Interpolate, InterpolateColumns + ParameterValues {{"Interpolation_Type", type}},
                        {ownedTable(Top, {"X"}, TransformFixture::columnRows(top)),
                         ownedTable(Bottom, {"X", "Rate"}, samples)});
}

// The new column is appended after the top table's own, so the last cell of each row is the result
// whatever the top table's width.
QStringList newCells(const TransformRun &run)
{
    QStringList cells;
    for (const QStringList &row : rowsOf(run.dataset))
        cells.append(row.last());
    return cells;
}

} // namespace

class TestTransformInterpolate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void values_data();
    void values();
    void reports_data();
    void reports();
    void newColumn();
    void nothingIsLostOnBadInput_data();
    void nothingIsLostOnBadInput();
    void columnOfTheOtherInputCountsAsUnset();
    void countsUseDigitGroups();
    void defaultColumns();
    void blocksAndRowsGiveOneResult();
};

void TestTransformInterpolate::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformInterpolate::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformInterpolate::values_data()
{
    QTest::addColumn<Rows>("samples");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("linear");
    QTest::addColumn<QStringList>("piecewise");

    const Rows zeroToTen {{"0", "0"}, {"10", "100"}};
    // Linear follows the line between neighbours, so 2.5 gives 25. Piecewise takes the y of the
    // nearer sample: 6 is closer to 10 and gives 100, while 5 is equally far from both and takes
    // the lower one's 0.
    QTest::newRow("inside: a tie goes to the lower point")
        << zeroToTen << QStringList {"5", "6", "2.5"} << QStringList {"50", "60", "25"}
        << QStringList {"0", "100", "0"};
    // The line is not extended past the samples: 15 gives 100, not 150, and -1 gives 0, not -10.
    QTest::newRow("outside: the nearest end")
        << zeroToTen << QStringList {"15", "-1"} << QStringList {"100", "0"} << QStringList {"100", "0"};
    // The same points as above in reverse, so the samples have to be put in order of x before the
    // search.
    QTest::newRow("samples out of order") << Rows {{"10", "100"}, {"0", "0"}} << QStringList {"5", "6"}
                                          << QStringList {"50", "60"} << QStringList {"0", "100"};
    const Rows duplicated {{"1", "0"}, {"2", "7"}, {"2", "5"}, {"3", "9"}};
    // Two samples share x = 2, and 7 wins over 5. At 2.5 the line then runs from 7 to 9 and gives
    // 8; with 5 it would give 7. Piecewise has a tie there and takes the lower point's 7.
    QTest::newRow("duplicate x inside: the largest y")
        << duplicated << QStringList {"2", "2.5"} << QStringList {"7", "8"} << QStringList {"7", "7"};
    // At the lowest x the smaller y counts, 3 rather than 4, and at the highest x the larger, 9
    // rather than 8. The rows in each pair are ordered so that neither taking the first nor the
    // last of them gets both ends right by luck at x = 1 and x = 3 for the first, or inside for
    // the last.
    QTest::newRow("duplicate x at the ends: the smallest below, the largest above")
        << Rows {{"1", "4"}, {"1", "3"}, {"3", "8"}, {"3", "9"}} << QStringList {"1", "3"}
        << QStringList {"3", "9"} << QStringList {"3", "9"};
    // 1 lies a third of the way from 0 to 3, which gives 0.333333333333333. 4.5 is halfway between
    // 1234.5 and 0, which gives 617.25. The thousands are written without a separator, unlike the
    // counts in the result text.
    QTest::newRow("automatic decimals, no digit groups")
        << Rows {{"0", "0"}, {"3", "1"}, {"4", "1234.5"}, {"5", "0"}} << QStringList {"1", "4", "4.5"}
        << QStringList {"0.333333333333333", "1234.5", "617.25"} << QStringList {"0", "1234.5", "1234.5"};
    // Symbols and surrounding spaces are ignored when reading, on both tables, and do not return
    // in the result: halfway from $0 to $12 is plain 6.
    QTest::newRow("currency symbols and spaces") << Rows {{"0", "$0"}, {"10", " $12 "}} << QStringList {" 5 "}
                                                 << QStringList {"6"} << QStringList {"0"};
    // Halfway between the samples, where their differences overflow.
    QTest::newRow("samples across the range of numbers")
        << Rows {{"-1e308", "-1e308"}, {"1e308", "1e308"}} << QStringList {"0"} << QStringList {"0"}
        << QStringList {QString::number(-1e308, 'f', 0)};
    // With a single point there is no line to follow, so its y is used below, at and above its x.
    QTest::newRow("one sample") << Rows {{"4", "7"}} << QStringList {"1", "4", "9"}
                                << QStringList {"7", "7", "7"} << QStringList {"7", "7", "7"};
}

void TestTransformInterpolate::values()
{
    QFETCH(Rows, samples);
    QFETCH(QStringList, top);
    QFETCH(QStringList, linear);
    QFETCH(QStringList, piecewise);

    QCOMPARE(newCells(interpolate(top, samples, "Linear")), linear);
    QCOMPARE(newCells(interpolate(top, samples, "Piecewise")), piecewise);
}

void TestTransformInterpolate::reports_data()
{
    QTest::addColumn<Rows>("samples");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("resultText");

    const Rows zeroToTen {{"0", "0"}, {"10", "100"}};
    // A report is a heading with the count, one line for each cell with its row counted from 1,
    // and an empty string that closes it. The cell that failed stays empty and is left out of the
    // interpolated count.
    QTest::newRow("non-numeric top value")
        << zeroToTen << QStringList {"abc", "5"} << QStringList {"", "50"}
        << QStringList {"1 non-numeric value in Top sample column:", "'abc' at row 1", ""} << QStringList()
        << "1 values interpolated";
    QTest::newRow("seven non-numeric top values")
        << zeroToTen << QStringList {"a", "b", "", "nan", "inf", "-inf", "g"}
        << QStringList {"", "", "", "", "", "", ""}
        << QStringList {"7 non-numeric values in Top sample column:",
                        "'a' at row 1",
                        "'b' at row 2",
                        "'' at row 3",
                        "'nan' at row 4",
                        "'inf' at row 5",
                        "+ 2 others",
                        ""}
        << QStringList() << "0 values interpolated";
    // A sample needs both of its cells, so rows 2 and 3 drop out whole, and 5 is still found
    // between 0 and 10. Each is listed by the cell that could not be read, x from the first column
    // and y from the second, under one heading.
    QTest::newRow("non-numeric bottom cells: the one that failed")
        << Rows {{"0", "0"}, {"x", "5"}, {"5", "y"}, {"10", "100"}} << QStringList {"5"} << QStringList {"50"}
        << QStringList {"2 non-numeric values in Bottom sample column:", "'x' at row 2", "'y' at row 3", ""}
        << QStringList() << "1 values interpolated";
    // Values beyond the samples go to info and not to warnings, since they do get a result. They
    // count as interpolated too, hence 3.
    QTest::newRow("outside the sample range")
        << zeroToTen << QStringList {"15", "5", "-1"} << QStringList {"100", "50", "0"} << QStringList()
        << QStringList {"2 values in Top sample column outside value range in Bottom sample column:",
                        "'15' at row 1", "'-1' at row 3", ""}
        << "3 values interpolated";
    // Six cells leave one over after the five listed, which takes the singular "other".
    QTest::newRow("six outside the sample range")
        << zeroToTen << QStringList {"11", "12", "13", "14", "15", "16"}
        << QStringList {"100", "100", "100", "100", "100", "100"} << QStringList()
        << QStringList {"6 values in Top sample column outside value range in Bottom sample column:",
                        "'11' at row 1",
                        "'12' at row 2",
                        "'13' at row 3",
                        "'14' at row 4",
                        "'15' at row 5",
                        "+ 1 other",
                        ""}
        << "6 values interpolated";
    // The top table's report comes before the bottom's within one list of warnings. 20 is the only
    // value interpolated, and it takes the end value 100.
    QTest::newRow("top and bottom reports in order")
        << Rows {{"0", "0"}, {"z", "1"}, {"10", "100"}} << QStringList {"q", "20"} << QStringList {"", "100"}
        << QStringList {"1 non-numeric value in Top sample column:",    "'q' at row 1", "",
                        "1 non-numeric value in Bottom sample column:", "'z' at row 2", ""}
        << QStringList {"1 value in Top sample column outside value range in Bottom sample column:",
                        "'20' at row 2", ""}
        << "1 values interpolated";
    // Each sample row has one unreadable cell, so no point is left. The run then reports nothing,
    // not even the unreadable x in the top table.
    QTest::newRow("no sample point: no report")
        << Rows {{"a", "1"}, {"2", "b"}} << QStringList {"x", "5"} << QStringList {"", ""} << QStringList()
        << QStringList() << "0 values interpolated";
}

void TestTransformInterpolate::reports()
{
    QFETCH(Rows, samples);
    QFETCH(QStringList, top);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, info);
    QFETCH(QString, resultText);

    // Linear alone is run here; values() covers the difference between the types.
    const TransformRun run = interpolate(top, samples, "Linear");
    QCOMPARE(newCells(run), cells);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, info);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformInterpolate::newColumn()
{
    // No type is given, so the default applies. Halfway between 0 and 1 it yields 0.5, where
    // Piecewise would yield 0.
    TransformRun run = runTransform(
        Interpolate, InterpolateColumns,
        {ownedTable(Top, {}, {{"5", "a"}}), ownedTable(Bottom, {"X", "Rate"}, {{"0", "0"}, {"10", "1"}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"5", "a", "0.5"}}));
    // The top table has no header, so its columns are named by number once the new column brings a
    // name. That name is built from the header of the bottom value column.
    QCOMPARE(run.dataset.headerList(), (QStringList {"1", "2", "Interpolate Rate"}));
    // The new column belongs to the node that ran the transform, while the top columns keep their
    // identities.
    QCOMPARE(run.dataset.columnIds(), ownedIds(Top, {1, 2}) + ownedIds(run.nodeId, {1}));

    // New_Name is given together with Auto_New_Name switched off, so the chosen name replaces the
    // built one.
    run = runTransform(Interpolate,
                       InterpolateColumns + ParameterValues {{"Auto_New_Name", false}, {"New_Name", "Level"}},
                       {ownedTable(Top, {"X"}, {{"5"}}), ownedTable(Bottom, {}, {{"0", "0"}, {"10", "1"}})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"X", "Level"}));
}

void TestTransformInterpolate::nothingIsLostOnBadInput_data()
{
    QTest::addColumn<bool>("twoInputs");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    // Without a bottom table its two column options are also reported as unset, in one line with
    // their count.
    QTest::newRow("one input") << false << ParameterValues {{"Top_Sample_Column", "1"}}
                               << "Connect a second dataset"
                               << QStringList {
                                      "2 upstream connections expected",
                                      "2 options not set ('Bottom sample column','Bottom value column')"};
    // Both tables are there but the x column of the samples is not chosen, so the result text
    // differs from the case above.
    QTest::newRow("sample column unset")
        << true << ParameterValues {{"Top_Sample_Column", "1"}, {"Bottom_Value_Column", "2"}} << "No changes"
        << QStringList {"1 option not set ('Bottom sample column')"};
}

void TestTransformInterpolate::nothingIsLostOnBadInput()
{
    QFETCH(bool, twoInputs);
    QFETCH(ParameterValues, values);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    QList<Dataset> inputs {ownedTable(Top, {"X"}, {{"1"}, {"2"}})};
    if (twoInputs)
        inputs.append(ownedTable(Bottom, {"X", "Rate"}, {{"0", "0"}}));
    const TransformRun run = runTransform(Interpolate, values, inputs);
    // The top rows survive with an empty new column, so the table keeps its shape while the
    // settings are incomplete.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", ""}, {"2", ""}}));
    // The plain name is used in both cases, even where the value column is set and has the header
    // Rate.
    QCOMPARE(run.dataset.headerList(), (QStringList {"X", "Interpolate"}));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

void TestTransformInterpolate::columnOfTheOtherInputCountsAsUnset()
{
    // The top node has one column and the bottom three, so column 3 exists on the bottom node
    // only.
    FakeNode top({"X"}, 2);
    FakeNode bottom({"X", "Y", "Z"}, 2);
    TransformInterpolate transform;
    transform.defineParameters({&top, &bottom}, false);
    Parameter *topSample = transform.parameter(QStringLiteral("Top_Sample_Column"));
    // The node is switched before columnVariant() is called, because the variant for column 3 is
    // asked of the parameter itself. The other two parameters are set properly, which leaves this
    // one as the sole reason for the outcome.
    topSample->setNode(&bottom);
    topSample->setValue(topSample->columnVariant(3));
    Parameter *bottomSample = transform.parameter(QStringLiteral("Bottom_Sample_Column"));
    bottomSample->setValue(bottomSample->columnVariant(1));
    Parameter *value = transform.parameter(QStringLiteral("Bottom_Value_Column"));
    value->setValue(value->columnVariant(2));

    bool error = false;
    const Dataset result = transform.execute({&top, &bottom}, &error);
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
    // The rows of the top node come through with an empty cell added, just as when the column was
    // never chosen.
    QCOMPARE(rowsOf(result), (Rows {{"r1c1", ""}, {"r2c1", ""}}));
}

void TestTransformInterpolate::countsUseDigitGroups()
{
    QStringList top;
    // The values run through 0 to 9, within the samples' 0 to 10, so each of the 1234 rows is
    // counted.
    for (int r = 0; r < 1234; ++r)
        top.append(QString::number(r % 10));
    const TransformRun run = interpolate(top, {{"0", "0"}, {"10", "1"}}, "Linear");
    QCOMPARE(run.resultText, QStringLiteral("1,234 values interpolated"));
}

void TestTransformInterpolate::defaultColumns()
{
    FakeNode top;
    // The first column of both tables holds text, so a default that simply took column 1 would be
    // caught.
    top.setDataset(TransformFixture::table({"name", "x", "y"}, {{"a", "1", "2"}}));
    FakeNode bottom;
    bottom.setDataset(TransformFixture::table({"label", "x", "rate", "more"}, {{"b", "0", "$5", "7"}}));
    TransformInterpolate transform;
    transform.defineParameters({&top, &bottom}, true);
    // The expected x is column 2 in each table, past the text column. The expected y is column 3,
    // the one after x, whose cell $5 has to pass as a number.
    QCOMPARE(transform.parameter(QStringLiteral("Top_Sample_Column"))->columnIndexValue(), 2);
    QCOMPARE(transform.parameter(QStringLiteral("Bottom_Sample_Column"))->columnIndexValue(), 2);
    QCOMPARE(transform.parameter(QStringLiteral("Bottom_Value_Column"))->columnIndexValue(), 3);

    // Not placed anew: nothing is chosen.
    transform.defineParameters({&top, &bottom}, false);
    // Columns count from 1, so 0 stands for no choice.
    QCOMPARE(transform.parameter(QStringLiteral("Top_Sample_Column"))->columnIndexValue(), 0);
}

// The top table held as blocks of text, rows picked in another order included, gives what the same
// rows held as texts give: the new column, the header and the lists of cells that miss.
void TestTransformInterpolate::blocksAndRowsGiveOneResult()
{
    // The unreadable third sample puts a bottom report into the compared warnings as well.
    const Rows samples {{"0", "0"}, {"10", "100"}, {"x", "1"}};
    // Mixes values inside the samples (5, 2.5, 7), outside them (12, -1) and unreadable ones (n
    // and the empty cell), so warnings and info are both filled. The last row has one cell less
    // than the header.
    const Dataset top
        = ownedTable(Top, {"X", "Name"},
                     {{"5", "a"}, {"n", "b"}, {"12", "c"}, {"", "d"}, {"2.5", "e"}, {"-1", "f"}, {"7"}});
    QList<int> reversed;
    for (int r = top.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    // Each pair holds the same rows in the same order, first as texts and then as blocks. The
    // reversed pair also tests the row numbers in the reports: n moves from row 2 to row 6 of 7.
    const QList<QPair<Dataset, Dataset>> pairs {
        {top, TransformFixture::inTextBlocks(top)},
        {TransformFixture::keptRows(top, reversed), TransformFixture::reversedInTextBlocks(top)}};
    for (const auto &pair : pairs) {
        for (const char *type : {"Linear", "Piecewise"}) {
            const ParameterValues values
                = InterpolateColumns + ParameterValues {{"Interpolation_Type", type}};
            const Dataset bottom = ownedTable(Bottom, {"X", "Rate"}, samples);
            const TransformRun rows = runTransform(Interpolate, values, {pair.first, bottom});
            const TransformRun blocks = runTransform(Interpolate, values, {pair.second, bottom});
            QCOMPARE(rowsOf(blocks.dataset), rowsOf(rows.dataset));
            QCOMPARE(blocks.dataset.headerList(), rows.dataset.headerList());
            QCOMPARE(blocks.resultText, rows.resultText);
            QCOMPARE(blocks.warnings, rows.warnings);
            QCOMPARE(blocks.info, rows.info);
            // Adding the column must leave the table in blocks; equal cells alone would not show a
            // change to another form.
            QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset));
            // Guards against two results that agree only because both lost rows.
            QCOMPARE(newCells(rows).size(), top.rowCount());
        }
    }
}

MORVANE_TEST(TestTransformInterpolate)
#include "test_transforminterpolate.moc"
