/*
 * Runs the "Outliers" transform on small one-column tables and compares the resulting rows, info
 * lines, warnings and result text with values worked out by hand. Most cases build an option list,
 * pass it through withColumn so that the first column is chosen, and hand it to runTransform with
 * the input table. Options left out fall back to the transform's defaults, which the expectations
 * therefore pin down too: quartile scoring, a threshold of 1.5 and changing outliers to the
 * nearest fence. The transforms must be registered before the first run, and the default locale is
 * shared state that is reset after each test.
 */
#include "core/columnanalysis.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Outliers = QStringLiteral("Outliers");

using namespace TransformFixture;

// Takes the list by value, so the caller's options stay untouched while the column choice is put
// in front of them.
ParameterValues withColumn(ParameterValues values)
{
    values.prepend({"Column", fixtureColumn(0).toVariant()});
    return values;
}

// The median 13 belongs to neither half, so the quartiles are the middles of 10, 11, 12 and of 14,
// 15, 100, that is 11 and 15. The range is 4 and the fences lie 1.5 ranges outside: 11 - 6 = 5 and
// 15 + 6 = 21. Only 100 falls outside.
const QStringList WithOutlier {"10", "11", "12", "13", "14", "15", "100"};
const QStringList SpreadInfo {"7 numeric values",       "Quartile 1=11", "Quartile 3=15",
                              "Inter Quartile Range=4", "Lower fence=5", "Upper fence=21"};

} // namespace

// Qt Test calls the private slots in declaration order and pairs a slot with its data function by
// the _data suffix, so both names must be changed together.
class TestTransformOutliers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void actions_data();
    void actions();
    void scores();
    void standardDeviation();
    void insufficientValues();
    void nonNumericBlock_data();
    void nonNumericBlock();
    void failedScoreKeepsNumericRows_data();
    void failedScoreKeepsNumericRows();
    void linesInTheCLocale();
};

void TestTransformOutliers::initTestCase()
{
    registerTestTransforms();
}

void TestTransformOutliers::cleanupTestCase()
{
    removeTransformPrototypes();
}

// Runs after each test function and each data row, even a failed one, so the German locale set in
// linesInTheCLocale can't leak into other number parsing.
void TestTransformOutliers::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformOutliers::actions_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<ParameterValues>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");

    // Quartiles 1.5 and 52 give a range of 50.5 and an upper fence of 52 + 75.75 = 127.75, so even
    // 100 is inside.
    QTest::newRow("no outlier") << QStringList {"1", "2", "3", "4", "100"} << ParameterValues()
                                << QStringList {"1", "2", "3", "4", "100"} << "No changes";
    QTest::newRow("change to threshold")
        << WithOutlier << ParameterValues() << QStringList {"10", "11", "12", "13", "14", "15", "21"}
        << "1 changed";
    // Here the quartiles are 10 and 14, so the lower fence is 10 - 6 = 4.
    QTest::newRow("low outlier to the lower fence")
        << QStringList {"-50", "10", "11", "12", "13", "14", "15"} << ParameterValues()
        << QStringList {"4", "10", "11", "12", "13", "14", "15"} << "1 changed";
    QTest::newRow("remove outlier rows") << WithOutlier << ParameterValues {{"Action", "Remove outlier rows"}}
                                         << QStringList(WithOutlier.mid(0, 6)) << "1 row removed";
    QTest::newRow("keep outlier rows") << WithOutlier << ParameterValues {{"Action", "Keep outlier rows"}}
                                       << QStringList {"100"} << "6 rows removed";
    QTest::newRow("set value") << WithOutlier
                               << ParameterValues {{"Action", "Set value"}, {"New_Value", "big"}}
                               << QStringList {"10", "11", "12", "13", "14", "15", "big"} << "1 changed";
    // The outlier is found, but writing the same text back doesn't count as a change.
    QTest::newRow("set value equal to the outlier")
        << WithOutlier << ParameterValues {{"Action", "Set value"}, {"New_Value", "100"}} << WithOutlier
        << "No changes";
    // 21 scores (21 - 15) / 4 = 1.5, so the comparison with the threshold has to be strict.
    QTest::newRow("score exactly at the threshold is kept")
        << QStringList {"10", "11", "12", "13", "14", "15", "21"} << ParameterValues()
        << QStringList {"10", "11", "12", "13", "14", "15", "21"} << "No changes";
    // Squares of the deviations lie beyond the range of a double, or below its smallest value.
    for (const char *outlier : {"1e200", "1e-200"}) {
        QStringList zeros;
        for (int i = 0; i < 9; ++i)
            zeros.append(QStringLiteral("0"));
        // Squaring 1e200 would overflow to infinity and squaring 1e-200 would underflow to zero,
        // so a plain sum of squares fails for both. The score itself is ordinary: with mean 0.1x
        // and sample deviation of about 0.316x, the outlier x scores about 2.85 and the zeros
        // about -0.32.
        QTest::addRow("standard deviation of %s", outlier)
            << zeros + QStringList {QString::fromLatin1(outlier)}
            << ParameterValues {{"Score_By", "Standard Deviation"}, {"Action", "Remove outlier rows"}}
            << zeros << "1 row removed";
    }
    // Cells inside the fences keep their text with the sign, while the replaced cell gets the bare
    // fence value.
    QTest::newRow("currency sign before the digits")
        << QStringList {"$10", "$11", "$12", "$13", "$14", "$15", "$100"} << ParameterValues()
        << QStringList {"$10", "$11", "$12", "$13", "$14", "$15", "21"} << "1 changed";
}

void TestTransformOutliers::actions()
{
    QFETCH(QStringList, values);
    QFETCH(ParameterValues, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Outliers, withColumn(options), {table({"V"}, columnRows(values))});
    QCOMPARE(rowsOf(run.dataset), columnRows(expected));
    QCOMPARE(run.resultText, resultText);
}

void TestTransformOutliers::scores()
{
    const TransformRun run
        = runTransform(Outliers, withColumn({{"Add_Scores", true}}), {table({"V"}, columnRows(WithOutlier))});
    QCOMPARE(run.dataset.headerList(), (QStringList {"V", "Score"}));
    // Scores count ranges beyond the nearer quartile and are 0 between the quartiles: (10 - 11) /
    // 4 = -0.25 and (100 - 15) / 4 = 21.25. The last one belongs to the original 100, not to the
    // 21 that replaces it.
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(1)),
             (QStringList {"-0.25", "0", "0", "0", "0", "0", "21.25"}));
    QCOMPARE(run.info, SpreadInfo);
    QVERIFY(run.warnings.isEmpty());
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 1 col added"));

    // The quartiles of an even count and of 1, 2, 3, 4, 100.
    const TransformRun small
        = runTransform(Outliers, withColumn({}), {table({"V"}, columnRows({"1", "2", "3", "4", "100"}))});
    // The median 3 is left out, so each quartile averages two values: (1 + 2) / 2 = 1.5 and (4 +
    // 100) / 2 = 52. mid(1, 3) skips the line with the value count.
    QCOMPARE(small.info.mid(1, 3),
             (QStringList {"Quartile 1=1.5", "Quartile 3=52", "Inter Quartile Range=50.5"}));
}

void TestTransformOutliers::standardDeviation()
{
    const TransformRun run = runTransform(
        Outliers, withColumn({{"Score_By", "Standard Deviation"}, {"Threshold", 1.0}, {"Add_Scores", true}}),
        {table({"V"}, columnRows({"2", "4", "4", "4", "5", "5", "7", "9"}))});
    // The squared deviations sum to 32 and are divided by n - 1 = 7, giving 2.13809; dividing by 8
    // would give 2. Value 2 then scores -3 / 2.13809, about -1.403.
    QCOMPARE(run.info.mid(1, 2), (QStringList {"Average (mean)=5", "Standard deviation=2.13809"}));
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(1)).left(6), QStringLiteral("-1.403"));
    // 2 and 9 lie more than one deviation away and move to the fences.
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)).left(5), QStringLiteral("2.861"));
    // The fences are 5 - 2.13809 and 5 + 2.13809. Only the leading characters are compared, so the
    // test doesn't depend on how many digits are written.
    QCOMPARE(run.dataset.cell(RowIndex(7), ColumnIndex(0)).left(5), QStringLiteral("7.138"));
}

void TestTransformOutliers::insufficientValues()
{
    const TransformRun run
        = runTransform(Outliers, withColumn({{"Add_Scores", true}, {"Action", "Keep outlier rows"}}),
                       {table({"V"}, columnRows({"1", "500"}))});
    // Both rows stay although the action is to keep only outliers: with too few values no row is
    // removed, and the score column is still added but left empty.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", ""}, {"500", ""}}));
    QCOMPARE(run.warnings, QStringList {"Insufficient numeric values to calculate outliers."});
    QCOMPARE(run.info, QStringList {"2 numeric values"});
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));

    // Without a chosen column only the empty score column is added.
    const TransformRun unchosen
        = runTransform(Outliers, {{"Add_Scores", true}}, {table({"V", "W"}, {{"1", "2"}})});
    QCOMPARE(rowsOf(unchosen.dataset), (Rows {{"1", "2", ""}}));
    // Only the item's note on the unset option; the transform itself reports nothing.
    QCOMPARE(unchosen.warnings, QStringList {"1 option not set ('Column')"});
    QVERIFY(unchosen.info.isEmpty());
    QCOMPARE(unchosen.resultText, QStringLiteral("1 col added"));
}

void TestTransformOutliers::nonNumericBlock_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("tail");

    QTest::newRow("change to threshold")
        << "Change to threshold" << QStringList {"", "Can't change non-numeric values to threshold."};
    QTest::newRow("remove") << "Remove outlier rows" << QStringList {""};
}

void TestTransformOutliers::nonNumericBlock()
{
    QFETCH(QString, action);
    QFETCH(QStringList, tail);

    const QStringList values = QStringList {"a", "1", "", "2", "b", "c", "3", "d", "e", "f"};
    const TransformRun run
        = runTransform(Outliers, withColumn({{"Action", action}}), {table({"V"}, columnRows(values))});
    // Row numbers start at 1 and count numeric rows too. An empty cell counts as non-numeric, and
    // only the first five are listed, which leaves 'e' and 'f' as the others.
    const QStringList expected
        = QStringList {"7 non-numeric values:", "'a' at row 1", "'' at row 3", "'b' at row 5",
                       "'c' at row 6",          "'d' at row 8", "+ 2 others"}
        + tail;
    QCOMPARE(run.warnings, expected);
    QCOMPARE(run.resultText, QStringLiteral("7 non-numeric"));
}

// Six equal values give a range of 0, so no score can be computed. Numeric rows then count as not
// outliers: "Remove outlier rows" leaves them and "Keep outlier rows" drops them. The text row
// follows the Non_Numeric option alone.
void TestTransformOutliers::failedScoreKeepsNumericRows_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("nonNumeric");
    QTest::addColumn<QStringList>("expected");

    const QStringList values {"5", "5", "5", "5", "5", "5", "x"};
    QTest::newRow("remove, text an outlier") << "Remove outlier rows"
                                             << "Treat as outlier" << QStringList(values.mid(0, 6));
    QTest::newRow("keep, text an outlier") << "Keep outlier rows"
                                           << "Treat as outlier" << QStringList {"x"};
    QTest::newRow("keep, text no outlier") << "Keep outlier rows"
                                           << "Treat as not outlier" << QStringList();
    QTest::newRow("set value, text an outlier")
        << "Set value"
        << "Treat as outlier" << QStringList {"5", "5", "5", "5", "5", "5", "new"};
    // The fences are reported as 0 in this case, yet no 5 may be moved to them, and 'x' stays
    // because text can't be changed to a threshold.
    QTest::newRow("change to threshold") << "Change to threshold"
                                         << "Treat as outlier" << values;
}

void TestTransformOutliers::failedScoreKeepsNumericRows()
{
    QFETCH(QString, action);
    QFETCH(QString, nonNumeric);
    QFETCH(QStringList, expected);

    const TransformRun run = runTransform(
        Outliers,
        withColumn(
            {{"Action", action}, {"Non_Numeric", nonNumeric}, {"New_Value", "new"}, {"Add_Scores", true}}),
        {table({"V"}, columnRows({"5", "5", "5", "5", "5", "5", "x"}))});
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), expected);
    // No row has a score.
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(1)).join(QString()), QString());
    QCOMPARE(run.warnings.first(), QStringLiteral("Inter quartile range = 0."));
    QCOMPARE(run.info, (QStringList {"6 numeric values", "Lower fence=0", "Upper fence=0"}));
}

// Input follows the default locale, so "1000,5" is read as 1000.5, but the info lines keep a
// decimal point. The first quartile is (1000.5 + 2000) / 2 = 1500.25. The third is 2502000, which
// appears as 2.502e+06 because six significant digits are written.
void TestTransformOutliers::linesInTheCLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TransformRun run = runTransform(
        Outliers, withColumn({}), {table({"V"}, columnRows({"1000,5", "2000", "3000", "4000", "5000000"}))});
    QCOMPARE(run.info.mid(1, 3),
             (QStringList {"Quartile 1=1500.25", "Quartile 3=2.502e+06", "Inter Quartile Range=2.5005e+06"}));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file; without it the generated meta-object code would be missing at link time.
MORVANE_TEST(TestTransformOutliers)
#include "test_transformoutliers.moc"
