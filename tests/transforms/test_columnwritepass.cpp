/*
 * Runs transforms on the same cells held in different ways and checks that neither the storage nor
 * the sharing out of rows shows in the result. The run on rows of texts is the reference, the run
 * on text blocks is compared with it, and a further call goes over the blocks in ranges of rows.
 * The _data functions list an identifier, its parameters and whether the output stays in blocks,
 * and Qt Test calls the matching test once per listed row. A small table of edge cases serves many
 * transforms, a table of 3000 rows a few.
 */
#include "core/datasetstorage.h"
#include "fixturetable.h"
#include "ifbranch.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/ifconditions.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Mixed case, empty cells, repeated and distinct texts, numbers, runs of spaces, Base64 of zero
// bytes and a row narrower than the rest. The test adds GivingUpPattern and a cell that the engine
// gives up on with it.
Dataset columnWriteTable()
{
    // The row with id 7 has two cells for five columns and stands after id 8, so the rows are
    // neither all full nor in ascending order. Tests address rows by position from 0: ids 5 and 6
    // are rows 4 and 5, the two that blocksAndRangesGiveOneResult overwrites.
    return table({"id", "city", "note", "amount", "qty"},
                 {{"1", "Lisbon", "first note", "2.5", "4"},
                  {"2", "oslo", "", "10", "x"},
                  {"3", "Lisbon", "aaaa", "", "2"},
                  {"4", "", "Lisbon Lisbon", "-1", "3"},
                  {"5", "Bergen", "n", "7", ""},
                  {"6", "lisbon", "LISBON", "0.1", "10"},
                  {"8", "AAAA", "  two   spaces\there ", "3", "3"},
                  {"7", "Oslo"}});
}

ColumnCondition on(int column, ValueOperator op, const QString &operand)
{
    // The column counts from 0, as in fixtureColumns, so on(3, ...) asks about amount. The operand
    // may hold a variable such as $(amount), which then differs from row to row.
    return ColumnCondition(fixtureColumn(column), op, operand);
}

QVariant ifConditions(const QList<IfBranch> &branches, const QString &elseValue)
{
    // The layout of the stored list is left to ifConditionsToVariant, so these tests don't depend
    // on how branches and the else value are packed.
    IfConditions value;
    value.branches = branches;
    value.elseValue = elseValue;
    return ifConditionsToVariant(value);
}

QVariant replaceTerms(const QList<QVariantList> &terms)
{
    QVariantList list;
    // The QVariant wrapper keeps each term as one nested list. Appending the QVariantList itself
    // would pick the overload that adds its items one by one, and two terms of three entries would
    // become six loose items.
    for (const QVariantList &term : terms)
        list.append(QVariant(term));
    return list;
}

// Many rows of a few cities and a note of a few texts, save a stretch of distinct notes, and a long
// cell in one row: ranges of rows that keep a few texts, one that keeps its cells as written and
// one that meets a long cell.
Dataset manyRowsTable()
{
    static const QStringList cities = {"Lisbon", "oslo", "", "Bergen"};
    Rows rows;
    for (int r = 0; r < 3000; ++r) {
        // With ranges of 256 rows, rows 1024 to 1279 fill one range with distinct notes. The range
        // from 1280 to 1535 is mixed: 120 distinct notes, then 136 that repeat n0 to n4.
        const QString note
            = r >= 1024 && r < 1400 ? QStringLiteral("note %1").arg(r) : QStringLiteral("n%1").arg(r % 5);
        rows.append({QString::number(r), cities.at(r % cities.size()), note});
    }
    // This row held "Lisbon" and "n0". Its note grows to 1107 characters inside the range from
    // 2048 to 2303, and the word at its end gives Replace_Multi something to find behind the long
    // run.
    rows[2100][2] = QString(1100, QLatin1Char('l')) + QStringLiteral(" Lisbon");
    return table({"id", "city", "note"}, rows);
}

} // namespace

// The transforms that write whole columns give the same table from rows of texts and from blocks of
// text, and the same in one pass and in ranges of rows on threads.
class TestColumnWritePass : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test function and cleanupTestCase once after the
    // last, so all data rows of both tests share one registration.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }
    void blocksAndRangesGiveOneResult_data();
    void blocksAndRangesGiveOneResult();
    void manyRowsInRanges_data();
    void manyRowsInRanges();
};

void TestColumnWritePass::blocksAndRangesGiveOneResult_data()
{
    // Each row below must stream its values in the order and with the types of these columns, and
    // the test reads them back by the same names with QFETCH. A changed name or type here has to
    // be changed there too.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<bool>("keepsBlocks");
    const QVariant textColumns = fixtureColumns({1, 2});
    QTest::newRow("Case") << "Case" << ParameterValues {{"Columns", textColumns}, {"Case", "Upper case"}}
                          << true;
    // The id column holds digits alone, which have no upper case, so this covers a run whose
    // output equals its input.
    QTest::newRow("Case, nothing changes")
        << "Case" << ParameterValues {{"Columns", fixtureColumns({0})}, {"Case", "Upper case"}} << true;
    // "oslo" and "aaaa" have exactly 4 characters, so they are the cells with nothing left, next
    // to longer ones such as "Lisbon" that keep a part.
    QTest::newRow("Chop to empty") << "Chop"
                                   << ParameterValues {{"Columns", textColumns},
                                                       {"Length", 4},
                                                       {"From", "End"}}
                                   << true;
    // 1500 is more than even the 1107 characters of the long note that the test puts into row 5,
    // so that cell is padded as well.
    QTest::newRow("Pad to long cells")
        << "Pad" << ParameterValues {{"Columns", textColumns}, {"Length", 1500}, {"Pad_With", "-"}} << true;
    // "Lisbon" needs two more characters to reach 8, while the long note is past that length
    // already: one column mixes cells that change with one that has no room to fill.
    QTest::newRow("Pad") << "Pad"
                         << ParameterValues {{"Columns", textColumns}, {"Length", 8}, {"Pad_With", "*"}}
                         << true;
    // The rows with ids 1 and 3 both hold "Lisbon" but must become different texts, as the
    // inserted part comes from the row. A result worked out for one cell can't be reused for an
    // equal cell elsewhere.
    QTest::newRow("Insert with a column variable")
        << "Insert" << ParameterValues {{"Columns", textColumns}, {"Insert", "$(id)-"}} << true;
    QTest::newRow("Extract by regular expression")
        << "Extract" << ParameterValues {{"Columns", textColumns}, {"Using", "Regex"}, {"Matching", "[a-z]+"}}
        << true;
    QTest::newRow("Extract, the engine gives up")
        << "Extract"
        << ParameterValues {{"Columns", textColumns}, {"Using", "Regex"}, {"Matching", GivingUpPattern}}
        << true;
    QTest::newRow("Replace_Multi, text and regular expression")
        << "Replace_Multi"
        << ParameterValues {{"Columns", textColumns},
                            {"Replace", replaceTerms({{0, "Lisbon", "LIS"}, {2, "^o", "0"}, {3, "", "-"}})}}
        << true;
    QTest::newRow("Replace_Multi, the engine gives up")
        << "Replace_Multi"
        << ParameterValues {{"Columns", textColumns}, {"Replace", replaceTerms({{2, GivingUpPattern, "x"}})}}
        << true;
    // A column given as plain text is a position counted from 1, so "3" is note. fixtureColumns
    // counts from 0, where note is 2; mixing the two picks the neighbouring column.
    QTest::newRow("Split_Name") << "Split_Name" << ParameterValues {{"Column", "3"}} << true;
    // The terms stand one to a line. The city column has each of them in two spellings, Lisbon and
    // lisbon, oslo and Oslo.
    QTest::newRow("Cluster, manual") << "Cluster"
                                     << ParameterValues {{"Column", "2"}, {"Terms", "Lisbon\nOslo"}} << true;
    QTest::newRow("New_Col") << "New_Col" << ParameterValues {{"New_Name", "n"}, {"New_Value", "same"}}
                             << true;
    // Amount times qty. Only the rows with ids 1, 4, 6 and 8 have a number in both; the others
    // bring "x", an empty cell or cells that the narrow row lacks.
    QTest::newRow("Calculate") << "Calculate"
                               << ParameterValues {{"Operation", "* Multiply"},
                                                   {"Column1", "4"},
                                                   {"Column2", "5"}}
                               << true;
    QTest::newRow("Concat") << "Concat" << ParameterValues {{"Columns", textColumns}} << true;
    // The row with id 2 has an empty note between its city and amount, so leaving empty cells out
    // must also leave out their delimiter: "oslo; 10", not "oslo; ; 10".
    QTest::newRow("Concat, empty cells left out") << "Concat"
                                                  << ParameterValues {{"Columns", fixtureColumns({1, 2, 3})},
                                                                      {"Delimiter", "; "},
                                                                      {"Keep_Empty", false}}
                                                  << true;
    QTest::newRow("Whitespace") << "Whitespace" << ParameterValues {{"Columns", textColumns}} << true;
    // Four letters A stand for 24 zero bits in Base64, so the city "AAAA" decodes to three zero
    // bytes. Most other cells are no proper Base64 of a text.
    QTest::newRow("Decode from Base64, a zero byte listed")
        << "Decode" << ParameterValues {{"Columns", textColumns}, {"Decode", "From Base64 encoding"}} << true;
    QTest::newRow("Decode to URL encoding")
        << "Decode" << ParameterValues {{"Columns", textColumns}, {"Decode", "To URL encoding"}} << true;
    QTest::newRow("Compare_Cols") << "Compare_Cols"
                                  << ParameterValues {{"Column1", "2"},
                                                      {"Column2", "3"},
                                                      {"Comparison", ">   Greater than"}}
                                  << true;
    // The pattern comes from the city column and is tried on the note. That is why the test writes
    // GivingUpPattern and GivingUpCell into the same row; in different rows they would not meet
    // here.
    QTest::newRow("Compare_Cols, the engine gives up")
        << "Compare_Cols"
        << ParameterValues {{"Column1", "3"}, {"Column2", "2"}, {"Comparison", "rx  Matches regex"}} << true;
    // The first branch that holds gives the value. Id 1 is in Lisbon and gets "first note!". Id 8
    // fails the first branch and then the second, since its qty 3 is not less than its amount 3,
    // and gets "none".
    QTest::newRow("If with a column variable")
        << "If"
        << ParameterValues {{"If",
                             ifConditions({branch({on(1, ValueOperator::Contains, "isbon")}, "$(note)!"),
                                           branch({on(3, ValueOperator::GreaterThan, "1"),
                                                   on(4, ValueOperator::LessThan, "$(amount)")},
                                                  "more")},
                                          "none")}}
        << true;
    QTest::newRow("If, the engine gives up")
        << "If"
        << ParameterValues {{"If",
                             ifConditions(
                                 {branch({on(2, ValueOperator::MatchesRegex, GivingUpPattern)}, "a")},
                                 QString())}}
        << true;
    QTest::newRow("Row_Num") << "Row_Num" << ParameterValues {} << true;
    QTest::newRow("Hash") << "Hash" << ParameterValues {{"Columns", textColumns}, {"Hashing", "MD5"}} << true;
    QTest::newRow("Remove") << "Remove" << ParameterValues {{"Columns", fixtureColumns({0, 2, 4})}} << true;
    QTest::newRow("Copy") << "Copy" << ParameterValues {{"Columns", fixtureColumns({1, 3})}, {"Copies", 2}}
                          << true;
    QTest::newRow("Hash, HMAC") << "Hash"
                                << ParameterValues {{"Columns", textColumns},
                                                    {"Hashing", "HMAC-MD5"},
                                                    {"Secret", "key"}}
                                << true;
    // The qty column has "x" in the row with id 2, the cell that the Non_Numeric choice decides
    // about.
    QTest::newRow("Num_Base") << "Num_Base"
                              << ParameterValues {{"Columns", fixtureColumns({0, 4})},
                                                  {"From", 10},
                                                  {"To", 16},
                                                  {"Non_Numeric", "Change to empty"}}
                              << true;
    QTest::newRow("Num_Format") << "Num_Format"
                                << ParameterValues {{"Columns", fixtureColumns({3, 4})}, {"Precision", 2}}
                                << true;
    // City is included so that a column made of texts goes through the "Leave" choice, beside id,
    // which holds whole numbers throughout.
    QTest::newRow("Num_Base, guessed, non-integers left")
        << "Num_Base"
        << ParameterValues {{"Columns", fixtureColumns({0, 1, 4})},
                            {"From", 1},
                            {"To", 2},
                            {"Non_Numeric", "Leave"}}
        << true;
    QTest::newRow("Num_Format, non-numbers left")
        << "Num_Format"
        << ParameterValues {{"Columns", fixtureColumns({1, 3, 4})}, {"Format", "e"}, {"Non_Numeric", "Leave"}}
        << true;
    QTest::newRow("Scale") << "Scale" << ParameterValues {{"Columns", fixtureColumns({3, 4})}} << true;
    // A row of one number spans nothing: divided by 0.
    QTest::newRow("Scale each row by minimum and maximum")
        << "Scale"
        << ParameterValues {{"Columns", fixtureColumns({3, 4})},
                            {"By", "Minimum & Maximum"},
                            {"Of", "Each row"}}
        << true;
    // An interval of 4 is wider than the ranges of two rows used at the end of the test, so a
    // window can't be filled from the rows of one range.
    QTest::newRow("Moving median") << "Moving"
                                   << ParameterValues {{"Column", fixtureColumn(3).toVariant()},
                                                       {"Calculation", "Median"},
                                                       {"Interval", 4},
                                                       {"Incomplete", "Calculate from available"}}
                                   << true;
    QTest::newRow("Moving average, set empty") << "Moving"
                                               << ParameterValues {{"Column", fixtureColumn(4).toVariant()},
                                                                   {"Calculation", "Average"},
                                                                   {"Interval", 3},
                                                                   {"Offset", 1}}
                                               << true;
    // With "d" the ids read as days, so 1 is written as "01", while a city such as "Lisbon" is no
    // date and becomes "?".
    QTest::newRow("Date_Format, texts that are no dates")
        << "Date_Format"
        << ParameterValues {{"Columns", fixtureColumns({0, 1, 2})},
                            {"Input", "d"},
                            {"Output", "dd"},
                            {"Non_Date", "Change to user defined"},
                            {"User_Defined", "?"}}
        << true;
    // The product is taken before the texts are joined, so the first row gives "Lisbon-5".
    QTest::newRow("Javascript") << "Javascript"
                                << ParameterValues {{"Script", "return $(city) + '-' + $(amount) * 2;"}}
                                << true;
    QTest::newRow("Javascript, a row in error")
        << "Javascript" << ParameterValues {{"Script", "if ($(id) == 5) throw 'five'; return $(note);"}}
        << true;
    // The two rows of "Lisbon", ids 1 and 3, fall into different ranges of two rows, so the total
    // of a city has to be gathered across ranges.
    QTest::newRow("Total by city") << "Total" << ParameterValues {{"Column", "4"}, {"By", "2"}} << true;
    // The fill value depends on the whole column: amount has the numbers -1, 0.1, 2.5, 3, 7 and
    // 10, with a median of 2.75, and no range of two rows can find that alone.
    QTest::newRow("Impute") << "Impute"
                            << ParameterValues {{"Columns", fixtureColumns({3, 4})}, {"Using", "Median"}}
                            << true;
    QTest::newRow("Impute average") << "Impute"
                                    << ParameterValues {{"Columns", fixtureColumns({3, 4})},
                                                        {"Using", "Average"}}
                                    << true;
}

void TestColumnWritePass::blocksAndRangesGiveOneResult()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(bool, keepsBlocks);

    Dataset input = columnWriteTable();
    // Set here rather than in columnWriteTable. Both land in the row with id 5, in note and city,
    // and must be in place before the table is turned into blocks, or the two runs would start
    // from different cells.
    input.setCell(RowIndex(4), ColumnIndex(2), GivingUpCell);
    input.setCell(RowIndex(4), ColumnIndex(1), GivingUpPattern);
    // A long cell among short ones: its range keeps texts of their own rather than a block.
    input.setCell(RowIndex(5), ColumnIndex(2), QString(1100, QLatin1Char('l')) + QStringLiteral(" Lisbon"));
    // This run is the reference. Both runs take their cells from the same input, so a difference
    // below can come only from the way the texts are held.
    const TransformRun rows = runTransform(identifier, values, {input});
    const TransformRun blocks = runTransform(identifier, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(rows.dataset));
    QCOMPARE(blocks.dataset.headerList(), rows.dataset.headerList());
    QCOMPARE(blocks.dataset.columnIds().size(), rows.dataset.columnIds().size());
    QCOMPARE(blocks.resultText, rows.resultText);
    QCOMPARE(blocks.warnings, rows.warnings);
    QCOMPARE(blocks.info, rows.info);
    // The output's storage is looked at only if both runs ended with the same status and left
    // cells behind, since an empty table has no blocks to hold.
    if (keepsBlocks && rows.status == blocks.status && !blocks.dataset.isEmpty())
        QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset));
    // Shared out in ranges of two rows, the same as one pass.
    runInOnePassAndInRanges(identifier, values, reversedInTextBlocks(input), 2, 3);
}

void TestColumnWritePass::manyRowsInRanges_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<bool>("keepsBlocks");
    const QVariant textColumns = fixtureColumns({1, 2});
    QTest::newRow("Case") << "Case" << ParameterValues {{"Columns", textColumns}, {"Case", "Upper case"}}
                          << true;
    QTest::newRow("Replace_Multi") << "Replace_Multi"
                                   << ParameterValues {{"Columns", textColumns},
                                                       {"Replace", replaceTerms({{0, "Lisbon", "LIS"}})}}
                                   << true;
    // 3000 cells of 1500 characters are 4.5 million in a column and still end up in blocks; at
    // 6000 characters, in the next row, they are 18 million and do not.
    QTest::newRow("Pad to long cells")
        << "Pad" << ParameterValues {{"Columns", textColumns}, {"Length", 1500}, {"Pad_With", "-"}} << true;
    // Too long a column for a block: written into rows of texts, straight from the ranges' texts.
    QTest::newRow("Pad every cell past a block's length")
        << "Pad" << ParameterValues {{"Columns", textColumns}, {"Length", 6000}, {"Pad_With", "-"}} << false;
    // One text for all 3000 rows, the extreme case of repetition within a range.
    QTest::newRow("New_Col") << "New_Col" << ParameterValues {{"New_Name", "n"}, {"New_Value", "same"}}
                             << true;
    QTest::newRow("Row_Num") << "Row_Num" << ParameterValues {} << true;
    QTest::newRow("Split_Name") << "Split_Name" << ParameterValues {{"Column", "3"}} << true;
    QTest::newRow("Cluster, manual") << "Cluster"
                                     << ParameterValues {{"Column", "2"}, {"Terms", "Lisbon\nBergen"}}
                                     << true;
}

// Ranges large enough to keep their repeated texts give the table of one pass and of rows of texts,
// with the rows in their first order and picked in another.
void TestColumnWritePass::manyRowsInRanges()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(bool, keepsBlocks);

    const Dataset input = manyRowsTable();
    // Serves as the expected table for the first order of rows; reversedRows below does the same
    // for the other order.
    const TransformRun rows = runTransform(identifier, values, {input});
    const TransformRun blocks = runInOnePassAndInRanges(identifier, values, inTextBlocks(input), 256, 3);
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(rows.dataset));
    // Compared in both directions, unlike in the test on the small table: a row marked false fails
    // if its output does keep blocks.
    QCOMPARE(DatasetStorage::holdsTextBlocks(blocks.dataset), keepsBlocks);
    // Lists the row numbers from 2999 down to 0, so that keptRows yields rows of texts in the
    // order that reversedInTextBlocks gives the block input.
    QList<int> reversed;
    for (int r = input.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    const TransformRun reversedRows = runTransform(identifier, values, {keptRows(input, reversed)});
    const TransformRun picked
        = runInOnePassAndInRanges(identifier, values, reversedInTextBlocks(input), 256, 3);
    QCOMPARE(rowsOf(picked.dataset), rowsOf(reversedRows.dataset));
}

// The class has Q_OBJECT in a source file, so its moc output is included below; without it the
// slots would have no meta-object code to run them.
MORVANE_TEST(TestColumnWritePass)
#include "test_columnwritepass.moc"
