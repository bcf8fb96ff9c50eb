/*
 * Checks that a transform's result does not depend on how its input table is stored. A data
 * function lists transforms with their option values, and the test function runs each one on the
 * same small table: as rows of texts, as blocks of text, and with the rows reversed in both forms.
 * The run on rows of texts serves as the expected result, so the cases carry no expected cells of
 * their own. A flag travels with each case to say whether its last column is drawn anew in every
 * run and so cannot be compared exactly.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Names, numbers, repeated and empty cells, an outlier in "amount", a cell with spaces to split
// and a row narrower than the rest.
Dataset cellWriteTable()
{
    // Option values count columns from 1, so "3" is city and "6" is note, while RowIndex and
    // ColumnIndex count from 0. Cases lean on particular cells here: the two spaces in "d  e", the
    // repeated qty 3, the non-numeric x, the empty cities. Changing such a cell can leave a case
    // passing without reaching what it was written for.
    return table({"id", "name", "city", "amount", "qty", "note"},
                 {{"1", "Dr. Ann Marie Lee Jr.", "Lisbon", "2.5", "4", "a b c"},
                  {"2", "Bo Ek", "", "10", "x", ""},
                  {"3", "", "Lisbon", "", "2", "d  e"},
                  {"4", "Mr Carl Dunn", "", "-1", "3", ""},
                  {"5", "Eve", "Bergen", "7", "", "f"},
                  {"6", "Ms. Fay Gill PhD", "Oslo", "0.1", "10", "g h i j"},
                  {"7", "Gus Hall", "Oslo", "400", "3", "k"},
                  {"8", "Ida", "Oslo"}});
}

// Random's option values with a seed, over those given.
ParameterValues seeded(const ParameterValues &values)
{
    // The fixed seed lets separate runs draw the same values, so the Random cases pass false for
    // lastColumnDrawn and have their new column compared exactly.
    return ParameterValues {{"Seed", 11}, {"New_Name", "r"}} + values;
}

// Besides the cells it compares status, result text, warnings and info, so a run that fails has to
// fail the same way in both forms. By default a failed QCOMPARE returns from this helper only, and
// the caller goes on to its next comparison.
void compareRuns(const TransformRun &actual, const TransformRun &expected, bool lastColumnDrawn)
{
    Rows actualRows = rowsOf(actual.dataset);
    Rows expectedRows = rowsOf(expected.dataset);
    // Must come before the loop, which indexes expectedRows with the row numbers of actualRows.
    QCOMPARE(actualRows.size(), expectedRows.size());
    if (lastColumnDrawn) {
        // Drawn anew in each run: the same shape, the other cells equal.
        for (int r = 0; r < actualRows.size(); ++r) {
            // Two drawn texts need equal lengths, not equal contents. The check after it keeps a
            // pair of empty cells from passing as a match.
            QCOMPARE(actualRows[r].last().size(), expectedRows[r].last().size());
            QVERIFY(!actualRows[r].last().isEmpty());
            actualRows[r].removeLast();
            expectedRows[r].removeLast();
        }
    }
    QCOMPARE(actualRows, expectedRows);
    QCOMPARE(actual.dataset.headerList(), expected.dataset.headerList());
    // Only the number of column ids is compared, so two runs may give a new column different ids.
    QCOMPARE(actual.dataset.columnIds().size(), expected.dataset.columnIds().size());
    QCOMPARE(actual.status, expected.status);
    QCOMPARE(actual.resultText, expected.resultText);
    QCOMPARE(actual.warnings, expected.warnings);
    QCOMPARE(actual.info, expected.info);
}

} // namespace

// The transforms that write or add whole columns give the same table from rows of texts as from
// blocks of text, rows picked from blocks included, and the same in one pass as in ranges of rows.
class TestCellWriteTransforms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function and cleanupTestCase once after the
    // last, so all data rows share one registration.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }
    // Qt Test pairs this with the test function through the _data suffix; the two have to be
    // renamed together or the test runs without its rows.
    void blocksAndRowsGiveOneResult_data();
    void blocksAndRowsGiveOneResult();
};

void TestCellWriteTransforms::blocksAndRowsGiveOneResult_data()
{
    // QFETCH asks for these columns by name and type, and each row has to stream its values in
    // this order. Qt Test turns a streamed const char * into a QString, so plain literals fit the
    // first column.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<bool>("lastColumnDrawn");

    const QVariant cityAndNote = chosenColumns({"3", "6"});
    QTest::newRow("Offset down") << "Offset"
                                 << ParameterValues {{"Columns", cityAndNote},
                                                     {"Offset_Amount", 2},
                                                     {"Offset_Direction", "Down"},
                                                     {"New_Value", "x"}}
                                 << false;
    QTest::newRow("Offset up, wrapped") << "Offset"
                                        << ParameterValues {{"Columns", cityAndNote},
                                                            {"Offset_Amount", 3},
                                                            {"Offset_Direction", "Up"},
                                                            {"Wraparound", true}}
                                        << false;
    // Gives 4 x 3 = 12 rows, named like "Fill Down". The chosen columns leave out 4, so for Right
    // and Left they are not all neighbours.
    for (const char *direction : {"Down", "Up", "Right", "Left"}) {
        for (const char *identifier : {"Fill", "Unfill", "Slide"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(identifier, direction)))
                << identifier
                << ParameterValues {{"Columns", chosenColumns({"2", "3", "5", "6"})},
                                    {"Direction", direction}}
                << false;
        }
    }
    // The key is qty, where 3 stands in the rows with id 4 and id 7: the rows sharing a key are
    // not adjacent, and other keys lie between them.
    for (const char *identifier : {"Fill", "Unfill", "Slide"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 within keys").arg(identifier)))
            << identifier
            << ParameterValues {{"Columns", cityAndNote},
                                {"Direction", "Down"},
                                {"For", "Rows with same key value"},
                                {"Key_Column", "5"}}
            << false;
    }
    QTest::newRow("Insert at the start") << "Insert"
                                         << ParameterValues {{"Columns", cityAndNote}, {"Insert", "X-"}, {"With", "Start"}}
                                         << false;
    // Rows with an empty city put nothing in and keep their cells.
    QTest::newRow("Insert variables at the end")
        << "Insert"
        << ParameterValues {{"Columns", chosenColumns({"2", "6"})}, {"Insert", "$(city)"}, {"With", "End"}}
        << false;
    // The inserted text reads name and city, the same columns it is written to, so a run that read
    // already changed cells would differ from one that did not. No header is called none.
    QTest::newRow("Insert variables of the cell itself")
        << "Insert"
        << ParameterValues {{"Columns", chosenColumns({"2", "3"})}, {"Insert", "$(3)/$(name) $(none)"}, {"With", "Start"}}
        << false;
    // The note cells hold different numbers of parts, three in "a b c" and four in "g h i j", so
    // the new columns needed cannot be told from one row.
    QTest::newRow("Split into columns")
        << "Split" << ParameterValues {{"Columns", "6"}, {"Delimiter", " "}, {"Min_New_Cols", 2}} << false;
    // Here the two spaces in "d  e" match as one delimiter, while the single-space delimiter of
    // the case before finds two. "a b c" has more parts than the cap of 2.
    QTest::newRow("Split by regex, capped") << "Split"
                                            << ParameterValues {{"Columns", "6"},
                                                                {"Delimiter_Type", "Regex delimiter"},
                                                                {"Delimiter", "\\s+"},
                                                                {"Max_New_Cols", 2},
                                                                {"Order", "Reverse"}}
                                            << false;
    // A negative length skips characters and * takes the rest: "Bo Ek" gives "Bo", drops the space
    // and gives "Ek".
    QTest::newRow("Split by lengths")
        << "Split" << ParameterValues {{"Columns", "2"}, {"Delimiter_Type", "Lengths"}, {"Lengths", "2,-1,*"}}
        << false;
    // Depends on GivingUpCell, which the test function writes into column 6 before any run. The
    // comparison covers status and warnings as well as cells.
    QTest::newRow("Split, the engine gives up") << "Split"
                                                << ParameterValues {{"Columns", "6"},
                                                                    {"Delimiter_Type", "Regex delimiter"},
                                                                    {"Delimiter", GivingUpPattern}}
                                                << false;
    QTest::newRow("Split into rows") << "Split"
                                     << ParameterValues {{"Columns", "6"},
                                                         {"Delimiter", " "},
                                                         {"Into", "Rows"}}
                                     << false;
    QTest::newRow("Split_Name") << "Split_Name" << ParameterValues {{"Column", "2"}} << false;
    QTest::newRow("Split_Name, two parts")
        << "Split_Name"
        << ParameterValues {{"Column", "2"}, {"Title", false}, {"Middle", false}, {"Suffix", false}} << false;
    // The key city repeats Lisbon and Oslo and is empty in two rows, and the last row is too short
    // to have a qty cell.
    QTest::newRow("Spread") << "Spread"
                            << ParameterValues {{"Key_Column", "3"},
                                                {"Value_Column", "5"},
                                                {"Missing_Value", "m"}}
                            << false;
    QTest::newRow("Spread, the key its own value")
        << "Spread" << ParameterValues {{"Key_Column", "3"}, {"Value_Column", "3"}} << false;
    QTest::newRow("Reshape") << "Reshape" << ParameterValues {{"New_Size", 4}} << false;
    QTest::newRow("Stamp every row") << "Stamp"
                                     << ParameterValues {{"Format", "yyyy!-stamp"},
                                                         {"Position", "Every row"},
                                                         {"New_Name", "s"}}
                                     << false;
    // The one case that passes true: it has no seed, so its texts differ between runs.
    QTest::newRow("UUID") << "UUID" << ParameterValues {{"New_Name", "u"}} << true;
    // qty contains x and an empty cell, so the conversion also meets cells that are not numbers.
    QTest::newRow("Units") << "Units"
                           << ParameterValues {{"Columns", chosenColumns({"4", "5"})},
                                               {"Dimension", "Length"},
                                               {"UnitsFrom3", "Inches"},
                                               {"UnitsTo3", "Centimeters"}}
                           << false;
    QTest::newRow("Substitute") << "Substitute"
                                << ParameterValues {{"Script", "$(city)-$(id) $(nothing)"}, {"New_Name", "s"}}
                                << false;
    QTest::newRow("Random integer") << "Random"
                                    << seeded({{"Type", "Integer"}, {"Minimum_Int", -5}, {"Maximum_Int", 90}})
                                    << false;
    QTest::newRow("Random real") << "Random"
                                 << seeded({{"Type", "Real"}, {"Minimum_Real", -2.0}, {"Maximum_Real", 3.0}})
                                 << false;
    QTest::newRow("Random date") << "Random"
                                 << seeded({{"Type", "Date"},
                                            {"Minimum_Date", QDate(2020, 1, 1)},
                                            {"Maximum_Date", QDate(2021, 6, 30)},
                                            {"Date_Format", "yyyy-MM-dd"}})
                                 << false;
    QTest::newRow("Random text") << "Random" << seeded({{"Type", "Text"}, {"Text_Values", "a,,b,c"}})
                                 << false;
    // With the minimum 9 above the maximum 2, the case fixes no particular outcome, only that each
    // storage form leads to the same one.
    QTest::newRow("Random, bounds out of order")
        << "Random" << seeded({{"Type", "Integer"}, {"Minimum_Int", 9}, {"Maximum_Int", 2}}) << false;
    QTest::newRow("Outliers to threshold, scored")
        << "Outliers" << ParameterValues {{"Column", "4"}, {"Threshold", 1.0}, {"Add_Scores", true}} << false;
    QTest::newRow("Outliers set, non-numeric too") << "Outliers"
                                                   << ParameterValues {{"Column", "5"},
                                                                       {"Threshold", 0.5},
                                                                       {"Action", "Set value"},
                                                                       {"New_Value", "out"},
                                                                       {"Non_Numeric", "Treat as outlier"}}
                                                   << false;
    // No name is a number, so this column offers nothing numeric to score.
    QTest::newRow("Outliers of names, mostly non-numeric")
        << "Outliers" << ParameterValues {{"Column", "2"}, {"Add_Scores", true}} << false;
    QTest::newRow("Outliers, rows removed")
        << "Outliers"
        << ParameterValues {{"Column", "4"}, {"Threshold", 1.0}, {"Action", "Remove outlier rows"}} << false;
    QTest::newRow("Outliers, rows kept") << "Outliers"
                                         << ParameterValues {{"Column", "4"},
                                                             {"Threshold", 1.0},
                                                             {"Action", "Keep outlier rows"},
                                                             {"Add_Scores", true}}
                                         << false;
}

void TestCellWriteTransforms::blocksAndRowsGiveOneResult()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(bool, lastColumnDrawn);

    Dataset input = cellWriteTable();
    // Replaces the "f" in Eve's note. Every case gets this cell, not just the one with
    // GivingUpPattern.
    input.setCell(RowIndex(4), ColumnIndex(5), GivingUpCell);
    const TransformRun rows = runTransform(identifier, values, {input});
    compareRuns(runTransform(identifier, values, {inTextBlocks(input)}), rows, lastColumnDrawn);

    // Rows picked from blocks in another order, against the same order in rows of texts.
    QList<int> reversed;
    // Lists the rows as 7 down to 0, which has to match the order reversedInTextBlocks gives. The
    // short row now comes first, so the first row no longer shows the full width.
    for (int r = input.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    const Dataset picked = reversedInTextBlocks(input);
    const TransformRun reversedRows = runTransform(identifier, values, {keptRows(input, reversed)});
    compareRuns(runTransform(identifier, values, {picked}), reversedRows, lastColumnDrawn);
    // Left out for a drawn column, whose texts would differ from run to run whatever the ranges
    // were.
    if (!lastColumnDrawn)
        runInOnePassAndInRanges(identifier, values, picked, 2, 3);
}

// The class is declared in a .cpp file, so its moc output is included at the end, after the
// declaration it needs.
MORVANE_TEST(TestCellWriteTransforms)
#include "test_cellwritetransforms.moc"
