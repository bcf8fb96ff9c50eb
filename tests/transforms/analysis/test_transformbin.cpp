/*
 * Runs Bin on a column of texts and checks its labels, counts, warnings and summary text. run_data
 * states the binning rules as rows of input and expected output, and run() applies the same five
 * checks to each row. ages builds the input, and a case extends the shared Integers or Reals
 * settings with + to add its own. Separate tests cover the headers and the input rows remembered
 * behind each bin.
 */
#include "transforms/analysis/transformbin.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Bin = QStringLiteral("Bin");

using namespace TransformFixture;

Dataset ages(const QStringList &values)
{
    Rows rows;
    // The second column is filler that must not turn up in the result, which holds only the binned
    // column and its count.
    for (const QString &value : values)
        rows.append({value, "-"});
    return table({"Age", "Other"}, rows);
}

// Settings that a case leaves out keep their defaults, and the expected rows rely on them: a bin
// size of 10, a lower threshold of 0 and, for integers, an upper threshold of 100.
const ParameterValues Integers {{"Column", "1"}, {"Type", "Integer"}};
const ParameterValues Reals {{"Column", "1"}, {"Type", "Real"}};

} // namespace

class TestTransformBin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void run_data();
    void run();
    void header_data();
    void header();
    void drilldown();
};

void TestTransformBin::initTestCase()
{
    registerTestTransforms();
}

void TestTransformBin::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformBin::run_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<ParameterValues>("parameters");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const QStringList none;
    // Bins run without a gap from the lowest filled one to the highest, so 20-29 and 30-39 appear
    // with 0, but nothing is listed beyond 40-49.
    QTest::newRow("integer bins with empty ones between")
        << QStringList {"3", "17", "45"} << Integers
        << Rows {{"0-9", "1"}, {"10-19", "1"}, {"20-29", "0"}, {"30-39", "0"}, {"40-49", "1"}} << none
        << "5 bins from 3 rows";
    // -1 / 10 is rounded down to bin -1, which covers -10 to -1; rounding toward zero would put
    // the value in 0-9. The label joins both ends with the delimiter, hence the double minus.
    QTest::newRow("negative integer bin")
        << QStringList {"-1"} << Integers << Rows {{"-10--1", "1"}} << none << "1 bins from 1 rows";
    QTest::newRow("size 1 labels the value")
        << QStringList {"5", "6"} << Integers + ParameterValues {{"Bin_Size_Int", 1}}
        << Rows {{"5", "1"}, {"6", "1"}} << none << "2 bins from 2 rows";
    // The upper threshold includes its own value, so 100 and 250 share one row. Threshold rows do
    // not stretch the run of bins: nothing is listed between <0 and 50-59.
    QTest::newRow("integer thresholds")
        << QStringList {"-5", "50", "100", "250"}
        << Integers + ParameterValues {{"Use_Lower_Threshold", true}, {"Use_Upper_Threshold", true}}
        << Rows {{"<0", "1"}, {"50-59", "1"}, {"≥100", "2"}} << none << "3 bins from 4 rows";
    // The bin would be 90-99, but 95 already belongs to the upper threshold, so its last whole
    // number is 94.
    QTest::newRow("bin cut at the upper threshold")
        << QStringList {"93"}
        << Integers + ParameterValues {{"Use_Upper_Threshold", true}, {"Upper_Threshold_Int", 95}}
        << Rows {{"90-94", "1"}} << none << "1 bins from 1 rows";
    // 12.0 is a whole number and counts. The other three are reported and left out of the total,
    // which is 1 row and not 4.
    QTest::newRow("integer texts") << QStringList {"12.0", "12.5", "", "$3"} << Integers
                                   << Rows {{"10-19", "1"}}
                                   << QStringList {"'12.5' is not a integer value in row 2.",
                                                   "'' is not a integer value in row 3.",
                                                   "'$3' is not a integer value in row 4."}
                                   << "1 bins from 1 rows";
    Rows rangeEnds;
    // -2147483648 / 214748364 is just below -10, so the first bin is number -11, and 10 *
    // 214748364 = 2147483640 starts the last. The first start and the last end lie outside 32
    // bits, hence qint64.
    for (qint64 k = -11; k <= 10; ++k) {
        const qint64 start = k * 214748364;
        rangeEnds.append(
            {QStringLiteral("%1-%2").arg(start).arg(start + 214748363), k == -11 || k == 10 ? "1" : "0"});
    }
    QTest::newRow("ends of the integer range") << QStringList {"2147483647", "-2147483648"}
                                               << Integers + ParameterValues {{"Bin_Size_Int", 214748364}}
                                               << rangeEnds << none << "22 bins from 2 rows";
    // 0 to 20000 at size 1 needs 20001 bins. Above the limit no row is written, though the summary
    // still counts both values.
    QTest::newRow("too many integer bins")
        << QStringList {"0", "20000"} << Integers + ParameterValues {{"Bin_Size_Int", 1}} << Rows()
        << QStringList {"Too many bins (20,001), maximum allowed is 10,000."} << "0 bins from 2 rows";
    // The upper threshold 0 meets the default lower threshold 0. No cell is judged in that case:
    // "x" brings no warning and the summary counts 0 rows.
    QTest::newRow("integer lower at upper")
        << QStringList {"1", "x"}
        << Integers
            + ParameterValues {{"Use_Lower_Threshold", true},
                               {"Use_Upper_Threshold", true},
                               {"Upper_Threshold_Int", 0}}
        << Rows() << QStringList {"Lower threshold >= upper threshold"} << "0 bins from 0 rows";
    QTest::newRow("stored size 0 reads as 1")
        << QStringList {"5"} << Integers + ParameterValues {{"Bin_Size_Int", 0}} << Rows {{"5", "1"}}
        << QStringList {"Bin size 0 is below the minimum; 1 used."} << "1 bins from 1 rows";

    // Real bins exclude their upper end, which the < in the label shows, so a value of 10 belongs
    // to 10-<20.
    QTest::newRow("real bins") << QStringList {"0.5", "12"} << Reals << Rows {{"0-<10", "1"}, {"10-<20", "1"}}
                               << none << "2 bins from 2 rows";
    QTest::newRow("real bin cut at the upper threshold")
        << QStringList {"0.5", "12"}
        << Reals + ParameterValues {{"Use_Upper_Threshold", true}, {"Upper_Threshold_Real", 15.0}}
        << Rows {{"0-<10", "1"}, {"10-<15", "1"}} << none << "2 bins from 2 rows";
    QTest::newRow("real thresholds and delimiter")
        << QStringList {"-0.5", "2.5", "7"}
        << Reals
            + ParameterValues {{"Use_Lower_Threshold", true},
                               {"Use_Upper_Threshold", true},
                               {"Upper_Threshold_Real", 5.0},
                               {"Bin_Size_Real", 2.5},
                               {"Range_Delimiter", " to "}}
        << Rows {{"<0", "1"}, {"2.5 to <5", "1"}, {"≥5", "1"}} << none << "3 bins from 3 rows";
    // In doubles 0.3 / 0.1 is 2.9999999999999996, so rounding the quotient down would by itself
    // put 0.3 into 0.2-<0.3. A value on a boundary has to land in the bin it starts, while 0.29999
    // stays below.
    QTest::newRow("tenths land in their own bin")
        << QStringList {"0.3", "0.6", "0.7", "0.29999"} << Reals + ParameterValues {{"Bin_Size_Real", 0.1}}
        << Rows {{"0.2-<0.3", "1"}, {"0.3-<0.4", "1"}, {"0.4-<0.5", "0"},
                 {"0.5-<0.6", "0"}, {"0.6-<0.7", "1"}, {"0.7-<0.8", "1"}}
        << none << "6 bins from 4 rows";
    {
        // More bins than the boundaries kept at once, met out of order and twice each.
        QStringList values;
        Rows bins;
        for (int round = 0; round < 2; ++round) {
            // 7 and 600 share no factor, so i * 7 % 600 meets each number from 0 to 599 once per
            // round, in the order 0, 7, 14 and so on. Two rounds give each bin a count of 2.
            for (int i = 0; i < 600; ++i)
                values.append(QString::number(i * 7 % 600) + ".5");
        }
        for (int i = 0; i < 600; ++i)
            bins.append({QString("%1-<%2").arg(i).arg(i + 1), "2"});
        QTest::newRow("many bins met out of order")
            << values << Reals + ParameterValues {{"Bin_Size_Real", 1.0}} << bins << none
            << "600 bins from 1,200 rows";
    }
    QTest::newRow("labels as %g writes them")
        << QStringList {"1234567"} << Reals + ParameterValues {{"Bin_Size_Real", 1000000.0}}
        << Rows {{"1e+06-<2e+06", "1"}} << none << "1 bins from 1 rows";
    // With six significant digits both ends would read 1.23457e+06, so the label has to take more
    // digits to tell them apart.
    QTest::newRow("large real labels")
        << QStringList {"1234567.5"} << Reals + ParameterValues {{"Bin_Size_Real", 1.0}}
        << Rows {{"1234567-<1234568", "1"}} << none << "1 bins from 1 rows";
    // 1e20 is above the 64-bit limit of about 1.8e19, so the count cannot pass through a 64-bit
    // integer on its way to the warning.
    QTest::newRow("bin count beyond 64 bits")
        << QStringList {"1e20", "0"} << Reals + ParameterValues {{"Bin_Size_Real", 1.0}} << Rows()
        << QStringList {"Too many bins (100,000,000,000,000,000,000), maximum allowed is 10,000."}
        << "0 bins from 2 rows";
    // 1e308 / 0.01 is beyond the largest double and becomes infinity, which the warning has to
    // show as such.
    QTest::newRow("bin number beyond doubles")
        << QStringList {"1e308", "0"} << Reals + ParameterValues {{"Bin_Size_Real", 0.01}} << Rows()
        << QStringList {"Too many bins (∞), maximum allowed is 10,000."} << "0 bins from 2 rows";
    QTest::newRow("large values keep their digits")
        << QStringList {"1234567", "1234568", "1234570.5"} << Reals + ParameterValues {{"Bin_Size_Real", 1.0}}
        << Rows {{"1234567-<1234568", "1"},
                 {"1234568-<1234569", "1"},
                 {"1234569-<1234570", "0"},
                 {"1234570-<1234571", "1"}}
        << none << "4 bins from 3 rows";
    // 1234567 is below 1234567.5 and 1234568.5 is above 1234568.25, so both values go to the
    // threshold rows and no regular bin is listed.
    QTest::newRow("thresholds keep their digits")
        << QStringList {"1234567", "1234568.5"}
        << Reals
            + ParameterValues {{"Bin_Size_Real", 1.0},
                               {"Use_Lower_Threshold", true},
                               {"Lower_Threshold_Real", 1234567.5},
                               {"Use_Upper_Threshold", true},
                               {"Upper_Threshold_Real", 1234568.25}}
        << Rows {{"<1234567.5", "1"}, {"≥1234568.25", "1"}} << none << "2 bins from 2 rows";
    // Doubles near 1e300 lie far more than 10 apart, so both ends of the bin are the same number.
    // The value is still counted once.
    QTest::newRow("one huge value") << QStringList {"1e300"} << Reals << Rows {{"1e+300-<1e+300", "1"}}
                                    << none << "1 bins from 1 rows";
    QTest::newRow("stored real size 0 reads as 0.01")
        << QStringList {"0.015"} << Reals + ParameterValues {{"Bin_Size_Real", 0.0}}
        << Rows {{"0.01-<0.02", "1"}} << QStringList {"Bin size 0 is below the minimum; 0.01 used."}
        << "1 bins from 1 rows";
    // The first four rejected values are named and the rest only counted.
    QTest::newRow("real texts") << QStringList {"a", "b", "c", "d", "e", "f"} << Reals << Rows()
                                << QStringList {"'a' is not a real value in row 1.",
                                                "'b' is not a real value in row 2.",
                                                "'c' is not a real value in row 3.",
                                                "'d' is not a real value in row 4.", "+ 2 others"}
                                << "0 bins from 0 rows";
}

void TestTransformBin::run()
{
    QFETCH(QStringList, values);
    QFETCH(ParameterValues, parameters);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Bin, parameters, {ages(values)});
    QCOMPARE(rowsOf(run.dataset), rows);
    QCOMPARE(run.dataset.headers(), (QStringList {"Age", "Count Age"}));
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
    // Holds for each data row, so rejected values, too many bins or crossed thresholds lead to
    // warnings and not to a failed status.
    QCOMPARE(run.status, NodeStatus::UpToDate);
}

void TestTransformBin::header_data()
{
    QTest::addColumn<ParameterValues>("parameters");
    QTest::addColumn<QStringList>("header");

    QTest::newRow("automatic") << ParameterValues {{"Column", "1"}} << QStringList {"Age", "Count Age"};
    QTest::newRow("own name") << ParameterValues {{"Column", "1"},
                                                  {"Auto_New_Name", false},
                                                  {"New_Name", "n"}}
                              << QStringList {"Age", "n"};
    QTest::newRow("no column") << ParameterValues() << QStringList {"<None selected>", "Count"};
}

void TestTransformBin::header()
{
    QFETCH(ParameterValues, parameters);
    QFETCH(QStringList, header);

    const TransformRun run = runTransform(Bin, parameters, {ages({"1"})});
    QCOMPARE(run.dataset.headerList(), header);
}

void TestTransformBin::drilldown()
{
    // 3 and 7 are input rows 0 and 2, 45 is row 1, and "x" belongs to no bin. The bins run from
    // 0-9 to 40-49, which makes five rows with the middle three empty.
    const Dataset input = ages({"3", "45", "7", "x"});
    const TransformRun run = runTransform(Bin, Integers + ParameterValues {{"Drilldown", true}}, {input});
    QCOMPARE(rowsOf(run.dataset).size(), 5);
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(1)),
             (QList<RowIndex> {RowIndex(0), RowIndex(2)}));
    QVERIFY(run.dataset.marks().drilldownRows(RowIndex(1), ColumnIndex(0)).isEmpty());
    QCOMPARE(run.dataset.marks().drilldownRows(RowIndex(4), ColumnIndex(0)), QList<RowIndex> {RowIndex(1)});

    // Without the Drilldown setting even a filled bin must hold no references to input rows.
    const TransformRun plain = runTransform(Bin, Integers, {input});
    QVERIFY(plain.dataset.marks().drilldownRows(RowIndex(0), ColumnIndex(0)).isEmpty());
}

MORVANE_TEST(TestTransformBin)
#include "test_transformbin.moc"
