#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/other/transformunits.h"
#include "transforms/parameter.h"
#include "transforms/unitindex.h"

#include <QtTest>

namespace {

const QString Units = QStringLiteral("Units");

using namespace TransformFixture;

} // namespace

class TestTransformUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void unitTable_data();
    void unitTable();
    void everyUnitOnce();
    void choicesSortedWithTheBaseUnitChosen();
    void conversions_data();
    void conversions();
    void nothingToDo_data();
    void nothingToDo();
    void nonNumericBlock();
    void followsTheDefaultLocale_data();
    void followsTheDefaultLocale();
};

void TestTransformUnits::initTestCase()
{
    buildUnitIndex();
    registerTestTransforms();
}

void TestTransformUnits::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformUnits::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformUnits::unitTable_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unitCount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");

    QTest::newRow("angle") << 0 << "Angle" << 4 << "Radians" << 0.0174533 << 0.0;
    QTest::newRow("area") << 1 << "Area" << 8 << "Square miles" << 3.861e-07 << 0.0;
    QTest::newRow("energy") << 2 << "Energy" << 10 << "Therms (US)" << 9.4804e-09 << 0.0;
    QTest::newRow("length") << 3 << "Length" << 9 << "Nautical miles" << 0.0005399568 << 0.0;
    QTest::newRow("mass") << 4 << "Mass" << 9 << "Tons (Imperial)" << 0.000984207 << 0.0;
    QTest::newRow("power") << 5 << "Power" << 6 << "Horsepower (Metric)" << 0.0013596216 << 0.0;
    QTest::newRow("pressure") << 6 << "Pressure" << 4 << "Standard atmospheres" << 9.8692e-06 << 0.0;
    QTest::newRow("temperature") << 7 << "Temperature" << 3 << "Fahrenheit" << 1.8 << 32.0;
    QTest::newRow("kelvin") << 7 << "Temperature" << 3 << "Kelvin" << 1.0 << 273.15;
    QTest::newRow("time days") << 8 << "Time" << 7 << "Days" << 1.1574074074074073e-05 << 0.0;
    QTest::newRow("time years") << 8 << "Time" << 7 << "Years" << 3.168808781402895e-08 << 0.0;
    QTest::newRow("time minutes") << 8 << "Time" << 7 << "Minutes" << 0.016666666666666666 << 0.0;
    QTest::newRow("velocity") << 9 << "Velocity" << 5 << "Knots" << 1.94384 << 0.0;
    QTest::newRow("volume") << 10 << "Volume" << 10 << "Pints (US)" << 2.11338 << 0.0;
}

void TestTransformUnits::unitTable()
{
    QFETCH(int, dimension);
    QFETCH(QString, name);
    QFETCH(int, unitCount);
    QFETCH(QString, unit);
    QFETCH(double, factor);
    QFETCH(double, offset);

    QCOMPARE(unitDimensionName(dimension), name);
    const QList<UnitDefinition> units = unitDefinitions(dimension);
    QCOMPARE(units.size(), unitCount);
    QCOMPARE(units.first().factor, 1.0);
    QCOMPARE(units.first().offset, 0.0);
    const QPair<double, double> found = unitIndex().value(unit);
    // Exactly the table's doubles, not merely close to them.
    QVERIFY(found.first == factor);
    QVERIFY(found.second == offset);
}

void TestTransformUnits::everyUnitOnce()
{
    QCOMPARE(unitDimensions().size(), 11);
    QStringList all;
    for (const int dimension : unitDimensions())
        all += unitNames(dimension);
    QCOMPARE(all.size(), 75);
    QCOMPARE(unitIndex().size(), 75);
    QVERIFY(unitDimensionName(11).isEmpty() && unitDefinitions(-1).isEmpty());
}

void TestTransformUnits::choicesSortedWithTheBaseUnitChosen()
{
    FakeNode input({"a"}, 1);
    TransformUnits transform;
    transform.defineParameters({&input}, false);
    QCOMPARE(transform.parameter("Dimension")->selectionText(), QStringLiteral("Time"));
    const Parameter *from = transform.parameter("UnitsFrom8");
    QCOMPARE(from->choices().toStringList(),
             (QStringList {"Days", "Hours", "Milliseconds", "Minutes", "Seconds", "Weeks", "Years"}));
    QCOMPARE(from->selectionText(), QStringLiteral("Seconds"));
    QCOMPARE(transform.parameter("UnitsTo8")->selectionText(), QStringLiteral("Seconds"));
    QCOMPARE(transform.parameter("UnitsFrom1")->choices().toStringList().mid(0, 3),
             (QStringList {"Acres", "Hectares", "Square foot"}));
    // The only column is chosen.
    QCOMPARE(transform.parameter("Columns")->columnsValue(false), QList<int> {1});
}

void TestTransformUnits::conversions_data()
{
    QTest::addColumn<QString>("dimension");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("celsius to fahrenheit")
        << "Temperature"
        << "Celsius/Centigrade"
        << "Fahrenheit" << QStringList {"100", "-40"} << QStringList {"212", "-40"}
        << "1 changed, 1 unchanged, 0 non-numeric";
    QTest::newRow("kelvin to celsius") << "Temperature"
                                       << "Kelvin"
                                       << "Celsius/Centigrade" << QStringList {"0"} << QStringList {"-273.15"}
                                       << "1 changed, 0 unchanged, 0 non-numeric";
    QTest::newRow("meters to centimeters")
        << "Length"
        << "Meters"
        << "Centimeters" << QStringList {"1.5", "0.25", "0", "0.0"} << QStringList {"150", "25", "0", "0"}
        << "3 changed, 1 unchanged, 0 non-numeric";
    QTest::newRow("too large a result stays")
        << "Length"
        << "Kilometers"
        << "Millimeters" << QStringList {"1e305", "2"} << QStringList {"1e305", "2000000"}
        << "1 changed, 0 unchanged, 1 non-numeric";
    QTest::newRow("hours to seconds") << "Time"
                                      << "Hours"
                                      << "Seconds" << QStringList {"1", "0.5"} << QStringList {"3600", "1800"}
                                      << "2 changed, 0 unchanged, 0 non-numeric";
}

void TestTransformUnits::conversions()
{
    QFETCH(QString, dimension);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);

    const int id = unitDimensions().at(QStringList {"Angle", "Area", "Energy", "Length", "Mass", "Power",
                                                    "Pressure", "Temperature", "Time", "Velocity", "Volume"}
                                           .indexOf(dimension));
    const TransformRun run = runTransform(Units,
                                          {{"Columns", fixtureColumns({0})},
                                           {"Dimension", dimension},
                                           {QStringLiteral("UnitsFrom%1").arg(id), from},
                                           {QStringLiteral("UnitsTo%1").arg(id), to}},
                                          {table({"V"}, columnRows(values))});
    QCOMPARE(rowsOf(run.dataset), columnRows(expected));
    QCOMPARE(run.resultText, resultText);
}

void TestTransformUnits::nothingToDo_data()
{
    QTest::addColumn<ParameterValues>("values");

    QTest::newRow("defaults") << ParameterValues {{"Columns", fixtureColumns({0})}};
    QTest::newRow("same unit") << ParameterValues {{"Columns", fixtureColumns({0})},
                                                   {"Dimension", "Length"},
                                                   {"UnitsFrom3", "Feet"},
                                                   {"UnitsTo3", "Feet"}};
    QTest::newRow("no column") << ParameterValues {{"Dimension", "Length"}, {"UnitsTo3", "Feet"}};
}

void TestTransformUnits::nothingToDo()
{
    QFETCH(ParameterValues, values);

    const TransformRun run = runTransform(Units, values, {table({"V", "W"}, {{"1", "2"}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", "2"}}));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformUnits::nonNumericBlock()
{
    const TransformRun run = runTransform(
        Units, {{"Columns", fixtureColumns({0, 1})}, {"Dimension", "Length"}, {"UnitsTo3", "Centimeters"}},
        {table({"A", ""}, {{"a", "1"}, {"", "b"}, {"c", "d"}, {"5", "2"}, {"f", "g"}})});
    QCOMPARE(run.warnings,
             (QStringList {"7 non-numeric values:", "'a' at column 'A' row 1", "'' at column 'A' row 2",
                           "'b' at column '2' row 2", "'c' at column 'A' row 3", "'d' at column '2' row 3",
                           "+ 2 others", ""}));
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 0 unchanged, 7 non-numeric"));

    const TransformRun one = runTransform(
        Units, {{"Columns", fixtureColumns({0})}, {"Dimension", "Length"}, {"UnitsTo3", "Centimeters"}},
        {table({"A"}, {{"x"}, {"0"}})});
    QCOMPARE(one.warnings, (QStringList {"1 non-numeric value:", "'x' at column 'A' row 1", ""}));
    QCOMPARE(one.resultText, QStringLiteral("No changes"));
}

void TestTransformUnits::followsTheDefaultLocale_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("meters") << "Meters"
                            << "Centimeters"
                            << "1,5"
                            << "150";
    QTest::newRow("kilometers") << "Kilometers"
                                << "Meters"
                                << "0,25"
                                << "250";
    QTest::newRow("written with a comma") << "Centimeters"
                                          << "Meters"
                                          << "25"
                                          << "0,25";
}

void TestTransformUnits::followsTheDefaultLocale()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TransformRun run = runTransform(
        Units,
        {{"Columns", fixtureColumns({0})}, {"Dimension", "Length"}, {"UnitsFrom3", from}, {"UnitsTo3", to}},
        {table({"V"}, {{value}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{expected}}));
}

MORVANE_TEST(TestTransformUnits)
#include "test_transformunits.moc"
