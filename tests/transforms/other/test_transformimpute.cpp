#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Impute = QStringLiteral("Impute");
const QString Matching = QStringLiteral("Rows with matching values for:");

using namespace TransformFixture;

} // namespace

class TestTransformImpute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void allRows_data();
    void allRows();
    void matching_data();
    void matching();
    void ownColumnIsNoMatch();
    void warningsAreCapped();
    void followsTheDefaultLocale();
};

void TestTransformImpute::initTestCase()
{
    registerTestTransforms();
}

void TestTransformImpute::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformImpute::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformImpute::allRows_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("mode tie takes the smaller text")
        << QStringList {"V"} << QStringList {"b", "a", "b", "a", ""} << "Mode"
        << QStringList {"b", "a", "b", "a", "a"}
        << QStringList {"2 values occur 2 time(s) in column 'V' and could be used as the mode value:\na,b\n"
                        "Just 'a' was used as the mode value"}
        << QStringList {"In column 'V' 1 empty value(s) set to mode of 'a', which occurs 2 time(s) in 5 "
                        "row(s)"}
        << "1 changed";
    QTest::newRow("seven tied modes")
        << QStringList {"V"} << QStringList {"g", "f", "e", "d", "c", "b", "a", ""} << "Mode"
        << QStringList {"g", "f", "e", "d", "c", "b", "a", "a"}
        << QStringList {"7 values occur 1 time(s) in column 'V' and could be used as the mode value:\n"
                        "a,b,c,d,e,+ 2 more\nJust 'a' was used as the mode value"}
        << QStringList {"In column 'V' 1 empty value(s) set to mode of 'a', which occurs 1 time(s) in 8 "
                        "row(s)"}
        << "1 changed";
    QTest::newRow("a space is a value") << QStringList {"V"} << QStringList {" ", " ", "x", ""} << "Mode"
                                        << QStringList {" ", " ", "x", " "} << QStringList()
                                        << QStringList {"In column 'V' 1 empty value(s) set to mode of ' ', "
                                                        "which occurs 2 time(s) in 4 row(s)"}
                                        << "1 changed";
    QTest::newRow("average ignores text")
        << QStringList {"V"} << QStringList {"1", "", "2", "x"} << "Average"
        << QStringList {"1", "1.5", "2", "x"} << QStringList()
        << QStringList {"1 empty value(s) set to column 'V' average of 1.5"} << "1 changed";
    QTest::newRow("median") << QStringList {"V"} << QStringList {"10", "", "1", "3", ""} << "Median"
                            << QStringList {"10", "3", "1", "3", "3"} << QStringList()
                            << QStringList {"2 empty value(s) set to column 'V' median of 3"} << "2 changed";
    const QString largest = QString::number(1e308, 'f', 0);
    for (const QString &statistic : {QStringLiteral("Average"), QStringLiteral("Median")})
        QTest::addRow("%s of the largest numbers", qPrintable(statistic))
            << QStringList {"V"} << QStringList {"1e308", "", "1e308"} << statistic
            << QStringList {"1e308", largest, "1e308"} << QStringList()
            << QStringList {QStringLiteral("1 empty value(s) set to column 'V' %1 of %2")
                                .arg(statistic.toLower(), largest)}
            << "1 changed";
    QTest::newRow("no numbers")
        << QStringList {"V"} << QStringList {"x", "", "y"} << "Average" << QStringList {"x", "", "y"}
        << QStringList {"No numeric values in column 'V' to set average of 1 empty value(s)"} << QStringList()
        << "No changes";
    QTest::newRow("only empty cells")
        << QStringList {"V"} << QStringList {"", ""} << "Mode" << QStringList {"", ""}
        << QStringList {"No non-empty values in column 'V' to set mode of 2 empty values"} << QStringList()
        << "No changes";
    QTest::newRow("nothing empty") << QStringList() << QStringList {"1", "2"} << "Mode"
                                   << QStringList {"1", "2"}
                                   << QStringList {"Column '1' has no empty values to impute"}
                                   << QStringList() << "No changes";
}

void TestTransformImpute::allRows()
{
    QFETCH(QStringList, header);
    QFETCH(QStringList, values);
    QFETCH(QString, statistic);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, info);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Impute, {{"Columns", fixtureColumns({0})}, {"Using", statistic}},
                                          {table(header, columnRows(values))});
    QCOMPARE(rowsOf(run.dataset), columnRows(expected));
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, info);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformImpute::matching_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QVariant>("filled");
    QTest::addColumn<QString>("statistic");
    QTest::addColumn<QString>("matchType");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const Rows cities {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"}, {"Oslo", ""}, {"Rome", ""}, {"Nice", ""}};
    QTest::newRow("exact match") << cities << fixtureColumns({1}) << "Mode"
                                 << "Exact match" << true
                                 << Rows {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"},
                                          {"Oslo", "a"}, {"Rome", "b"}, {"Nice", ""}}
                                 << QStringList {"1 empty value(s) not imputed in column 'B'"}
                                 << "2 changed, 1 left empty";
    QTest::newRow("best match uses every row without a shared value")
        << cities << fixtureColumns({1}) << "Mode"
        << "Best match" << true
        << Rows {{"Oslo", "a"}, {"Oslo", "a"}, {"Rome", "b"}, {"Oslo", "a"}, {"Rome", "b"}, {"Nice", "a"}}
        << QStringList() << "3 changed";
    QTest::newRow("case sensitive") << Rows {{"ABC", "1"}, {"abc", ""}} << fixtureColumns({1}) << "Average"
                                    << "Exact match" << true << Rows {{"ABC", "1"}, {"abc", ""}}
                                    << QStringList {"1 empty value(s) not imputed in column 'B'"}
                                    << "No changes";
    QTest::newRow("case ignored") << Rows {{"ABC", "1"}, {"abc", ""}} << fixtureColumns({1}) << "Average"
                                  << "Exact match" << false << Rows {{"ABC", "1"}, {"abc", "1"}}
                                  << QStringList() << "1 changed";
    QTest::newRow("matches without numbers")
        << Rows {{"k", "x"}, {"k", ""}} << fixtureColumns({1}) << "Median"
        << "Exact match" << true << Rows {{"k", "x"}, {"k", ""}}
        << QStringList {"No matches with numeric values in column 'B' to set median of row 2 empty value",
                        "1 empty value(s) not imputed in column 'B'"}
        << "No changes";
    QTest::newRow("two columns, one row without a match")
        << Rows {{"k1", "", "5"}, {"k1", "7", ""},  {"k2", "", "6"}, {"k2", "9", "6"},
                 {"k3", "", "3"}, {"k3", "1", "2"}, {"k4", "2", ""}}
        << fixtureColumns({1, 2}) << "Average"
        << "Exact match" << true
        << Rows {{"k1", "7", "5"}, {"k1", "7", "5"}, {"k2", "9", "6"}, {"k2", "9", "6"},
                 {"k3", "1", "3"}, {"k3", "1", "2"}, {"k4", "2", ""}}
        << QStringList {"1 empty value(s) not imputed in column 'C'"} << "4 changed, 1 left empty";
}

void TestTransformImpute::matching()
{
    QFETCH(Rows, rows);
    QFETCH(QVariant, filled);
    QFETCH(QString, statistic);
    QFETCH(QString, matchType);
    QFETCH(bool, caseSensitive);
    QFETCH(Rows, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const QStringList header = QStringList {"A", "B", "C"}.mid(0, rows.first().size());
    const TransformRun run = runTransform(Impute,
                                          {{"Columns", filled},
                                           {"Using", statistic},
                                           {"Of", Matching},
                                           {"Matching_Columns", fixtureColumns({0})},
                                           {"Match_Type", matchType},
                                           {"Case_Sensitive", caseSensitive}},
                                          {table(header, rows)});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformImpute::ownColumnIsNoMatch()
{
    const Rows rows {{"a", ""}, {"", "b"}};
    const TransformRun run = runTransform(Impute,
                                          {{"Columns", fixtureColumns({0, 1})},
                                           {"Of", Matching},
                                           {"Matching_Columns", fixtureColumns({0})},
                                           {"Match_Type", "Best match"}},
                                          {table({"A", "B"}, rows)});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"a", "b"}, {"", "b"}}));
    QCOMPARE(run.warnings, QStringList {"No columns checked to match against"});
    // The first column's empty cell is not counted, so nothing is left empty.
    QCOMPARE(run.resultText, QStringLiteral("1 changed"));
}

void TestTransformImpute::warningsAreCapped()
{
    // Every row its own key: each empty cell gets a mode warning of its own.
    Rows rows;
    for (int i = 0; i < 1100; ++i) {
        const QString key = QString::number(i);
        rows << QStringList {key, "x"} << QStringList {key, "y"} << QStringList {key, ""};
    }
    const ParameterValues values {{"Columns", fixtureColumns({1})},
                                  {"Of", Matching},
                                  {"Matching_Columns", fixtureColumns({0})},
                                  {"Case_Sensitive", false}};
    for (int run = 0; run < 2; ++run) {
        const TransformRun result = runTransform(Impute, values, {table({"K", "V"}, rows)});
        QCOMPARE(result.warnings.size(), 1001);
        QCOMPARE(result.warnings.last(), QStringLiteral("\n...etc"));
        QVERIFY(result.warnings.first().endsWith(
            QStringLiteral("row 3:\nx,y\nJust 'x' was used as the mode value")));
        QCOMPARE(result.resultText, QStringLiteral("1,100 changed"));
    }
}

void TestTransformImpute::followsTheDefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TransformRun run = runTransform(Impute, {{"Columns", fixtureColumns({0})}, {"Using", "Average"}},
                                          {table({"V"}, columnRows({"1,5", "", "2"}))});
    QCOMPARE(rowsOf(run.dataset), columnRows({"1,5", "1,75", "2"}));
}

MORVANE_TEST(TestTransformImpute)
#include "test_transformimpute.moc"
