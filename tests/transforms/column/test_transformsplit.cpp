/*
 * Checks the Split transform, which cuts the cells of one column by a text delimiter, a regular
 * expression or a list of lengths, and puts the parts into new columns or new rows. The first
 * tests look at the parameters and at the lengths parser on their own; the others go through
 * runTransform() and compare cells, header, ids and messages. Several repeat a run with the input
 * held as blocks of text, as picked rows or handled in ranges on threads, since the result must
 * not depend on that.
 */
#include "transforms/column/transformsplit.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transformvalues.h"

#include <QtTest>

#include <algorithm>

namespace {

const QString Split = QStringLiteral("Split");

using namespace TransformFixture;

// Splits the first column unless told otherwise. The extra entries are added after these two, and
// the tests with a long cell count on their later Columns of 2 taking over from the 1 given here.
ParameterValues byText(const QString &delimiter, const ParameterValues &more = {})
{
    return ParameterValues {{"Columns", "1"}, {"Delimiter", delimiter}} + more;
}

QString padded(int rows, int minimum)
{
    // All values go into one arg() call, which fills both %3 markers. For example, padded(1, 3)
    // starts with "1 row split into less than 'Min. values'=3" and ends with "padded to 3
    // value(s).".
    return QStringLiteral("%1 %2 split into less than 'Min. values'=%3 value(s), so padded to %3 value(s).")
        .arg(QString::number(rows), rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
             QString::number(minimum));
}

QString truncated(int rows, int cap)
{
    return QStringLiteral(
               "%1 %2 split into more than 'Max. values'=%3 value(s), so truncated to %3 value(s).")
        .arg(QString::number(rows), rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
             QString::number(cap));
}

} // namespace

class TestTransformSplit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void enablement_data();
    void enablement();
    void lengths_data();
    void lengths();
    void intoColumns_data();
    void intoColumns();
    void intoRows_data();
    void intoRows();
    void intoRowsOfOneLongCell_data();
    void intoRowsOfOneLongCell();
    void intoRowsInRangesAsOnePass_data();
    void intoRowsInRangesAsOnePass();
    void intoColumnsOfOneLongCell_data();
    void intoColumnsOfOneLongCell();
    void intoColumnsWideAsTall_data();
    void intoColumnsWideAsTall();
    void nothingToSplit_data();
    void nothingToSplit();
};

void TestTransformSplit::initTestCase()
{
    registerTestTransforms();
}

void TestTransformSplit::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSplit::parameters()
{
    FakeNode input(QStringList {"a"}, 1);
    TransformSplit transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    QVariantList values;
    for (const Parameter *parameter : transform.parameters())
        values.append(parameter->value());
    QCOMPARE(names,
             (QStringList {"Columns", "Delimiter_Type", "Delimiter", "Lengths", "Into", "Order", "Keep_Empty",
                           "Min_New_Cols", "Max_New_Cols"}));
    QCOMPARE(labels,
             (QStringList {"Column", "Using", "Delimiter", "Lengths", "Into", "Ordering", "keep empty",
                           "Min. values", "Max. values"}));
    // The first value belongs to the column choice and is skipped, as it is read through
    // columnIndexValue() below. The rest are the defaults, in the order of the names above; the
    // cap of 100 is why the tests with long cells raise it.
    QCOMPARE(values.mid(1),
             (QVariantList {"Text delimiter", QString(), "2,1,*", "Columns", "Current", false, 0, 100}));
    QCOMPARE(transform.parameter("Columns")->columnIndexValue(), 1);
    QCOMPARE(transform.parameter("Max_New_Cols")->maximumInt(), 999999999);
    QCOMPARE(transform.parameter("Delimiter_Type")->choices().toStringList(),
             (QStringList {"Text delimiter", "Regex delimiter", "Lengths"}));
    QCOMPARE(transform.parameter("Order")->choices().toStringList(),
             (QStringList {"Current", "Alphabetic", "Reverse"}));
    // The examples of the lengths tip hold.
    const QString tip = transform.parameter("Lengths")->toolTip();
    QVERIFY(tip.contains(QStringLiteral("'3,5,4' splits 'abcdefghijkl' into 'abc', 'defgh' and 'ijkl'")));
    QCOMPARE(
        TransformSplit::splitByLengths("abcdefghijkl", TransformSplit::LengthsSpec::parse("3,5,4", nullptr)),
        (QStringList {"abc", "defgh", "ijkl"}));
    QVERIFY(tip.contains(QStringLiteral("'*,2,3' splits 'abcdefghij' into 'abcde', 'fgh' and 'ij'")));
    QVERIFY(tip.contains(QStringLiteral("'-3,5,-4,*' splits 'abcdefghijklmn' into 'defgh' and 'mn'")));
    // A minus sign skips characters: 3 are skipped (abc), 5 kept (defgh), 4 skipped (ijkl), and
    // the star takes the 2 that are left (mn). Passing nullptr asks for no error text.
    QCOMPARE(TransformSplit::splitByLengths("abcdefghijklmn",
                                            TransformSplit::LengthsSpec::parse("-3,5,-4,*", nullptr)),
             (QStringList {"defgh", "mn"}));
}

void TestTransformSplit::enablement_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("delimiters");

    QTest::newRow("text") << "Text delimiter" << true;
    QTest::newRow("regex") << "Regex delimiter" << true;
    QTest::newRow("lengths") << "Lengths" << false;
}

void TestTransformSplit::enablement()
{
    QFETCH(QString, type);
    QFETCH(bool, delimiters);

    TransformSplit transform;
    // Before the parameters are defined there is nothing to enable, so the list must be empty.
    QVERIFY(transform.parameterEnabledStates().isEmpty());
    transform.defineParameters({}, false);
    transform.parameter("Delimiter_Type")->setValue(type);
    // The lists are compared in order, so Lengths has to come last. The padding and cap settings
    // go with the delimiters because a split by lengths does not use them.
    QCOMPARE(transform.parameterEnabledStates(),
             (QList<QPair<QString, bool>> {{"Delimiter", delimiters},
                                           {"Keep_Empty", delimiters},
                                           {"Min_New_Cols", delimiters},
                                           {"Max_New_Cols", delimiters},
                                           {"Lengths", !delimiters}}));
}

void TestTransformSplit::lengths_data()
{
    QTest::addColumn<QString>("lengths");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("error");

    QTest::newRow("lengths from the start") << "3,5,4"
                                            << "abcdefghijkl" << QStringList {"abc", "defgh", "ijkl"} << "";
    // The lengths add up to 12 of the 14 characters, and without a star the last two are lost with
    // no error.
    QTest::newRow("the rest dropped") << "3,5,4"
                                      << "abcdefghijklmn" << QStringList {"abc", "defgh", "ijkl"} << "";
    QTest::newRow("skips and the rest") << "-3,5,-4,*"
                                        << "abcdefghijklmnop" << QStringList {"defgh", "mnop"} << "";
    QTest::newRow("only the last three") << "-*,3"
                                         << "abcdefgh" << QStringList {"fgh"} << "";
    // The star covers what the other items leave, 8 - 2 - 2 = 4 characters, and its minus sign
    // drops them.
    QTest::newRow("first and last two") << "2,-*,2"
                                        << "abcdefgh" << QStringList {"ab", "gh"} << "";
    QTest::newRow("rest first") << "*,2,3"
                                << "abcdefghij" << QStringList {"abcde", "fgh", "ij"} << "";
    QTest::newRow("longer than the value") << "5"
                                           << "ab" << QStringList {"ab"} << "";
    // An item that finds no characters left still yields a part, an empty one, so the number of
    // parts does not shrink with the value.
    QTest::newRow("nothing left") << "2,2"
                                  << "ab" << QStringList {"ab", ""} << "";
    QTest::newRow("spaces around items") << " 1 , * "
                                         << "abc" << QStringList {"a", "bc"} << "";
    // A bad item is reported and passed over, while the good ones still apply: 3 gives abc.
    QTest::newRow("bad token") << "3,x"
                               << "abcdef" << QStringList {"abc"}
                               << "Badly formed 'Lengths' string: unexpected token 'x'";
    // Only the first star counts. It takes the whole value, and the second adds no part.
    QTest::newRow("two stars") << "*,*"
                               << "abc" << QStringList {"abc"}
                               << "Badly formed 'Lengths' string: Only 1 '*' or '-*' allowed";
    // Both bad items are gathered into one message, separated by a comma, and the remaining 2 is
    // still used.
    QTest::newRow("zero and an empty item")
        << "0,, 2"
        << "abc" << QStringList {"ab"}
        << "Badly formed 'Lengths' string: unexpected token '0', unexpected token ''";
    // Spaces are ignored when an item is read but kept when it is quoted as an error.
    QTest::newRow("token kept as written")
        << " y ,1"
        << "abc" << QStringList {"a"} << "Badly formed 'Lengths' string: unexpected token ' y '";
}

void TestTransformSplit::lengths()
{
    QFETCH(QString, lengths);
    QFETCH(QString, value);
    QFETCH(QStringList, parts);
    QFETCH(QString, error);

    // Starting from a text that no case expects shows that parse() also writes the error when all
    // is well, clearing it to an empty string.
    QString found = QStringLiteral("unset");
    const TransformSplit::LengthsSpec spec = TransformSplit::LengthsSpec::parse(lengths, &found);
    QCOMPARE(found, error);
    QCOMPARE(TransformSplit::splitByLengths(value, spec), parts);
}

void TestTransformSplit::intoColumns_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expectedRows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const QStringList tags {"Tags", "N"};
    // The row with the most parts sets the number of new columns. The shorter row is filled up
    // with empty text and causes no warning, because the default minimum is 0.
    QTest::newRow("empty parts skipped")
        << tags << Rows {{"a,,b", "1"}, {"c", "2"}} << byText(",")
        << QStringList {"Tags", "N", "Tags1", "Tags2"} << Rows {{"a,,b", "1", "a", "b"}, {"c", "2", "c", ""}}
        << QStringList {} << "2 cols added";
    QTest::newRow("empty parts kept")
        << tags << Rows {{"a,,b", "1"}} << byText(",", {{"Keep_Empty", true}})
        << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"} << Rows {{"a,,b", "1", "a", "", "b"}}
        << QStringList {} << "3 cols added";
    QTest::newRow("spaces are not empty")
        << tags << Rows {{"a, ,b", "1"}} << byText(",")
        << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"} << Rows {{"a, ,b", "1", "a", " ", "b"}}
        << QStringList {} << "3 cols added";
    // Three parts are wanted, and only the first row falls short, so the warning counts one row.
    QTest::newRow("padded to the minimum")
        << tags << Rows {{"a,b", "1"}, {"a,b,c", "2"}} << byText(",", {{"Min_New_Cols", 3}})
        << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"}
        << Rows {{"a,b", "1", "a", "b", ""}, {"a,b,c", "2", "a", "b", "c"}} << QStringList {padded(1, 3)}
        << "3 cols added";
    QTest::newRow("truncated to the cap")
        << tags << Rows {{"a,b,c", "1"}, {"d,e,f", "2"}} << byText(",", {{"Max_New_Cols", 2}})
        << QStringList {"Tags", "N", "Tags1", "Tags2"}
        << Rows {{"a,b,c", "1", "a", "b"}, {"d,e,f", "2", "d", "e"}} << QStringList {truncated(2, 2)}
        << "2 cols added";
    // The minimum wins over a smaller cap: the effective cap becomes 2, so a and b are kept and
    // the second warning names 2, not 1.
    QTest::newRow("cap below the minimum")
        << tags << Rows {{"a,b,c", "1"}} << byText(",", {{"Min_New_Cols", 2}, {"Max_New_Cols", 1}})
        << QStringList {"Tags", "N", "Tags1", "Tags2"} << Rows {{"a,b,c", "1", "a", "b"}}
        << QStringList {"'Max. values' is less than 'Min. values'.", truncated(1, 2)} << "2 cols added";
    // Every part is cut off, so no column is added and the input columns pass through, but the row
    // still counts as truncated.
    QTest::newRow("cap of 0") << tags << Rows {{"a,b", "1"}} << byText(",", {{"Max_New_Cols", 0}}) << tags
                              << Rows {{"a,b", "1"}} << QStringList {truncated(1, 0)} << "No changes";
    // Padding comes before sorting. The parts b, a and one empty text are sorted together, which
    // puts the empty one first.
    QTest::newRow("sorted after padding")
        << tags << Rows {{"b,a", "1"}} << byText(",", {{"Min_New_Cols", 3}, {"Order", "Alphabetic"}})
        << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"} << Rows {{"b,a", "1", "", "a", "b"}}
        << QStringList {padded(1, 3)} << "3 cols added";
    // Capital letters have lower code units than small ones, so B sorts before a whatever the
    // language settings.
    QTest::newRow("sorted by code units")
        << tags << Rows {{"a,B", "1"}} << byText(",", {{"Order", "Alphabetic"}})
        << QStringList {"Tags", "N", "Tags1", "Tags2"} << Rows {{"a,B", "1", "B", "a"}} << QStringList {}
        << "2 cols added";
    QTest::newRow("reversed") << tags << Rows {{"a;b;c", "1"}} << byText(";", {{"Order", "Reverse"}})
                              << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"}
                              << Rows {{"a;b;c", "1", "c", "b", "a"}} << QStringList {} << "3 cols added";
    QTest::newRow("regex delimiter") << tags << Rows {{"a ; b;c", "1"}}
                                     << byText("\\s*;\\s*", {{"Delimiter_Type", "Regex delimiter"}})
                                     << QStringList {"Tags", "N", "Tags1", "Tags2", "Tags3"}
                                     << Rows {{"a ; b;c", "1", "a", "b", "c"}} << QStringList {}
                                     << "3 cols added";
    // The minimum of 3 has no effect with lengths: the one good item gives one column and no
    // padding warning. The empty second cell gives an empty part.
    QTest::newRow("lengths are never padded")
        << tags << Rows {{"abcdef", "1"}, {"", "2"}}
        << ParameterValues {{"Columns", "1"},
                            {"Delimiter_Type", "Lengths"},
                            {"Lengths", "2,x"},
                            {"Min_New_Cols", 3}}
        << QStringList {"Tags", "N", "Tags1"} << Rows {{"abcdef", "1", "ab"}, {"", "2", ""}}
        << QStringList {"Badly formed 'Lengths' string: unexpected token 'x'"} << "1 col added";
    // New names are the split column's name plus a running number. With an empty name only the
    // number is left, and it counts the parts, not the column positions.
    QTest::newRow("empty header entry")
        << QStringList {"", "N"} << Rows {{"a b", "1"}} << byText(" ") << QStringList {"", "N", "1", "2"}
        << Rows {{"a b", "1", "a", "b"}} << QStringList {} << "2 cols added";
    QTest::newRow("no header") << QStringList {} << Rows {{"a b", "1"}} << byText(" ") << QStringList {}
                               << Rows {{"a b", "1", "a", "b"}} << QStringList {} << "2 cols added";
    // A column name that looks like a place marker must reach the new names as written, without
    // the part number being filled into it.
    QTest::newRow("markers in the header")
        << QStringList {"%2x", "N"} << Rows {{"a b", "1"}} << byText(" ")
        << QStringList {"%2x", "N", "%2x1", "%2x2"} << Rows {{"a b", "1", "a", "b"}} << QStringList {}
        << "2 cols added";
}

void TestTransformSplit::intoColumns()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expectedRows);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(Split, values, {input});
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    // The columns that were there before keep their ids; only the added ones get new ids.
    QCOMPARE(run.dataset.columnIds().mid(0, input.columnCount()), input.columnIds());
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    QCOMPARE(run.resultText, resultText);
}

void TestTransformSplit::intoRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Rows>("expectedRows");
    QTest::addColumn<QStringList>("warnings");

    const ParameterValues intoRows {{"Into", "Rows"}};
    QTest::newRow("one row per part") << Rows {{"a,b", "1"}, {"c", "2"}} << byText(",", intoRows)
                                      << Rows {{"a", "1"}, {"b", "1"}, {"c", "2"}} << QStringList {};
    // With empty parts skipped and no minimum, an empty cell has no parts, so its whole row
    // disappears along with the value in N.
    QTest::newRow("an empty cell gives no row")
        << Rows {{"", "1"}, {"c", "2"}} << byText(",", intoRows) << Rows {{"c", "2"}} << QStringList {};
    // Both rows had parts to lose, so both are counted, and the result keeps its columns but has
    // no rows.
    QTest::newRow("a cap of 0 drops every row")
        << Rows {{"a,b", "1"}, {"c", "2"}} << byText(",", intoRows + ParameterValues {{"Max_New_Cols", 0}})
        << Rows {} << QStringList {truncated(2, 0)};
    QTest::newRow("padded rows") << Rows {{"a", "1"}}
                                 << byText(",", intoRows + ParameterValues {{"Min_New_Cols", 2}})
                                 << Rows {{"a", "1"}, {"", "1"}} << QStringList {padded(1, 2)};
    QTest::newRow("reversed by lengths") << Rows {{"abcd", "1"}}
                                         << ParameterValues {{"Columns", "1"},
                                                             {"Delimiter_Type", "Lengths"},
                                                             {"Lengths", "1,*"},
                                                             {"Order", "Reverse"},
                                                             {"Into", "Rows"}}
                                         << Rows {{"bcd", "1"}, {"a", "1"}} << QStringList {};
    // The trailing empty part is skipped first, leaving x and y. Padding then adds an empty part
    // at the end, and reversing moves it to the front.
    QTest::newRow("padded, then reversed, at two characters")
        << Rows {{"x::y::", "1"}}
        << byText("::", intoRows + ParameterValues {{"Order", "Reverse"}, {"Min_New_Cols", 3}})
        << Rows {{"", "1"}, {"y", "1"}, {"x", "1"}} << QStringList {padded(1, 3)};
    // The search goes on after the end of a match: aa is found at the start of aaa, which leaves
    // an empty part and a, and the overlapping match one place later is not used.
    QTest::newRow("a delimiter met again inside itself")
        << Rows {{"aaa", "1"}} << byText("aa", intoRows + ParameterValues {{"Keep_Empty", true}})
        << Rows {{"", "1"}, {"a", "1"}} << QStringList {};
    // One part is 1104 characters long, and the astral characters each take two code units in a
    // QString, so a cut at a wrong offset would show.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    QTest::newRow("awkward cells, empty parts kept")
        << Rows {{astral + "," + longCell + ",", "é"}, {"東京", ""}, {",", astral}}
        << byText(",", intoRows + ParameterValues {{"Keep_Empty", true}})
        << Rows {{astral, "é"}, {longCell, "é"}, {"", "é"}, {"東京", ""}, {"", astral}, {"", astral}}
        << QStringList {};
}

void TestTransformSplit::intoRows()
{
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(Rows, expectedRows);
    QFETCH(QStringList, warnings);

    const TransformRun run = runTransform(Split, values, {table({"Tags", "N"}, rows)});
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headerList(), (QStringList {"Tags", "N"}));
    // Unlike a split into columns, a split into rows gives both columns ids that belong to this
    // node, numbered from 1.
    QCOMPARE(run.dataset.columnIds(), (QList<ColumnId> {ColumnId(run.nodeId, 1), ColumnId(run.nodeId, 2)}));
    QCOMPARE(run.warnings, warnings);
    // The text speaks of columns only, so it stays the same even when rows are added or dropped.
    QCOMPARE(run.resultText, QStringLiteral("No changes"));

    // The same from blocks of text, and from rows picked from blocks in another order.
    const TransformRun blocks = runTransform(Split, values, {inTextBlocks(table({"Tags", "N"}, rows))});
    QCOMPARE(rowsOf(blocks.dataset), expectedRows);
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.warnings, warnings);
    // The expected rows cannot just be reversed, because the parts of one cell keep their order.
    // Rows a,b and c give a, b, c one way and c, a, b the other, so a second run supplies the
    // comparison.
    Rows reversed = rows;
    std::reverse(reversed.begin(), reversed.end());
    const TransformRun picked
        = runTransform(Split, values, {reversedInTextBlocks(table({"Tags", "N"}, rows))});
    const TransformRun fromRows = runTransform(Split, values, {table({"Tags", "N"}, reversed)});
    QCOMPARE(rowsOf(picked.dataset), rowsOf(fromRows.dataset));
    QCOMPARE(picked.warnings, fromRows.warnings);
}

void TestTransformSplit::intoRowsOfOneLongCell_data()
{
    QTest::addColumn<bool>("inBlocks");

    QTest::newRow("rows of texts") << false;
    QTest::newRow("blocks of text") << true;
}

void TestTransformSplit::intoRowsOfOneLongCell()
{
    QFETCH(bool, inBlocks);

    // The split column between two others, its long cell beside short ones.
    QStringList words;
    // One cell with 20,000 parts sits next to a cell with two and an empty one, so the number of
    // result rows per input row varies widely.
    for (int i = 0; i < 20000; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    const Dataset input
        = table({"A", "Tags", "C"}, {{"a1", "x,y", "c1"}, {"a2", words.join(','), "c2"}, {"a3", "", "c3"}});
    // The cap is raised well above the 20,000 parts, as the default of 100 would truncate the long
    // cell and add a warning.
    const TransformRun run
        = runTransform(Split, byText(",", {{"Columns", "2"}, {"Into", "Rows"}, {"Max_New_Cols", 100000}}),
                       {inBlocks ? inTextBlocks(input) : input});
    // The first row gives two rows and the third, being empty, gives none, so 20,002 are expected.
    // A and C are repeated beside each part.
    Rows expected {{"a1", "x", "c1"}, {"a1", "y", "c1"}};
    // qAsConst keeps the loop from detaching the list, which would copy all the words if it were
    // shared.
    for (const QString &word : qAsConst(words))
        expected.append({"a2", word, "c2"});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "Tags", "C"}));
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformSplit::intoRowsInRangesAsOnePass_data()
{
    QTest::addColumn<HeldAs>("heldAs");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    // The 0-based row whose cell makes the regular expression engine give up, or -1 for none.
    QTest::addColumn<int>("givingUpRow");

    const ParameterValues words {{"Columns", "3"}, {"Delimiter", " "}, {"Into", "Rows"}};
    QTest::newRow("rows of texts, ranges of 1 on 3 threads") << HeldAs::Rows << words << 1 << 3 << -1;
    // A minimum and a cap of the same size make every input row yield exactly two rows, whether it
    // has too few parts or too many.
    QTest::newRow("padded and truncated, blocks")
        << HeldAs::Blocks << words + ParameterValues {{"Min_New_Cols", 2}, {"Max_New_Cols", 2}} << 7 << 2
        << -1;
    QTest::newRow("kept empty, picks")
        << HeldAs::ReversedPicks << words + ParameterValues {{"Keep_Empty", true}} << 5 << 4 << -1;
    // Row 30 lies in the eighth range of four rows, 28 to 31, so the give-up happens well after
    // the first range.
    QTest::newRow("regex given up on in a later range")
        << HeldAs::Blocks
        << ParameterValues {{"Columns", "3"},
                            {"Delimiter_Type", "Regex delimiter"},
                            {"Delimiter", GivingUpPattern},
                            {"Into", "Rows"}}
        << 4 << 3 << 30;
}

// Rows split in ranges on threads give the rows, counts and messages of one pass, the first give-up
// of the regular expression engine included.
void TestTransformSplit::intoRowsInRangesAsOnePass()
{
    QFETCH(HeldAs, heldAs);
    QFETCH(ParameterValues, values);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    QFETCH(int, givingUpRow);

    Dataset input = awkwardTable(40);
    // The column index counts from 0, so 2 is the column that the values name as 3. The cell is
    // set before the input is handed over, so each way of holding the rows contains it.
    if (givingUpRow >= 0)
        input.setCell(RowIndex(givingUpRow), ColumnIndex(2), GivingUpCell);
    const TransformRun run = runHeldAsInOnePassAndInRanges(Split, values, input, heldAs, rangeRows, threads);
    // A failed check inside the helper returns only from the helper, so this test has to stop by
    // itself before using the run.
    if (QTest::currentTestFailed())
        return;
    // The message counts rows from 1, so row 30 must appear as 31, its place in the whole table
    // and not within its range. In the other cases more than 40 rows prove that cells were really
    // split.
    if (givingUpRow >= 0)
        QVERIFY2(run.warnings.join('\n').contains(QStringLiteral("at row %1:").arg(givingUpRow + 1)),
                 qPrintable(run.warnings.join('\n')));
    else
        QVERIFY(run.dataset.rowCount() > 40);
}

void TestTransformSplit::intoColumnsOfOneLongCell_data()
{
    // Both tests need the same single column, inBlocks, with the same two cases.
    intoRowsOfOneLongCell_data();
}

void TestTransformSplit::intoColumnsOfOneLongCell()
{
    QFETCH(bool, inBlocks);

    // Each new column is written beside the others already written.
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    const Dataset input = table({"A", "Tags", "C"}, {{"a1", "x,y", "c1"}, {"a2", words.join(','), "c2"}});
    const TransformRun run = runTransform(Split, byText(",", {{"Columns", "2"}, {"Max_New_Cols", 100000}}),
                                          {inBlocks ? inTextBlocks(input) : input});
    // The first row has only two parts, so the other 4,998 new columns are blank there. A null
    // QString compares equal to an empty one, which is why QString() will do as the filler.
    QStringList first {"a1", "x,y", "c1", "x", "y"};
    while (first.size() < 3 + words.size())
        first.append(QString());
    QCOMPARE(rowsOf(run.dataset), (Rows {first, QStringList {"a2", words.join(','), "c2"} + words}));
    QStringList header {"A", "Tags", "C"};
    for (int k = 1; k <= words.size(); ++k)
        header.append(QStringLiteral("Tags%1").arg(k));
    QCOMPARE(run.dataset.headerList(), header);
    // Counts in the text are grouped by thousands with a comma.
    QCOMPARE(run.resultText, QStringLiteral("5,000 cols added"));
}

void TestTransformSplit::intoColumnsWideAsTall_data()
{
    intoRowsOfOneLongCell_data();
}

// A result with more new columns than rows, written row by row, holds the cells, header and
// messages that new columns written one by one give the same rows.
void TestTransformSplit::intoColumnsWideAsTall()
{
    QFETCH(bool, inBlocks);

    // Keeping the empty part, the first cell splits into four: an emoji, nothing, b with a line
    // break, and é. That makes four new columns for two rows.
    const Rows wide {{"\U0001F600,,b\r\n,é", "1"}, {"x", "2"}};
    // Four more rows with blank cells bring the total to six, more than the four new columns. They
    // come after the shared rows and add no parts that would widen the result.
    Rows tall = wide;
    for (int r = 0; r < 4; ++r)
        tall.append({QString(), QString::number(r)});
    const ParameterValues values = byText(",", {{"Keep_Empty", true}, {"Min_New_Cols", 2}});
    const Dataset wideInput = table({"Tags", "N"}, wide);
    const Dataset tallInput = table({"Tags", "N"}, tall);
    const TransformRun byRows = runTransform(Split, values, {inBlocks ? inTextBlocks(wideInput) : wideInput});
    const TransformRun byColumns
        = runTransform(Split, values, {inBlocks ? inTextBlocks(tallInput) : tallInput});
    // Two input columns and four new ones. Only the first two rows can be compared, as the others
    // exist in the tall input alone.
    QCOMPARE(byRows.dataset.columnCount(), 6);
    QCOMPARE(rowsOf(byRows.dataset), rowsOf(byColumns.dataset).mid(0, 2));
    QCOMPARE(byRows.dataset.headerList(), byColumns.dataset.headerList());
    // Whichever way the cells are written, the old columns keep their ids and the new ones are
    // numbered in the same order.
    QCOMPARE(byRows.dataset.columnIds(), resultColumnIds({0, 1, -1, -2, -3, -4}, byRows.nodeId));
    QCOMPARE(byColumns.dataset.columnIds(), resultColumnIds({0, 1, -1, -2, -3, -4}, byColumns.nodeId));
    QCOMPARE(byRows.resultText, byColumns.resultText);
    // Only x falls short of two values here. The blank rows of the tall input do as well, so its
    // count differs and is not compared with this one.
    QCOMPARE(byRows.warnings, QStringList {padded(1, 2)});
}

void TestTransformSplit::nothingToSplit_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("warnings");

    // An unset delimiter stops the split with a warning and does not cut the cell into single
    // characters.
    QTest::newRow("empty delimiter") << byText("") << QStringList {"1 option not set ('Delimiter')"};
    // Column 0 means none is chosen. The warning uses the label shown to the user, Column, and not
    // the parameter name Columns.
    QTest::newRow("no column") << ParameterValues {{"Columns", "0"}, {"Delimiter", ","}}
                               << QStringList {"1 option not set ('Column')"};
    // The only item skips the whole value, which is well formed but leaves no parts, so nothing is
    // added and no warning is given.
    QTest::newRow("lengths that keep nothing")
        << ParameterValues {{"Columns", "1"}, {"Delimiter_Type", "Lengths"}, {"Lengths", "-*"}}
        << QStringList {};
    // With its only item rejected the list has no lengths left, so the run reports the bad token
    // and leaves the table alone.
    QTest::newRow("lengths all bad") << ParameterValues {{"Columns", "1"},
                                                         {"Delimiter_Type", "Lengths"},
                                                         {"Lengths", "a"}}
                                     << QStringList {"Badly formed 'Lengths' string: unexpected token 'a'"};
}

void TestTransformSplit::nothingToSplit()
{
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, warnings);

    const Dataset input = table({"Tags", "N"}, {{"a,b", "1"}, {"c(d", "2"}});
    const TransformRun run = runTransform(Split, values, {input});
    // Whatever the reason there is nothing to split, the input comes out unchanged, with its own
    // column ids.
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

MORVANE_TEST(TestTransformSplit)
#include "test_transformsplit.moc"
