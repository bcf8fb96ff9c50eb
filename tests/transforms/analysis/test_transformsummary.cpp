/*
 * Checks the summary transform, which turns each selected column into a column of figures beside a
 * first column of labels. One test fixes which labels appear and where under the date and
 * statistics options, and another looks figures up by label for small columns. The rest check the
 * progress reports and that columns summarised on threads match a single pass. Date formats and
 * prototypes are set up once before the tests, because the date figures and the runs rely on them.
 */
#include "transforms/analysis/transformsummary.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Summary = QStringLiteral("Summary");

using namespace TransformFixture;

using Figures = QList<QPair<QString, QString>>;

// The column under test is V; W holds "-" in each row, so a row with an empty value still has a
// cell with content. Tests that select column 1 expect no figures for W.
Dataset singleColumn(const QStringList &values)
{
    Rows rows;
    for (const QString &value : values)
        rows.append({value, "-"});
    return table({"V", "W"}, rows);
}

// The 22 labels of a summary without dates or statistics, in order. Since layout() compares the
// whole list, adding, renaming or moving a label means changing it here, and the row counts and
// positions in layout_data() may have to follow.
const QStringList AlwaysLabels {"Empty values",
                                "Non-empty values",
                                "Numeric values",
                                "Integer values",
                                "Real values",
                                "Boolean values",
                                "Text values",
                                "Distinct values",
                                "Unique values",
                                "Duplicated values",
                                "Min length inc empty",
                                "Min length ex empty",
                                "Max length",
                                "Average length inc empty",
                                "Average length ex empty",
                                "Min numeric",
                                "Max numeric",
                                "Range numeric",
                                "Negative numeric",
                                "Zero numeric",
                                "Positive numeric",
                                "Most frequent"};

} // namespace

class TestTransformSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void layout_data();
    void layout();
    void figures_data();
    void figures();
    void progressOncePerColumn();
    void columnsOnThreadsAsOneByOne_data();
    void columnsOnThreadsAsOneByOne();
};

// The two formats are separated by a line break and must be set before any run that checks for
// dates: the tests use both, as in "01/03/2021" and "2021-03-01".
void TestTransformSummary::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
    registerTestTransforms();
}

void TestTransformSummary::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Dates add 7 rows and statistics 10 to the 22 that are always there, so both together give 22 + 7
// + 10 = 39.
void TestTransformSummary::layout_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("rowCount");
    // Positions count from 0. "Date values" takes row 6 from "Text values", and the other extra
    // figures come just before "Most frequent", which stays last. With both options row 22 is "Sum
    // numeric", so the statistics come before "Format date" and the figures after it.
    QTest::addColumn<QStringList>("someLabels"); // rows 6, 22 and the last

    QTest::newRow("plain") << false << false << 22
                           << QStringList {"Text values", "Most frequent", "Most frequent"};
    QTest::newRow("dates") << true << false << 29
                           << QStringList {"Date values", "Format date", "Most frequent"};
    QTest::newRow("statistics") << false << true << 32
                                << QStringList {"Text values", "Average numeric", "Most frequent"};
    QTest::newRow("both") << true << true << 39
                          << QStringList {"Date values", "Sum numeric", "Most frequent"};
}

void TestTransformSummary::layout()
{
    QFETCH(bool, dates);
    QFETCH(bool, statistics);
    QFETCH(int, rowCount);
    QFETCH(QStringList, someLabels);

    const Dataset input = table({}, {{"1", "a", "x"}});
    // The selected column numbers are joined by the character 0x1F. The literal is split after
    // \x1F because a hex escape takes in every hex digit that follows, so "\x1F1" would be read as
    // one character. Column 3 is named first to show that the result keeps the order of the table.
    const TransformRun run = runTransform(Summary,
                                          {{"Columns",
                                            QStringLiteral("3\x1F"
                                                           "1")},
                                           {"Check_For_Dates", dates},
                                           {"Check_Stats", statistics}},
                                          {input});
    // The table has no header, so the columns go by their numbers. The extra parentheses keep the
    // commas of the list from being read as more macro arguments.
    QCOMPARE(run.dataset.headers(), (QStringList {"Metric", "1", "3"}));
    QCOMPARE(run.dataset.rowCount(), rowCount);
    const QStringList labels = valuesOfColumn(run.dataset, ColumnIndex(0));
    QCOMPARE(labels.at(6), someLabels.at(0));
    // The plain summary ends at row 21, so reading row 22 there would be out of bounds.
    if (rowCount > 22)
        QCOMPARE(labels.at(22), someLabels.at(1));
    QCOMPARE(labels.last(), someLabels.at(2));
    if (!dates && !statistics)
        QCOMPARE(labels, AlwaysLabels);
    QCOMPARE(run.resultText, QStringLiteral("Summary created"));
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformSummary::figures_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<Figures>("figures");

    // Once some value repeats, the empty value leaves the distinct figures as it leaves the most frequent.
    QTest::newRow("repeated empty value left out")
        << QStringList {"", "", "a"} << false
        << Figures {{"Empty values", "2"},      {"Distinct values", "1"},   {"Unique values", "1"},
                    {"Duplicated values", "0"}, {"Most frequent", "a X 1"}, {"Min length inc empty", "0"},
                    {"Min numeric", "N/A"},     {"Positive numeric", "N/A"}};
    // The empty value occurs once, but "a" repeats, and that is enough to leave the empty value
    // out: one distinct value, none unique, one duplicated.
    QTest::newRow("single empty value left out") << QStringList {"", "a", "a"} << false
                                                 << Figures {{"Distinct values", "1"},
                                                             {"Unique values", "0"},
                                                             {"Duplicated values", "1"},
                                                             {"Most frequent", "a X 2"}};
    // The range and the IQR are both 1e308 - (-1e308) = 2e308, beyond a double, and the variance
    // is larger still, so these three stay empty. Sum, mean and median are 0, and so is the skew.
    QTest::newRow("figures beyond the range of numbers")
        << QStringList {"1e308", "-1e308"} << false
        << Figures {{"Range numeric", ""},   {"Sum numeric", "0"},     {"Average numeric", "0"},
                    {"Median numeric", "0"}, {"Variance numeric", ""}, {"IQR numeric", ""},
                    {"Skew numeric", "0"}};
    QTest::newRow("decimals add up exactly")
        << QStringList {"53.825", "10.367", "-57.527"} << false << Figures {{"Sum numeric", "6.665"}};
    // Nothing repeats here, so the empty value is counted as distinct and unique, and there is no
    // most frequent value to name.
    QTest::newRow("all different") << QStringList {
        "",
        "a"} << false << Figures {{"Distinct values", "2"}, {"Unique values", "2"}, {"Most frequent", "N/A"}};
    // "2.0" counts as an integer, and "$12.50" as a number, a real one. " TRUE " is a boolean
    // despite its spaces, while "yes" and the three spaces are texts. The range is 3000000000.5 -
    // 2. Spaces count as non-empty, so the average length is (12 + 3 + 3 + 6 + 6 + 3 + 3) / 7 = 36
    // / 7.
    QTest::newRow("kinds of numbers")
        << QStringList {"3000000000.5", "2.5", "2.0", "$12.50", " TRUE ", "yes", "   "} << false
        << Figures {{"Numeric values", "4"},
                    {"Integer values", "1"},
                    {"Real values", "3"},
                    {"Boolean values", "1"},
                    {"Text values", "2"},
                    {"Max numeric", "3000000000.5"},
                    {"Range numeric", "2999999998.5"},
                    {"Average length ex empty", "5.14285714285714"}};
    QTest::newRow("a third") << QStringList {"1", "2"} << false
                             << Figures {{"Average numeric", "1.5"}, {"Average length inc empty", "1"}};
    // The value has 17 characters; the first 15 are shown, followed by an ellipsis, and the count
    // is of the full value.
    QTest::newRow("repeated long value") << QStringList {"abcdefghijklmnopq", "abcdefghijklmnopq"} << false
                                         << Figures {{"Most frequent", "abcdefghijklmno… X 2"}};
    // The middle one of the five values is left out of both halves: 1, 2 gives Q1 = 1.5 and 3, 3
    // gives Q3 = 3.
    QTest::newRow("modes") << QStringList {"1", "2", "2", "3", "3"} << false
                           << Figures {{"Mode numeric", "2,3"}, {"Q1 numeric", "1.5"}, {"Q3 numeric", "3"}};
    // Each of the seven values is a mode, of which five are listed and the other two counted. The
    // deviation is the square root of 28 / 6.
    QTest::newRow("more than five modes")
        << QStringList {"1", "2", "3", "4", "5", "6", "7"} << false
        << Figures {{"Mode numeric", "1,2,3,4,5 + 2 more"}, {"Stddev numeric", "2.16024689946929"}};
    QTest::newRow("quartiles of four")
        << QStringList {"1", "2", "3", "4"} << false
        << Figures {{"Q1 numeric", "1.5"}, {"Q3 numeric", "3.5"}, {"IQR numeric", "2"}};
    QTest::newRow("quartiles of five") << QStringList {"1", "2", "3", "4", "5"} << false
                                       << Figures {{"Q1 numeric", "1.5"}, {"Q3 numeric", "4.5"}};
    // One value has a median and an IQR of 0, but the sample variance would divide by n - 1 = 0,
    // so it and the figures built on it are N/A.
    QTest::newRow("one number") << QStringList {"4"} << false
                                << Figures {{"Median numeric", "4"},
                                            {"IQR numeric", "0"},
                                            {"Stddev numeric", "N/A"},
                                            {"Variance numeric", "N/A"},
                                            {"Skew numeric", "N/A"}};
    QTest::newRow("third of a length") << QStringList {"a", "bb", "bb"} << false
                                       << Figures {{"Average length inc empty", "1.66666666666667"}};
    // Without rows the counts are 0, while lengths, which need at least one value, are N/A.
    QTest::newRow("no rows") << QStringList() << false
                             << Figures {{"Empty values", "0"},
                                         {"Min length inc empty", "N/A"},
                                         {"Average length inc empty", "N/A"},
                                         {"Most frequent", "N/A"}};
    // The range counts both end days: 1 to 3 March is 3 days. Two of them occur, so 2 March is the
    // one missing date.
    QTest::newRow("dates") << QStringList {"01/03/2021", "03/03/2021", "03/03/2021"} << true
                           << Figures {{"Date values", "3"},
                                       {"Format date", "dd/MM/yyyy"},
                                       {"Min date", formatDate(QDate(2021, 3, 1))},
                                       {"Range date", "3 days"},
                                       {"Distinct dates", "2"},
                                       {"Missing dates", "1"}};
    // With a single date the range is 1 day, not 0, and the unit is in the singular.
    QTest::newRow("one date") << QStringList {"2021-03-01"} << true
                              << Figures {{"Format date", "yyyy-MM-dd"}, {"Range date", "1 day"}};
    // The number of dates is still a figure when none is found, so it is 0, while the format and
    // the missing dates are N/A.
    QTest::newRow("no dates") << QStringList {
        "x"} << true << Figures {{"Date values", "0"}, {"Format date", "N/A"}, {"Missing dates", "N/A"}};
}

void TestTransformSummary::figures()
{
    QFETCH(QStringList, values);
    QFETCH(bool, dates);
    QFETCH(Figures, figures);

    // Statistics are switched on for every row, so the figures listed may come from either group
    // of labels.
    const TransformRun run = runTransform(
        Summary, {{"Columns", QStringLiteral("1")}, {"Check_For_Dates", dates}, {"Check_Stats", true}},
        {singleColumn(values)});
    QCOMPARE(run.dataset.headers(), (QStringList {"Metric", "V"}));
    const QStringList labels = valuesOfColumn(run.dataset, ColumnIndex(0));
    for (const auto &figure : figures) {
        // Figures are found by label because the date option moves the rows. A label that is not
        // there gives -1, which must fail here before it is used as a row.
        const int row = labels.indexOf(figure.first);
        QVERIFY2(row >= 0, qPrintable(figure.first));
        QCOMPARE(run.dataset.cell(RowIndex(row), ColumnIndex(1)), figure.second);
    }
    // Only the row of figures beyond the range lists a range left empty: the range, the variance
    // and the IQR.
    const bool tooLarge = figures.contains({"Range numeric", ""});
    QCOMPARE(run.warnings,
             tooLarge ? QStringList {"3 values too large to represent, left empty."} : QStringList());
}

void TestTransformSummary::progressOncePerColumn()
{
    FakeNode input(QStringList {"a", "b", "c", "d"}, 3);
    TransformSummary transform;
    transform.defineParameters({&input}, false);
    QList<double> progress;
    // The reports arrive while execute() runs, so the callback is set before it and collects them
    // in order.
    transform.setProgressCallback([&progress](double fraction) { progress.append(fraction); });
    bool error = false;
    transform.execute({&input}, &error);
    QVERIFY(!error);
    // With four columns the fractions are 0 / 4 to 3 / 4, one as each column is begun, and no
    // closing 1.0. Quarters are exact in doubles, so they can be compared for equality.
    QCOMPARE(progress, (QList<double> {0.0, 0.25, 0.5, 0.75}));
}

void TestTransformSummary::columnsOnThreadsAsOneByOne_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("blocks");

    QTest::newRow("rows") << false << false;
    QTest::newRow("rows, dates") << true << false;
    QTest::newRow("blocks, dates") << true << true;
}

// Columns summarised at once on threads, from rows or blocks of text, give the figures of one
// column after another.
void TestTransformSummary::columnsOnThreadsAsOneByOne()
{
    QFETCH(bool, dates);
    QFETCH(bool, blocks);

    Rows rows;
    // The words cover a character stored as two UTF-16 units, a line break inside a cell, quotes,
    // an empty value and two words that differ only in case. Forty rows over six words make each
    // of them repeat.
    const QStringList words {"\U0001F600", "a\r\nb", "\"q\"", "", "Zeta", "zeta"};
    for (int r = 0; r < 40; ++r) {
        // The columns differ in kind: whole numbers from -3 to 3, reals with every fifth cell
        // empty, the dates 1 to 9 March 2021, the words, and "true" among texts.
        rows.append({QString::number(r % 7 - 3), r % 5 == 0 ? QString() : QStringLiteral("%1.5").arg(r),
                     QStringLiteral("2021-03-%1").arg(1 + r % 9, 2, 10, QLatin1Char('0')),
                     words.at(r % words.size()), r % 3 == 0 ? "true" : "x"});
    }
    const Dataset input = table({"int", "real", "date", "word", "flag"}, rows);
    const TransformRun run = runInOnePassAndInRanges(Summary,
                                                     {{"Columns",
                                                       QStringLiteral("1\x1F"
                                                                      "2\x1F"
                                                                      "3\x1F"
                                                                      "4\x1F"
                                                                      "5")},
                                                      {"Check_For_Dates", dates},
                                                      {"Check_Stats", true}},
                                                     blocks ? inTextBlocks(input) : input, 1, 3);
    // The columns must stand in the order of the table, whichever thread finishes first.
    QCOMPARE(run.dataset.headers(), (QStringList {"Metric", "int", "real", "date", "word", "flag"}));
    const QStringList labels = valuesOfColumn(run.dataset, ColumnIndex(0));
    // The empty word repeats, so it leaves the distinct values.
    QCOMPARE(run.dataset.cell(RowIndex(labels.indexOf("Distinct values")), ColumnIndex(4)), "5");
    // r % 7 - 3 takes the seven values -3 to 3. The first column of the result holds the labels,
    // so "int" is column 1 and "word" column 4, where "Zeta" and "zeta" count as two of the five.
    QCOMPARE(run.dataset.cell(RowIndex(labels.indexOf("Distinct values")), ColumnIndex(1)), "7");
}

MORVANE_TEST(TestTransformSummary)
#include "test_transformsummary.moc"
