/*
 * Runs the transform named "Total" over small tables and compares its dataset, headers, warnings,
 * result text and status with fixed values. Each data row goes through run(), which builds the
 * input table, runs the transform and appends the listed totals to the input rows to form the
 * expected table. Test transforms are registered before the first row and the prototypes removed
 * after the last, and run() relies on that because it asks for the transform by name.
 */
#include "transforms/analysis/transformtotal.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Total = QStringLiteral("Total");

using namespace TransformFixture;

} // namespace

class TestTransformTotal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void run_data();
    void run();
};

void TestTransformTotal::initTestCase()
{
    registerTestTransforms();
}

void TestTransformTotal::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformTotal::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    // Needs one entry per input row, in row order, because run() reads totals.at(r) for each of
    // them.
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const QStringList byValue {"By", "Value"};
    // Columns are chosen by 1-based position written as text, so "2" is Value and "1" is By.
    const ParameterValues value {{"Column", "2"}};
    const ParameterValues valueBy {{"Column", "2"}, {"By", "1"}};
    const QStringList named {"By", "Value", "Total Value"};
    // The totals are cumulative: 1, then still 1 because 'x' adds nothing, then 1 + 2 = 3. Only
    // the two numeric rows are counted.
    QTest::newRow("single total, a text repeats the total")
        << byValue << Rows {{"a", "1"}, {"a", "x"}, {"a", "2"}} << value << named
        << QStringList {"1", "1", "3"} << QStringList {"'x' is not a numerical value in row 2."}
        << "2 rows totalled";
    QTest::newRow("one total per key")
        << byValue << Rows {{"a", "1"}, {"b", "2"}, {"a", "3"}} << valueBy << named
        << QStringList {"1", "2", "4"} << QStringList() << "3 rows totalled";
    // Folding case would give 1, 3, 6; separate totals for 'a' and 'A' give 1, 2, 4.
    QTest::newRow("keys are case-sensitive")
        << byValue << Rows {{"a", "1"}, {"A", "2"}, {"a", "3"}} << valueBy << named
        << QStringList {"1", "2", "4"} << QStringList() << "3 rows totalled";
    QTest::newRow("new key without a number shows 0")
        << byValue << Rows {{"a", "1"}, {"b", ""}} << valueBy << named << QStringList {"1", "0"}
        << QStringList {"'' is not a numerical value in row 2."} << "1 row totalled";
    // In doubles 0.1 + 0.2 is 0.30000000000000004, and that tail must not reach the cell.
    QTest::newRow("floating-point rounding hidden")
        << byValue << Rows {{"a", "0.1"}, {"a", "0.2"}} << value << named << QStringList {"0.1", "0.3"}
        << QStringList() << "2 rows totalled";
    QTest::newRow("decimals add up exactly")
        << byValue << Rows {{"a", "53.825"}, {"a", "-53.824"}, {"a", "10.367"}} << value << named
        << QStringList {"53.825", "0.001", "10.368"} << QStringList() << "3 rows totalled";
    const QString largest = QString::number(1e308, 'f', 0);
    // The second total, 2e308, exceeds the largest double (about 1.8e308), so its cell stays
    // empty. Adding -1e308 brings it back to 1e308, so an overflow must not stick as infinity.
    QTest::newRow("total back within the range of numbers")
        << byValue << Rows {{"a", "1e308"}, {"a", "1e308"}, {"a", "-1e308"}} << value << named
        << QStringList {largest, "", largest} << QStringList {"1 value too large to represent, left empty."}
        << "3 rows totalled";
    QTest::newRow("currency removed")
        << byValue << Rows {{"a", "$1,000"}, {"a", "nan"}} << value << named << QStringList {"1000", "1000"}
        << QStringList {"'nan' is not a numerical value in row 2."} << "1 row totalled";
    // Four bad values are quoted and the remaining 6 - 4 = 2 are folded into one line.
    QTest::newRow("six texts: four examples")
        << byValue << Rows {{"a", "p"}, {"a", "q"}, {"a", "r"}, {"a", "s"}, {"a", "t"}, {"a", "u"}} << value
        << named << QStringList {"0", "0", "0", "0", "0", "0"}
        << QStringList {"'p' is not a numerical value in row 1.", "'q' is not a numerical value in row 2.",
                        "'r' is not a numerical value in row 3.", "'s' is not a numerical value in row 4.",
                        "+ 2 others"}
        << "0 rows totalled";
    // Without a header the columns are named by position, and the new name is built from position
    // 2. The output has a header even so.
    QTest::newRow("headerless input gains positions")
        << QStringList() << Rows {{"a", "1", "b"}, {"c", "2", "d"}} << value
        << QStringList {"1", "2", "3", "Total 2"} << QStringList {"1", "3"} << QStringList()
        << "2 rows totalled";
    // An empty custom name falls back to the new column's position, 3, and the total is still
    // computed.
    QTest::newRow("own empty name") << byValue << Rows {{"a", "1"}}
                                    << value + ParameterValues {{"Auto_New_Name", false}, {"New_Name", ""}}
                                    << QStringList {"By", "Value", "3"} << QStringList {"1"}
                                    << QStringList {"1 option not set ('New column name')"}
                                    << "1 row totalled";
    // With no column chosen the cell is empty rather than 0, which is what sets it apart from a
    // column without numbers.
    QTest::newRow("no column: empty and named Total")
        << byValue << Rows {{"a", "1"}} << ParameterValues() << QStringList {"By", "Value", "Total"}
        << QStringList {""} << QStringList {"1 option not set ('Column')"} << "0 rows totalled";
    QTest::newRow("no rows") << byValue << Rows() << value << named << QStringList() << QStringList()
                             << "0 rows totalled";
}

void TestTransformTotal::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    const TransformRun run = runTransform(Total, values, {input});
    Rows expected = rows;
    // Input cells must come back unchanged, with one cell added at the end of each row.
    for (int r = 0; r < expected.size(); ++r)
        expected[r].append(totals.at(r));
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.dataset.headers(), expectedHeader);
    QVERIFY(run.dataset.hasHeader());
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
    // Bad values and unset options give warnings only; the status is the same as for a run without
    // them.
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

MORVANE_TEST(TestTransformTotal)
#include "test_transformtotal.moc"
