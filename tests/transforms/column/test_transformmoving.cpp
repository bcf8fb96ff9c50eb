/*
 * Checks the moving-window transform against hand-worked results and against a slow reference
 * calculation. QtTest ties the slots together: one ending in _data fills a table, and the slot of
 * the same name without the ending runs once for each row of it. These slots build a small
 * dataset, hand it to runTransform with a map of parameters, and compare the cells, headers or
 * messages that come back. The random comparison draws its cells from a fixed seed and passes the
 * same cells to the transform and to the reference.
 */
#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "core/stats.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/column/transformmoving.h"
#include "transforms/parameter.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

using namespace TransformFixture;

const QString Moving = QStringLiteral("Moving");

// One column "V" holding the values.
Dataset columnV(const QStringList &values)
{
    return table({"V"}, columnRows(values));
}

// The order matters: freshWindows switches on the index, 0 for Average to 4 for Maximum, and its
// default branch computes Range. A name added here without a case of its own would be computed as
// Range too.
const QStringList Statistics {"Average", "Median", "Sum", "Minimum", "Maximum", "Range"};

// The calculation as first written, each window gathered afresh and handed to the statistics
// functions: the results that the running totals must reproduce exactly.
QStringList freshWindows(const QStringList &cells, const QString &statistic, int interval, int offset,
                         bool setEmpty)
{
    const int rowCount = cells.size();
    QVector<double> numbers(rowCount);
    QVector<bool> isNumber(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        bool ok = false;
        numbers[r] = parseDouble(cells.at(r), false, true, &ok);
        isNumber[r] = ok;
    }
    QStringList column;
    for (int r = 0; r < rowCount; ++r) {
        // The window ends offset rows from the current one and spans interval rows, both ends
        // included. With interval 3 and offset 1, row 4 has end 5 and start 3.
        qint64 end = qint64(r) + offset;
        qint64 start = end - interval + 1;
        // Completeness is judged before the ends are clamped, since afterwards no window would
        // reach outside the rows. It depends on the rows only: a text inside a full window does
        // not make it incomplete.
        const bool incomplete = start < 0 || end > rowCount - 1;
        // A window wholly outside the rows comes out with start greater than end, so the loop
        // below adds nothing. With 5 rows, interval 2 and offset 10, row 0 has start 9 and an end
        // clamped to 4.
        start = std::max<qint64>(start, 0);
        end = std::min<qint64>(end, rowCount - 1);
        NumberList window;
        // The typed text goes in beside the number, as two cells can give the same double and
        // still differ in their digits, like the typed digits of randomCells.
        for (qint64 w = start; w <= end; ++w) {
            if (isNumber.at(int(w)))
                window.append(numbers.at(int(w)), cells.at(int(w)));
        }
        QString text;
        if (!(incomplete && setEmpty) && !window.isEmpty()) {
            double value = 0;
            switch (Statistics.indexOf(statistic)) {
            case 0:
                value = meanOf(window, nullptr);
                break;
            case 1:
                value = medianOf(window, nullptr);
                break;
            case 2:
                value = sumOf(window);
                break;
            case 3:
                value = minOf(window.values(), nullptr);
                break;
            case 4:
                value = maxOf(window.values(), nullptr);
                break;
            default:
                value = maxOf(window.values(), nullptr) - minOf(window.values(), nullptr);
            }
            if (std::isfinite(value))
                text = formatNumber(value, false, -1, true);
        }
        column.append(text);
    }
    return column;
}

// A column of the given kind of values, with texts and empty cells among them.
QStringList randomCells(const QString &kind, int rowCount)
{
    // The seed is made from the length of the kind and the row count alone, so a failing row draws
    // the same cells again. Kinds of equal length share a seed but turn the draws into different
    // texts.
    QRandomGenerator random(kind.size() * 7919 + rowCount);
    // Sums of these can leave the range of a double, which ends near 1.8e308: 1.7e308 + 9e307
    // does, while 1.7e308 - 1.6e308 stays inside it. A total carried from row to row has to
    // recover after such a window.
    const QStringList huge {"1.7e308", "-1.6e308", "9e307", "-8.5e307", "1e-300", "3.25"};
    const QStringList zeros {"0", "-0", "1", "-1", "0.5", "-0.5"};
    // Texts of one double whose typed digits differ: they sort by what was typed.
    const QStringList typed {"1", "1.00000000000000000001", "0.99999999999999999999", "2.5",
                             "2.50000000000000000001", "-1", "0.1", "0.10000000000000000000001"};
    QStringList cells;
    for (int r = 0; r < rowCount; ++r) {
        // Draws 0 to 4 give an empty cell and 5 to 8 a text, so about one cell in eleven holds no
        // number. The last branch takes every kind not named before it, so a misspelt kind would
        // quietly yield the signed zeros.
        const int draw = random.bounded(100);
        if (draw < 5)
            cells.append(QString());
        else if (draw < 9)
            cells.append(QStringLiteral("n/a"));
        else if (kind == "whole numbers")
            cells.append(QString::number(random.bounded(-1000, 1001)));
        else if (kind == "decimals")
            cells.append(QString::number(random.bounded(-500000, 500001) / 100.0, 'f', 2));
        else if (kind == "huge and tiny")
            cells.append(huge.at(random.bounded(huge.size())));
        else if (kind == "typed digits")
            cells.append(typed.at(random.bounded(typed.size())));
        else
            cells.append(zeros.at(random.bounded(zeros.size())));
    }
    return cells;
}

} // namespace

class TestTransformMoving : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the first test and cleanupTestCase once after the
    // last, so the registered prototypes are shared by all slots between them.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void parameters();
    void windows_data();
    void windows();
    void matchesFreshWindows_data();
    void matchesFreshWindows();
    void nonNumbers_data();
    void nonNumbers();
    void naming_data();
    void naming();
};

void TestTransformMoving::parameters()
{
    FakeNode input(QStringList {"a"}, 1);
    TransformMoving transform;
    transform.defineParameters({&input}, false);
    const Parameter *interval = transform.parameter("Interval");
    const Parameter *offset = transform.parameter("Offset");
    QCOMPARE(interval->minimumInt(), 1);
    QCOMPARE(interval->maximumInt(), 999999);
    QCOMPARE(offset->minimumInt(), -999999);
    QCOMPARE(offset->maximumInt(), 999999);
    QCOMPARE(transform.parameter("New_Name")->stringValue(), QStringLiteral("Moving"));
    // On a one-column input the column is chosen from the start.
    QCOMPARE(transform.parameter("Column")->columnIndexValue(), 1);
    // The example follows from the window rule: with interval 3 and offset 1 the window ends 1 row
    // below the current one and starts 3 - 1 = 2 rows above that end, which is 1 row above the
    // current one.
    QVERIFY(
        offset->toolTip().contains(QStringLiteral("'Interval'=3 and 'Offset'=1 uses the rows from 1 above "
                                                  "to 1 below the current row.")));
    QCOMPARE(transform.parameterEnabledStates(), (QList<QPair<QString, bool>> {{"New_Name", false}}));
}

void TestTransformMoving::windows_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("incomplete");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");

    const QStringList five {"1", "2", "3", "4", "5"};
    const QString empty = QStringLiteral("Set empty");
    const QString available = QStringLiteral("Calculate from available");
    QTest::newRow("average, set empty") << five << "Average" << 3 << 0 << empty
                                        << QStringList {"", "", "2", "3", "4"} << "3 values calculated";
    QTest::newRow("average from available")
        << five << "Average" << 3 << 0 << available << QStringList {"1", "1.5", "2", "3", "4"}
        << "5 values calculated";
    QTest::newRow("offset 1, set empty") << five << "Average" << 3 << 1 << empty
                                         << QStringList {"", "2", "3", "4", ""} << "3 values calculated";
    QTest::newRow("offset 1 from available")
        << five << "Average" << 3 << 1 << available << QStringList {"1.5", "2", "3", "4", "4.5"}
        << "5 values calculated";
    // A window of one number still passes through the number format, which turns 2.50 into 2.5.
    // The text x leaves a complete window without numbers, so its cell is empty and is not counted
    // as calculated.
    QTest::newRow("interval 1 sum reformats") << QStringList {"2.50", "x", "1"} << "Sum" << 1 << 0 << empty
                                              << QStringList {"2.5", "", "1"} << "2 values calculated";
    // Subtracting the doubles nearest to 53.825 and 53.824 gives a result with stray digits, not
    // 0.001, so the expected cell needs a sum that respects the decimal digits.
    QTest::newRow("decimals add up exactly")
        << QStringList {"53.825", "-53.824", "10.367"} << "Sum" << 2 << 0 << available
        << QStringList {"53.825", "0.001", "-43.457"} << "3 values calculated";
    QTest::newRow("range") << QStringList {"3", "7", "5"} << "Range" << 3 << 0 << empty
                           << QStringList {"", "", "4"} << "1 value calculated";
    // The window grows to 4 numbers. An even count takes the mean of the middle two: 1 and 9 give
    // 5, and 1, 4, 6, 9 give (4 + 6) / 2 = 5.
    QTest::newRow("median, even count") << QStringList {"1", "9", "4", "6"} << "Median" << 4 << 0 << available
                                        << QStringList {"1", "5", "4", "5"} << "4 values calculated";
    QTest::newRow("minimum and maximum skip text")
        << QStringList {"5", "", "-2"} << "Minimum" << 3 << 0 << available << QStringList {"5", "5", "-2"}
        << "3 values calculated";
    QTest::newRow("maximum") << QStringList {"5", "8", "-2"} << "Maximum" << 2 << 0 << available
                             << QStringList {"5", "8", "8"} << "3 values calculated";
    QTest::newRow("currency counts") << QStringList {"$10", "20"} << "Sum" << 2 << 0 << available
                                     << QStringList {"10", "30"} << "2 values calculated";
    QTest::newRow("window wholly after the data")
        << five << "Sum" << 2 << 10 << available << QStringList {"", "", "", "", ""} << "0 values calculated";
    QTest::newRow("window wholly before the data")
        << five << "Sum" << 2 << -10 << available << QStringList {"", "", "", "", ""}
        << "0 values calculated";
    QTest::newRow("no numbers in the window")
        << QStringList {"a", "b", "3"} << "Average" << 1 << 0 << available << QStringList {"", "", "3"}
        << "1 value calculated";
    // Row 1 is incomplete, row 2 overflows at 2e308, and row 3 adds 1e308 and -1e308 to 0: one
    // overflow must not spoil the window after it.
    QTest::newRow("sum beyond the largest number left empty")
        << QStringList {"1e308", "1e308", "-1e308"} << "Sum" << 2 << 0 << empty << QStringList {"", "", "0"}
        << "1 value calculated";
    // 0 lies below the minimum of 1 that the parameter declares. The run has to treat it as 1, so
    // each row sums only itself.
    QTest::newRow("stored interval 0 reads as 1") << QStringList {"1", "2"} << "Sum" << 0 << 0 << empty
                                                  << QStringList {"1", "2"} << "2 values calculated";
}

void TestTransformMoving::windows()
{
    QFETCH(QStringList, values);
    QFETCH(QString, calculation);
    QFETCH(int, interval);
    QFETCH(int, offset);
    QFETCH(QString, incomplete);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);

    const Dataset input = columnV(values);
    const TransformRun run = runTransform(Moving,
                                          {{"Column", fixtureColumn(0).toVariant()},
                                           {"Calculation", calculation},
                                           {"Interval", interval},
                                           {"Offset", offset},
                                           {"Incomplete", incomplete}},
                                          {input});
    QCOMPARE(lastColumnValues(run.dataset), expected);
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), values);
    QCOMPARE(run.dataset.columnIds(), resultColumnIds({0, -1}, run.nodeId));
    QCOMPARE(run.resultText, resultText);
}

void TestTransformMoving::matchesFreshWindows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("incomplete");
    QTest::addColumn<int>("rowCount");

    // Pairs of interval and offset. 101 with 50 is centred on the row; 999999 with -40 takes all
    // rows up to 40 above, so the first 40 rows have none; 999999 with 999999 starts at the row
    // below the current one; 3 with 200 lies wholly past the 150 rows.
    const QList<QPair<int, int>> windows {{1, 0},   {4, 0},       {4, 2},         {6, -3},
                                          {37, 0},  {37, 20},     {100, 0},       {101, 50},
                                          {999999, 0}, {999999, -40}, {999999, 999999}, {3, 200}};
    for (const char *kind : {"whole numbers", "decimals", "huge and tiny", "signed zeros", "typed digits"}) {
        for (const auto &window : windows) {
            for (const char *incomplete : {"Set empty", "Calculate from available"}) {
                QTest::addRow("%s, interval %d, offset %d, %s", kind, window.first, window.second, incomplete)
                    << QString::fromLatin1(kind) << window.first << window.second
                    << QString::fromLatin1(incomplete) << 150;
            }
        }
    }
    // Windows of more numbers than a median keeps in order, and of fewer after them.
    for (const char *kind : {"whole numbers", "typed digits"}) {
        QTest::addRow("%s, 1500 rows, interval 700", kind)
            << QString::fromLatin1(kind) << 700 << 0 << QStringLiteral("Calculate from available") << 1500;
        // The window ends 900 rows above the current one and starts before the data, so the first
        // 900 rows have none and the last row's window holds 1500 - 900 = 600 rows.
        QTest::addRow("%s, 1500 rows, interval 999999, offset -900", kind)
            << QString::fromLatin1(kind) << 999999 << -900 << QStringLiteral("Calculate from available")
            << 1500;
    }
}

void TestTransformMoving::matchesFreshWindows()
{
    QFETCH(QString, kind);
    QFETCH(int, interval);
    QFETCH(int, offset);
    QFETCH(QString, incomplete);
    QFETCH(int, rowCount);

    const QStringList cells = randomCells(kind, rowCount);
    for (const QString &statistic : Statistics) {
        const TransformRun run = runTransform(Moving,
                                              {{"Column", fixtureColumn(0).toVariant()},
                                               {"Calculation", statistic},
                                               {"Interval", interval},
                                               {"Offset", offset},
                                               {"Incomplete", incomplete}},
                                              {columnV(cells)});
        const QStringList expected
            = freshWindows(cells, statistic, interval, offset, incomplete == QStringLiteral("Set empty"));
        // Comparing first and then searching for the difference lets the message name the
        // statistic and the row. The search relies on the lists being unequal and on both holding
        // one text per row.
        if (lastColumnValues(run.dataset) != expected) {
            const QStringList actual = lastColumnValues(run.dataset);
            int row = 0;
            while (actual.at(row) == expected.at(row))
                ++row;
            QFAIL(
                qPrintable(QStringLiteral("%1, row %2: %3, expected %4")
                               .arg(statistic, QString::number(row + 1), actual.at(row), expected.at(row))));
        }
    }
}

void TestTransformMoving::nonNumbers_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("none") << QStringList {"1", "2"} << QStringList {};
    QTest::newRow("an empty cell is quoted")
        << QStringList {"1", ""} << QStringList {"'' is not a numerical value in row 2."};
    // Up to four cells are quoted in full; from the fifth on, the rest are folded into one line
    // with their count.
    QTest::newRow("four quoted") << QStringList {"a", "b", "c", "d"}
                                 << QStringList {"'a' is not a numerical value in row 1.",
                                                 "'b' is not a numerical value in row 2.",
                                                 "'c' is not a numerical value in row 3.",
                                                 "'d' is not a numerical value in row 4."};
    QTest::newRow("one other") << QStringList {"a", "b", "c", "d", "e"}
                               << QStringList {"'a' is not a numerical value in row 1.",
                                               "'b' is not a numerical value in row 2.",
                                               "'c' is not a numerical value in row 3.",
                                               "'d' is not a numerical value in row 4.", "+ 1 other"};
    // The number in row 4 is passed over but still counts as a row, so x is quoted for row 5, and
    // y and z make up the 2 others. The text %2 has to come through untouched rather than be
    // filled in as a marker.
    QTest::newRow("six, with markers quoted as they are")
        << QStringList {"%2", "nan", "inf", "1", "x", "y", "z"}
        << QStringList {"'%2' is not a numerical value in row 1.", "'nan' is not a numerical value in row 2.",
                        "'inf' is not a numerical value in row 3.", "'x' is not a numerical value in row 5.",
                        "+ 2 others"};
}

void TestTransformMoving::nonNumbers()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);

    const TransformRun run
        = runTransform(Moving, {{"Column", fixtureColumn(0).toVariant()}}, {columnV(values)});
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
}

void TestTransformMoving::naming_data()
{
    QTest::addColumn<QVariant>("column");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("automatic") << fixtureColumn(1).toVariant() << true << QStringList {"A", "Sales"}
                               << QStringList {"A", "Sales", "Moving Median Sales"} << QStringList {};
    // Without a header the existing columns are named by their numbers, and the new name uses the
    // number 2 where it would use Sales.
    QTest::newRow("automatic, no header") << fixtureColumn(1).toVariant() << true << QStringList {}
                                          << QStringList {"1", "2", "Moving Median 2"} << QStringList {};
    QTest::newRow("manual") << fixtureColumn(1).toVariant() << false << QStringList {"A", "Sales"}
                            << QStringList {"A", "Sales", "Typed"} << QStringList {};
    QTest::newRow("no column") << QVariant() << true << QStringList {"A", "Sales"}
                               << QStringList {"A", "Sales", "Moving Median"}
                               << QStringList {"1 option not set ('Column')"};
    // Index 5 is past the two columns of the input and is reported as if nothing had been chosen;
    // the new column is still added.
    QTest::newRow("vanished column") << fixtureColumn(5).toVariant() << true << QStringList {"A", "Sales"}
                                     << QStringList {"A", "Sales", "Moving Median"}
                                     << QStringList {"1 option not set ('Column')"};
}

void TestTransformMoving::naming()
{
    QFETCH(QVariant, column);
    QFETCH(bool, automatic);
    QFETCH(QStringList, header);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, warnings);

    const Dataset input = table(header, {{"x", "1"}, {"y", "3"}});
    const TransformRun run = runTransform(Moving,
                                          {{"Column", column},
                                           {"Calculation", "Median"},
                                           {"Interval", 1},
                                           {"Auto_New_Name", automatic},
                                           {"New_Name", "Typed"}},
                                          {input});
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(rowsOf(run.dataset).first().mid(0, 2), (QStringList {"x", "1"}));
}

// The .moc include after this line holds the meta-object code that Qt's moc writes for a Q_OBJECT
// class defined in a .cpp file; the class would not link without it.
MORVANE_TEST(TestTransformMoving)
#include "test_transformmoving.moc"
