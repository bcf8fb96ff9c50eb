/*
 * Checks the unit table and the Units transform that converts numeric cells with it. The table
 * tests pin the dimension numbers, the unit counts and the neutral factors of the base units,
 * while conversions with known results go through the whole transform, by way of convert().
 * Further tests cover the parameter defaults, the counting of changed, unchanged and non-numeric
 * cells, the warning text and the decimal comma. Some tests change the default locale, which
 * cleanup() sets back.
 */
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

// The values of column V converted in the named dimension.
TransformRun convert(const QString &dimension, const QString &from, const QString &to,
                     const QStringList &values)
{
    // The unit parameters carry the dimension's number in their names: Length is 3, so its units
    // are UnitsFrom3 and UnitsTo3. A misspelt dimension leaves -1 here, and the names built from
    // it belong to none of the dimensions.
    int id = -1;
    for (const int known : unitDimensions()) {
        if (unitDimensionName(known) == dimension)
            id = known;
    }
    return runTransform(Units,
                        {{"Columns", fixtureColumns({0})},
                         {"Dimension", dimension},
                         {QStringLiteral("UnitsFrom%1").arg(id), from},
                         {QStringLiteral("UnitsTo%1").arg(id), to}},
                        {table({"V"}, columnRows(values))});
}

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
    void definedFactors_data();
    void definedFactors();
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
    // The index is built once, ahead of the registration; everyUnitOnce reads it without building
    // it again.
    buildUnitIndex();
    registerTestTransforms();
}

void TestTransformUnits::cleanupTestCase()
{
    removeTransformPrototypes();
}

// QtTest calls this after each test function and each of its data rows, also when a comparison has
// failed and left the function early. Without it the German locale would stay on for later tests,
// where "1.5" no longer means one and a half.
void TestTransformUnits::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformUnits::unitTable_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unitCount");

    // The first value is the dimension's number, which is also the suffix of its parameter names.
    // Renumbering a dimension would break UnitsFrom3, UnitsTo3 and UnitsFrom8 as used further
    // down.
    QTest::newRow("angle") << 0 << "Angle" << 4;
    QTest::newRow("area") << 1 << "Area" << 8;
    QTest::newRow("energy") << 2 << "Energy" << 10;
    QTest::newRow("length") << 3 << "Length" << 9;
    QTest::newRow("mass") << 4 << "Mass" << 9;
    QTest::newRow("power") << 5 << "Power" << 6;
    QTest::newRow("pressure") << 6 << "Pressure" << 4;
    QTest::newRow("temperature") << 7 << "Temperature" << 3;
    QTest::newRow("time") << 8 << "Time" << 7;
    QTest::newRow("velocity") << 9 << "Velocity" << 5;
    QTest::newRow("volume") << 10 << "Volume" << 10;
}

void TestTransformUnits::unitTable()
{
    QFETCH(int, dimension);
    QFETCH(QString, name);
    QFETCH(int, unitCount);

    QCOMPARE(unitDimensionName(dimension), name);
    const QList<UnitDefinition> units = unitDefinitions(dimension);
    QCOMPARE(units.size(), unitCount);
    // The first unit is the base unit.
    QCOMPARE(units.first().size, 1.0);
    QCOMPARE(units.first().per, 1.0);
    QCOMPARE(units.first().offset, 0.0);
}

// Each unit against its defined value, worked out by hand, never read from the unit table.
void TestTransformUnits::definedFactors_data()
{
    QTest::addColumn<QString>("dimension");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Results are given to at most 15 significant digits. Some can be redone by hand: 60 miles per
    // hour are 60 * 5280 / 3600 = 88 feet per second, and a US ton in imperial tons is 2000 / 2240
    // = 0.892857142857143. The US therm has a defined size of its own: 29.3001111111111 kilowatt
    // hours are 105480400 joules, not 100000 times the British Thermal Unit listed here.
    const QList<QStringList> rows {
        {"Angle", "Degrees", "Radians", "180", "3.14159265358979"},
        {"Angle", "Radians", "Seconds of arc", "1", "206264.806247096"},
        {"Angle", "Minutes of arc", "Degrees", "90", "1.5"},
        {"Area", "Acres", "Square foot", "1", "43560"},
        {"Area", "Square miles", "Acres", "1", "640"},
        {"Area", "Hectares", "Square yards", "1", "11959.9004630108"},
        {"Area", "Square foot", "Square inch", "1", "144"},
        {"Area", "Square kilometers", "Hectares", "1", "100"},
        {"Energy", "Kilowatt hours", "Watt hours", "1", "1000"},
        {"Energy", "Calories", "Joules", "1", "4.184"},
        {"Energy", "Kilocalories", "Kilojoules", "1", "4.184"},
        {"Energy", "British Thermal Units", "Joules", "1", "1055.05585262"},
        {"Energy", "Foot pounds", "Joules", "1", "1.3558179483314"},
        {"Energy", "Therms (US)", "Kilowatt hours", "1", "29.3001111111111"},
        {"Energy", "Joules", "Erg", "1", "10000000"},
        {"Length", "Inches", "Centimeters", "1", "2.54"},
        {"Length", "Miles", "Kilometers", "1", "1.609344"},
        {"Length", "Nautical miles", "Feet", "1", "6076.1154855643"},
        {"Length", "Yards", "Inches", "1", "36"},
        {"Length", "Feet", "Millimeters", "1", "304.8"},
        {"Mass", "Pounds", "Kilograms", "1", "0.45359237"},
        {"Mass", "Ounces", "Grams", "1", "28.349523125"},
        {"Mass", "Stones", "Pounds", "1", "14"},
        {"Mass", "Tons (US)", "Tons (Imperial)", "1", "0.892857142857143"},
        {"Mass", "Tonnes", "Milligrams", "1", "1000000000"},
        {"Power", "Horsepower (Imperial)", "Watts", "1", "745.69987158227"},
        {"Power", "Horsepower (Metric)", "Watts", "1", "735.49875"},
        {"Power", "Megawatts", "Milliwatts", "1", "1000000000"},
        {"Pressure", "Standard atmospheres", "Pascals", "1", "101325"},
        {"Pressure", "Pounds per square inch", "Pascals", "1", "6894.75729316836"},
        {"Pressure", "Bars", "Pascals", "1", "100000"},
        {"Temperature", "Fahrenheit", "Kelvin", "32", "273.15"},
        {"Time", "Years", "Days", "1", "365.25"},
        {"Time", "Weeks", "Minutes", "1", "10080"},
        {"Velocity", "Knots", "Kilometers per hour", "1", "1.852"},
        {"Velocity", "Miles per hour", "Feet per second", "60", "88"},
        {"Volume", "Gallons (US)", "Cubic inches", "1", "231"},
        {"Volume", "Gallons (Imperial)", "Liters", "1", "4.54609"},
        {"Volume", "Pints (US)", "Fluid ounces", "1", "16"},
        {"Volume", "Pints (Imperial)", "Milliliters", "1", "568.26125"},
        {"Volume", "Cubic feet", "Gallons (US)", "1", "7.48051948051948"},
        {"Volume", "Cubic meters", "Liters", "1", "1000"},
    };
    // The row tag is built from both unit names, as in "Degrees to Radians", so a failure names
    // the pair. A new entry needs all five texts, since they are read by position.
    for (const QStringList &row : rows)
        QTest::addRow("%s to %s", qPrintable(row.at(1)), qPrintable(row.at(2)))
            << row.at(0) << row.at(1) << row.at(2) << row.at(3) << row.at(4);
}

void TestTransformUnits::definedFactors()
{
    QFETCH(QString, dimension);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // The cell is compared as text, so rounding and number format count too: a trailing zero or
    // one digit more would fail.
    QCOMPARE(rowsOf(convert(dimension, from, to, {value}).dataset), (Rows {{expected}}));
}

void TestTransformUnits::everyUnitOnce()
{
    QCOMPARE(unitDimensions().size(), 11);
    QStringList all;
    for (const int dimension : unitDimensions())
        all += unitNames(dimension);
    // 75 is the sum of the unit counts in unitTable_data, 4 + 8 + 10 + 9 + 9 + 6 + 4 + 3 + 7 + 5 +
    // 10. Adding a unit means changing its count there and both totals here.
    QCOMPARE(all.size(), 75);
    QCOMPARE(unitIndex().size(), 75);
    // The 11 dimensions are numbered 0 to 10. A number just outside either end gives an empty
    // result instead of failing.
    QVERIFY(unitDimensionName(11).isEmpty() && unitDefinitions(-1).isEmpty());
}

void TestTransformUnits::choicesSortedWithTheBaseUnitChosen()
{
    // This test sets up the transform by hand, without runTransform, because it looks at the
    // parameters and not at a result.
    FakeNode input({"a"}, 1);
    TransformUnits transform;
    transform.defineParameters({&input}, false);
    QCOMPARE(transform.parameter("Dimension")->selectionText(), QStringLiteral("Time"));
    const Parameter *from = transform.parameter("UnitsFrom8");
    // The choices are sorted by name and not in table order, so the base unit can't be found by
    // taking the first choice. Seconds is fifth in this list and still the one selected.
    QCOMPARE(from->choices().toStringList(),
             (QStringList {"Days", "Hours", "Milliseconds", "Minutes", "Seconds", "Weeks", "Years"}));
    QCOMPARE(from->selectionText(), QStringLiteral("Seconds"));
    // Both sides start on the same unit, which makes a run with default units change nothing.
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

    // 100 * 9 / 5 + 32 = 212. The two scales meet at -40, so that cell comes out as it went in and
    // counts as unchanged.
    QTest::newRow("celsius to fahrenheit")
        << "Temperature"
        << "Celsius/Centigrade"
        << "Fahrenheit" << QStringList {"100", "-40"} << QStringList {"212", "-40"}
        << "1 changed, 1 unchanged, 0 non-numeric";
    // Zero is a value like others here: the offset has to be applied to it, giving 0 - 273.15.
    QTest::newRow("kelvin to celsius") << "Temperature"
                                       << "Kelvin"
                                       << "Celsius/Centigrade" << QStringList {"0"} << QStringList {"-273.15"}
                                       << "1 changed, 0 unchanged, 0 non-numeric";
    // A cell counts as changed when its text differs. "0.0" is rewritten as "0" and counts, though
    // its value is the same; "0" stays as it is and is the one unchanged cell.
    QTest::newRow("meters to centimeters")
        << "Length"
        << "Meters"
        << "Centimeters" << QStringList {"1.5", "0.25", "0", "0.0"} << QStringList {"150", "25", "0", "0"}
        << "3 changed, 1 unchanged, 0 non-numeric";
    // 1e305 kilometers would be 1e311 millimeters, more than a double can hold. The cell keeps its
    // text and is counted with the non-numeric ones.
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

    const TransformRun run = convert(dimension, from, to, values);
    QCOMPARE(rowsOf(run.dataset), columnRows(expected));
    QCOMPARE(run.resultText, resultText);
}

void TestTransformUnits::nothingToDo_data()
{
    QTest::addColumn<ParameterValues>("values");

    // Choosing a column is not enough: the default dimension is Time, with Seconds on both sides.
    QTest::newRow("defaults") << ParameterValues {{"Columns", fixtureColumns({0})}};
    QTest::newRow("same unit") << ParameterValues {{"Columns", fixtureColumns({0})},
                                                   {"Dimension", "Length"},
                                                   {"UnitsFrom3", "Feet"},
                                                   {"UnitsTo3", "Feet"}};
    // A target unit has no effect as long as no column is chosen.
    QTest::newRow("no column") << ParameterValues {{"Dimension", "Length"}, {"UnitsTo3", "Feet"}};
}

void TestTransformUnits::nothingToDo()
{
    QFETCH(ParameterValues, values);

    const TransformRun run = runTransform(Units, values, {table({"V", "W"}, {{"1", "2"}})});
    // Column W is never selected in these cases, so the whole row can be compared with the input.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", "2"}}));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
}

void TestTransformUnits::nonNumericBlock()
{
    // Of the ten cells, 1, 5 and 2 are numbers and count as changed; the other seven, the empty
    // one among them, are reported. The second column has no name and appears as 2 in the
    // messages.
    const TransformRun run = runTransform(
        Units, {{"Columns", fixtureColumns({0, 1})}, {"Dimension", "Length"}, {"UnitsTo3", "Centimeters"}},
        {table({"A", ""}, {{"a", "1"}, {"", "b"}, {"c", "d"}, {"5", "2"}, {"f", "g"}})});
    // The first line counts the bad cells. Five of them follow, going along the rows rather than
    // down the columns, then the number left out, 7 - 5 = 2, and an empty closing line.
    QCOMPARE(run.warnings,
             (QStringList {"7 non-numeric values:", "'a' at column 'A' row 1", "'' at column 'A' row 2",
                           "'b' at column '2' row 2", "'c' at column 'A' row 3", "'d' at column '2' row 3",
                           "+ 2 others", ""}));
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 0 unchanged, 7 non-numeric"));

    // One bad cell gives the singular "value" and no line about others. Zero meters is zero
    // centimeters, so no cell changes and the result text says so, even though there is a warning.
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

    // The first two rows test that a decimal comma is read: 1,5 meters are 150 centimeters. Their
    // results are whole numbers, so they say nothing about how decimals are written.
    QTest::newRow("meters") << "Meters"
                            << "Centimeters"
                            << "1,5"
                            << "150";
    QTest::newRow("kilometers") << "Kilometers"
                                << "Meters"
                                << "0,25"
                                << "250";
    // The reverse direction: 25 / 100 has to be written as 0,25, with the comma of the locale.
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

    // The default locale must be set before the run, since the run reads and writes its numbers by
    // it. cleanup() puts it back, so there is no need to restore it here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TransformRun run = runTransform(
        Units,
        {{"Columns", fixtureColumns({0})}, {"Dimension", "Length"}, {"UnitsFrom3", from}, {"UnitsTo3", to}},
        {table({"V"}, {{value}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {{expected}}));
}

MORVANE_TEST(TestTransformUnits)
#include "test_transformunits.moc"
