/*
 * Defines the units of each dimension as ratios to a base unit, converts values between two units,
 * and keeps a map from name to unit. The definitions are constants in code, and buildUnitIndex
 * copies them into one process-wide map that unitIndex exposes. The map has no lock, so it must be
 * filled before threads read it.
 */
#include "transforms/unitindex.h"

namespace {

QHash<QString, UnitDefinition> &index()
{
    static QHash<QString, UnitDefinition> units;
    return units;
}

} // namespace

QList<int> unitDimensions()
{
    QList<int> dimensions;
    for (int dimension = 0; dimension <= 10; ++dimension)
        dimensions.append(dimension);
    return dimensions;
}

// The position in the list is the dimension id, so its order must match the cases of
// unitDefinitions. An id outside the list gives an empty string.
QString unitDimensionName(int dimension)
{
    static const QStringList names {
        QStringLiteral("Angle"),    QStringLiteral("Area"),        QStringLiteral("Energy"),
        QStringLiteral("Length"),   QStringLiteral("Mass"),        QStringLiteral("Power"),
        QStringLiteral("Pressure"), QStringLiteral("Temperature"), QStringLiteral("Time"),
        QStringLiteral("Velocity"), QStringLiteral("Volume")};
    return names.value(dimension);
}

QList<UnitDefinition> unitDefinitions(int dimension)
{
    // Each unit is its size in the base unit, as the exact defined ratio size / per: international
    // yard and pound, thermochemical calorie, international table British thermal unit, US liquid and
    // imperial measures, the Julian year.
    const auto unit = [](const char *name, double size, double per = 1, double offset = 0) {
        // Size and per stay apart because a fraction such as 1/100 has no exact double, while 1
        // and 100 do.
        return UnitDefinition {QString::fromLatin1(name), size, per, offset};
    };
    constexpr double pi = 3.14159265358979323846;
    // The pound-force, 0.45359237 kg times standard gravity 9.80665 m/s2, in newtons.
    constexpr double poundForce = 4.4482216152605;
    switch (dimension) {
    case 0:
        // One radian is 180 / pi degrees, about 57.2958.
        return {unit("Degrees", 1), unit("Minutes of arc", 1, 60), unit("Radians", 180, pi),
                unit("Seconds of arc", 1, 3600)};
    case 1:
        return {unit("Square meters", 1),
                unit("Acres", 4046.8564224),
                unit("Hectares", 10000),
                unit("Square foot", 0.09290304),
                unit("Square inch", 0.00064516),
                unit("Square kilometers", 1000000),
                unit("Square miles", 2589988.110336),
                unit("Square yards", 0.83612736)};
    case 2:
        // A foot pound is one pound-force over 0.3048 m, about 1.3558 joules.
        return {unit("Joules", 1),
                unit("British Thermal Units", 1055.05585262),
                unit("Calories", 4.184),
                unit("Erg", 1, 10000000),
                unit("Foot pounds", 0.3048 * poundForce),
                unit("Kilocalories", 4184),
                unit("Kilojoules", 1000),
                unit("Kilowatt hours", 3600000),
                unit("Therms (US)", 105480400),
                unit("Watt hours", 3600)};
    case 3:
        return {unit("Meters", 1),
                unit("Centimeters", 1, 100),
                unit("Feet", 0.3048),
                unit("Inches", 0.0254),
                unit("Kilometers", 1000),
                unit("Miles", 1609.344),
                unit("Millimeters", 1, 1000),
                unit("Nautical miles", 1852),
                unit("Yards", 0.9144)};
    case 4:
        // An ounce is a sixteenth of a pound, about 0.02835 kg.
        return {unit("Kilograms", 1),           unit("Grams", 1, 1000),
                unit("Milligrams", 1, 1000000), unit("Ounces", 0.45359237, 16),
                unit("Pounds", 0.45359237),     unit("Stones", 6.35029318),
                unit("Tonnes", 1000),           unit("Tons (Imperial)", 1016.0469088),
                unit("Tons (US)", 907.18474)};
    case 5:
        // Imperial horsepower is 550 foot pounds per second, about 745.7 watts.
        return {unit("Watts", 1),
                unit("Horsepower (Imperial)", 550 * 0.3048 * poundForce),
                unit("Horsepower (Metric)", 735.49875),
                unit("Kilowatts", 1000),
                unit("Megawatts", 1000000),
                unit("Milliwatts", 1, 1000)};
    case 6:
        // The divisor is the square inch in square meters, which gives about 6894.76 pascals.
        return {unit("Pascals", 1), unit("Bars", 100000),
                unit("Pounds per square inch", poundForce, 0.00064516), unit("Standard atmospheres", 101325)};
    case 7:
        // The offset is the unit's reading at 0 degrees Celsius: 32 for Fahrenheit, 273.15 for
        // Kelvin.
        return {unit("Celsius/Centigrade", 1), unit("Fahrenheit", 5, 9, 32), unit("Kelvin", 1, 1, 273.15)};
    case 8:
        // The year is 365.25 days of 86400 seconds.
        return {
            unit("Seconds", 1),  unit("Days", 86400),   unit("Hours", 3600),    unit("Milliseconds", 1, 1000),
            unit("Minutes", 60), unit("Weeks", 604800), unit("Years", 31557600)};
    case 9:
        return {unit("Meters per second", 1), unit("Feet per second", 0.3048),
                unit("Kilometers per hour", 1000, 3600), unit("Knots", 1852, 3600),
                unit("Miles per hour", 1609.344, 3600)};
    case 10:
        // Both pints are an eighth of their gallon, so the imperial one is about 0.568 liters.
        return {unit("Liters", 1),
                unit("Cubic feet", 28.316846592),
                unit("Cubic inches", 0.016387064),
                unit("Cubic meters", 1000),
                unit("Fluid ounces", 0.0295735295625),
                unit("Gallons (Imperial)", 4.54609),
                unit("Gallons (US)", 3.785411784),
                unit("Milliliters", 1, 1000),
                unit("Pints (Imperial)", 4.54609, 8),
                unit("Pints (US)", 3.785411784, 8)};
    default:
        return {};
    }
}

// Both units must belong to one dimension; nothing here checks it, and a mix of dimensions still
// yields a number.
double convertUnits(double value, const UnitDefinition &from, const UnitDefinition &to)
{
    // One factor, so that a ratio of exact sizes is rounded once.
    const double factor = (from.size * to.per) / (from.per * to.size);
    // The offset of the source is removed before scaling and that of the target added after. For
    // 212 Fahrenheit in Kelvin the factor is 5/9, so (212 - 32) * 5/9 + 273.15 = 373.15.
    return (value - from.offset) * factor + to.offset;
}

QStringList unitNames(int dimension)
{
    QStringList names;
    for (const UnitDefinition &unit : unitDefinitions(dimension))
        names.append(unit.name);
    return names;
}

void buildUnitIndex()
{
    // The map is keyed by name alone, so names must be unique across all dimensions: "Minutes" is
    // a time, and the angle is therefore "Minutes of arc". A second unit of the same name would
    // replace the first. Running this again stores the same entries.
    for (const int dimension : unitDimensions()) {
        for (const UnitDefinition &unit : unitDefinitions(dimension))
            index().insert(unit.name, unit);
    }
}

const QHash<QString, UnitDefinition> &unitIndex()
{
    return index();
}
