/*
 * Checks the Spread transform, which turns the distinct texts of a key column into columns and
 * fills them from a value column, merging rows whose other cells agree. Each case in the main
 * table is run on a plain table, on the same data held as text blocks, with its rows reversed, and
 * in small row ranges on one and three threads. The results must agree however the input is held
 * or divided. Further tests cover input that passes through unchanged, a column choice that
 * outlives its input, and a key with many distinct values.
 */
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/column/transformspread.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString Spread = QStringLiteral("Spread");

} // namespace

class TestTransformSpread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void run_data();
    void run();
    void passesThrough_data();
    void passesThrough();
    void keepsItsBindingWithoutInput();
    void keyColumnsOfManyTexts();
};

// Key and value are column positions counted from 0. Cells expected as "m" come from the
// Missing_Value that run() sets, and mark a key that has no row for that identifier.
void TestTransformSpread::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QStringList ikv {"id", "k", "v"};
    const Rows pairs {{"1", "a", "x"}, {"1", "b", "y"}, {"2", "a", "z"}};
    // The columns other than key and value identify a row. Identifier 1 has rows for a and b and
    // gets "x" and "y"; identifier 2 has none for b and gets "m". Three rows become two.
    QTest::newRow("two keys") << ikv << pairs << 1 << 2 << 0 << 100 << QStringList {"id", "a", "b"}
                              << Rows {{"1", "x", "y"}, {"2", "z", "m"}} << "1 row removed" << QStringList {};
    // Two values for one identifier and key are not joined or picked from; the cell says so
    // instead. The last column is padding, whose cells are empty rather than "m".
    QTest::newRow("multiple values") << ikv << Rows {{"1", "a", "x"}, {"1", "a", "w"}} << 1 << 2 << 0 << 100
                                     << QStringList {"id", "a", ""}
                                     << Rows {{"1", "Error: multiple values", ""}} << "1 row removed"
                                     << QStringList {};
    // One identifier and one key need two columns, but the result is padded to the input's three.
    // Neither rows nor columns change in number, so the text is just "Changed".
    QTest::newRow("at least as wide as the input")
        << ikv << Rows {{"1", "a", "x"}, {"2", "a", "y"}} << 1 << 2 << 0 << 100 << QStringList {"id", "a", ""}
        << Rows {{"1", "x", ""}, {"2", "y", ""}} << "Changed" << QStringList {};
    // The limit is the input's 4 columns plus 1. Two identifiers leave room for three keys, so the
    // fourth, "d", is dropped without a warning.
    QTest::newRow("maximum counts from the input's width")
        << QStringList {"id", "k", "v", "w"}
        << Rows {{"1", "a", "x", "q"}, {"1", "b", "y", "q"}, {"1", "c", "z", "q"}, {"1", "d", "u", "q"}} << 1
        << 2 << 0 << 1 << QStringList {"id", "w", "a", "b", "c"} << Rows {{"1", "q", "x", "y", "z"}}
        << "1 col added, 3 rows removed" << QStringList {};
    // The minimum wins over a smaller maximum: 3 input columns plus 3 give 6, of which the last
    // three are padding. A warning names the conflict.
    QTest::newRow("maximum below minimum")
        << ikv << pairs << 1 << 2 << 3 << 1 << QStringList {"id", "a", "b", "", "", ""}
        << Rows {{"1", "x", "y", "", "", ""}, {"2", "z", "m", "", "", ""}} << "3 cols added, 1 row removed"
        << QStringList {"'Max. new cols' < 'Min. new cols'."};
    // With one column in both roles, "v" is left as an identifier beside "id". All four rows then
    // differ, none are merged, and each key appears as its own value.
    QTest::newRow("key and value the same column")
        << ikv << Rows {{"1", "a", "x"}, {"1", "b", "y"}, {"1", "a", "z"}, {"2", "b", "w"}} << 1 << 1 << 0
        << 100 << QStringList {"id", "v", "a", "b"}
        << Rows {{"1", "x", "a", "m"}, {"1", "y", "m", "b"}, {"1", "z", "a", "m"}, {"2", "w", "m", "b"}}
        << "Changed" << QStringList {};
    // The blank heading here belongs to a real key with the value "x", unlike the blank headings
    // of padding columns.
    QTest::newRow("an empty key is a key")
        << ikv << Rows {{"1", "", "x"}, {"1", "b", "y"}} << 1 << 2 << 0 << 100 << QStringList {"id", "", "b"}
        << Rows {{"1", "x", "y"}} << "1 row removed" << QStringList {};
    QTest::newRow("keys differing in case")
        << ikv << Rows {{"1", "A", "x"}, {"1", "a", "y"}} << 1 << 2 << 0 << 100
        << QStringList {"id", "A", "a"} << Rows {{"1", "x", "y"}} << "1 row removed" << QStringList {};
    // The key texts still become headings when the input has none, and the identifier column is
    // headed by its position.
    QTest::newRow("no header") << QStringList {} << pairs << 1 << 2 << 0 << 100 << QStringList {"1", "a", "b"}
                               << Rows {{"1", "x", "y"}, {"2", "z", "m"}} << "1 row removed"
                               << QStringList {};
    // Without identifier columns all rows count as the same one and merge into a single row.
    QTest::newRow("only a key and a value")
        << QStringList {"k", "v"} << Rows {{"a", "x"}, {"b", "y"}} << 0 << 1 << 0 << 100
        << QStringList {"a", "b"} << Rows {{"x", "y"}} << "1 row removed" << QStringList {};
    QTest::newRow("value before key")
        << QStringList {"v", "id", "k"} << Rows {{"x", "1", "a"}, {"y", "1", "b"}, {"z", "2", "a"}} << 2 << 0
        << 0 << 100 << QStringList {"id", "a", "b"} << Rows {{"1", "x", "y"}, {"2", "z", "m"}}
        << "1 row removed" << QStringList {};
    // Key columns come in the order their texts are first met, not sorted, and line breaks and
    // quotes reach the headings unaltered.
    QTest::newRow("keys of pairs, line breaks and quotes, first met first")
        << ikv
        << Rows {{"1", "\U0001F600", "x"},
                 {"2", "a\r\nb", "y"},
                 {"1", "a\r\nb", "z"},
                 {"2", "\U0001F600", "w"},
                 {"3", "\"q\"", "v"}}
        << 1 << 2 << 0 << 100 << QStringList {"id", "\U0001F600", "a\r\nb", "\"q\""}
        << Rows {{"1", "x", "z", "m"}, {"2", "w", "y", "m"}, {"3", "m", "m", "v"}}
        << "1 col added, 2 rows removed" << QStringList {};
    // Identifier 4 has an empty value for "b", and it stays empty. "m" is only for an absent row,
    // so the two must not be confused.
    QTest::newRow("every row its own identifier, line breaks, quotes and pairs in the values")
        << ikv
        << Rows {{"1", "a", "x\r\ny"},
                 {"2", "\U0001F600", "\"q\""},
                 {"3", "a", "\U0001F600"},
                 {"4", "b", ""},
                 {"5", "\U0001F600", "z"}}
        << 1 << 2 << 0 << 100 << QStringList {"id", "a", "\U0001F600", "b"}
        << Rows {{"1", "x\r\ny", "m", "m"},
                 {"2", "m", "\"q\"", "m"},
                 {"3", "\U0001F600", "m", "m"},
                 {"4", "m", "m", ""},
                 {"5", "m", "z", "m"}}
        << "1 col added" << QStringList {};
    // A value of 1100 characters must arrive whole, while identifier 2 has two values for "a" and
    // none for "b", giving the error text and "m" side by side.
    const QString longValue(1100, QLatin1Char('v'));
    QTest::newRow("a long value beside several values for one key")
        << ikv << Rows {{"1", "a", longValue}, {"2", "a", "x"}, {"1", "b", "y"}, {"2", "a", "w"}} << 1 << 2
        << 0 << 100 << QStringList {"id", "a", "b"}
        << Rows {{"1", longValue, "y"}, {"2", "Error: multiple values", "m"}} << "2 rows removed"
        << QStringList {};
}

void TestTransformSpread::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expected);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset input = table(header, rows);
    const ParameterValues values {{"Key_Column", fixtureColumn(key).toVariant()},
                                  {"Value_Column", fixtureColumn(value).toVariant()},
                                  {"Missing_Value", "m"},
                                  {"Min_New_Cols", minimum},
                                  {"Max_New_Cols", maximum}};
    const TransformRun run = runTransform(Spread, values, {input});
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(rowsOf(run.dataset), expected);
    // The expected ids run from -1 to minus the number of columns, turned into result ids with the
    // node's id. Padding columns are numbered too, as the count is that of the headings.
    QList<int> ids;
    for (int c = 1; c <= expectedHeader.size(); ++c)
        ids.append(-c);
    // No column keeps its input identity: the item numbers them all.
    QCOMPARE(run.dataset.columnIds(), resultColumnIds(ids, run.nodeId));
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    // Read from a file, in blocks of text, and with its rows picked in reverse: the same.
    const TransformRun blocks = runTransform(Spread, values, {inTextBlocks(input)});
    QCOMPARE(blocks.dataset.headerList(), expectedHeader);
    QCOMPARE(rowsOf(blocks.dataset), expected);
    QList<int> reversed;
    for (int r = input.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    // The reference is a fresh run on the reversed rows, not the expected table: keys are ordered
    // by first appearance, so reversing the rows can reorder the columns.
    QCOMPARE(rowsOf(runTransform(Spread, values, {reversedInTextBlocks(input)}).dataset),
             rowsOf(runTransform(Spread, values, {keptRows(input, reversed)}).dataset));
    // Keys numbered and their columns joined in ranges of one or two rows on one and on three
    // threads: the same, also from rows picked in reverse, against rows of texts in that order.
    for (const int threads : {1, 3}) {
        // Ranges this small separate rows that belong together. In "two keys", ranges of one row
        // put both rows of identifier 1 in different ranges, so their results must be merged.
        for (const int rangeRows : {1, 2}) {
            const TransformRun ranges
                = runInOnePassAndInRanges(Spread, values, inTextBlocks(input), rangeRows, threads);
            QCOMPARE(ranges.dataset.headerList(), expectedHeader);
            QCOMPARE(rowsOf(ranges.dataset), expected);
            runHeldAsInOnePassAndInRanges(Spread, values, input, HeldAs::ReversedPicks, rangeRows, threads);
        }
    }
}

void TestTransformSpread::passesThrough_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    // A QVariant rather than a position, so that a row can also leave the key unset.
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QVariant first = fixtureColumn(0).toVariant();
    // An empty table is passed on with its header and without a warning, even though the key
    // column is set.
    QTest::newRow("no rows") << QStringList {"id", "k", "v"} << Rows {} << first << "No changes"
                             << QStringList {};
    QTest::newRow("no key") << QStringList {"id", "k", "v"} << Rows {{"1", "a", "x"}} << QVariant()
                            << "No changes" << QStringList {"1 option not set ('Key column')"};
    // Position 6 lies outside the three columns, and a key that cannot be found is reported like
    // one never chosen.
    QTest::newRow("vanished key") << QStringList {"id", "k", "v"} << Rows {{"1", "a", "x"}}
                                  << fixtureColumn(6).toVariant() << "No changes"
                                  << QStringList {"1 option not set ('Key column')"};
}

void TestTransformSpread::passesThrough()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QVariant, key);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(
        Spread, {{"Key_Column", key}, {"Value_Column", fixtureColumn(1).toVariant()}}, {input});
    QCOMPARE(run.dataset, input);
    // The ids survive here, whereas a real spread numbers its columns anew.
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

void TestTransformSpread::keepsItsBindingWithoutInput()
{
    // Must outlive the transform, since the parameter is still expected to point at this node at
    // the end.
    FakeNode input({"id", "k", "v"}, 1);
    TransformSpread transform;
    transform.defineParameters({&input}, false);
    Parameter *key = transform.parameter("Key_Column");
    key->setValue(key->columnVariant(2));
    // Binding with no inputs must not clear the choice: the parameter keeps both its node and
    // column 2.
    transform.bindParameters({}, true);
    QCOMPARE(key->node(), &input);
    QCOMPARE(key->columnIndexValue(), 2);
}

// A key's column of a few texts and one of a text per row: the same in ranges as in one pass,
// where a range sees only some of them.
void TestTransformSpread::keyColumnsOfManyTexts()
{
    // Every identifier has a "many" row and every third also a "few" row, so 300 identifiers make
    // 400 rows. Identifiers 0 and 3 get both, 1 and 2 only the first.
    Rows rows;
    Rows expected;
    for (int i = 0; i < 300; ++i) {
        const QString id = QString::number(i);
        // "many" gets a different text for each identifier, while "few" repeats a single one.
        rows.append({id, "many", "v" + id});
        if (i % 3 == 0)
            rows.append({id, "few", "f"});
        expected.append({id, "v" + id, i % 3 == 0 ? "f" : "m"});
    }
    const ParameterValues values {{"Key_Column", fixtureColumn(1).toVariant()},
                                  {"Value_Column", fixtureColumn(2).toVariant()},
                                  {"Missing_Value", "m"}};
    // Ranges of 7 cut between rows 20 and 21, counted from 0, which are the two rows of identifier
    // 15. Ranges of 100 keep such pairs together, as the rows repeat in groups of four.
    for (const int rangeRows : {7, 100}) {
        const TransformRun run = runInOnePassAndInRanges(
            Spread, values, inTextBlocks(table({"id", "k", "v"}, rows)), rangeRows, 3);
        // "many" leads because the first row holds it. Identifier and two keys fill the input's
        // three columns, so no padding follows.
        QCOMPARE(run.dataset.headerList(), (QStringList {"id", "many", "few"}));
        QCOMPARE(rowsOf(run.dataset), expected);
    }
}

MORVANE_TEST(TestTransformSpread)
#include "test_transformspread.moc"
