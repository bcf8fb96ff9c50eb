#include "transforms/unitindex.h"

namespace {

QHash<QString, QPair<double, double>> &index()
{
    static QHash<QString, QPair<double, double>> units;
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
    switch (dimension) {
    case 0:
        return {{QStringLiteral("Degrees"), 1, 0},
                {QStringLiteral("Minutes of arc"), 60, 0},
                {QStringLiteral("Radians"), 0.0174533, 0},
                {QStringLiteral("Seconds of arc"), 3600, 0}};
    case 1:
        return {
            {QStringLiteral("Square meters"), 1, 0},        {QStringLiteral("Acres"), 0.000247105, 0},
            {QStringLiteral("Hectares"), 0.0001, 0},        {QStringLiteral("Square foot"), 10.7639, 0},
            {QStringLiteral("Square inch"), 1550, 0},       {QStringLiteral("Square kilometers"), 1e-06, 0},
            {QStringLiteral("Square miles"), 3.861e-07, 0}, {QStringLiteral("Square yards"), 1.19599, 0}};
    case 2:
        return {{QStringLiteral("Joules"), 1, 0},
                {QStringLiteral("British Thermal Units"), 0.000947817, 0},
                {QStringLiteral("Calories"), 0.239006, 0},
                {QStringLiteral("Erg"), 10000000, 0},
                {QStringLiteral("Foot pounds"), 0.737562, 0},
                {QStringLiteral("Kilocalories"), 0.000239006, 0},
                {QStringLiteral("Kilojoules"), 0.001, 0},
                {QStringLiteral("Kilowatt hours"), 2.7778e-07, 0},
                {QStringLiteral("Therms (US)"), 9.4804e-09, 0},
                {QStringLiteral("Watt hours"), 0.000277778, 0}};
    case 3:
        return {{QStringLiteral("Meters"), 1, 0},         {QStringLiteral("Centimeters"), 100, 0},
                {QStringLiteral("Feet"), 3.28084, 0},     {QStringLiteral("Inches"), 39.3701, 0},
                {QStringLiteral("Kilometers"), 0.001, 0}, {QStringLiteral("Miles"), 0.0006213699, 0},
                {QStringLiteral("Millimeters"), 1000, 0}, {QStringLiteral("Nautical miles"), 0.0005399568, 0},
                {QStringLiteral("Yards"), 1.09361, 0}};
    case 4:
        return {
            {QStringLiteral("Kilograms"), 1, 0},         {QStringLiteral("Grams"), 1000, 0},
            {QStringLiteral("Milligrams"), 1000000, 0},  {QStringLiteral("Ounces"), 35.274, 0},
            {QStringLiteral("Pounds"), 2.20462, 0},      {QStringLiteral("Stones"), 0.157473, 0},
            {QStringLiteral("Tonnes"), 0.001, 0},        {QStringLiteral("Tons (Imperial)"), 0.000984207, 0},
            {QStringLiteral("Tons (US)"), 0.00110231, 0}};
    case 5:
        return {{QStringLiteral("Watts"), 1, 0},
                {QStringLiteral("Horsepower (Imperial)"), 0.0013410221, 0},
                {QStringLiteral("Horsepower (Metric)"), 0.0013596216, 0},
                {QStringLiteral("Kilowatts"), 0.001, 0},
                {QStringLiteral("Megawatts"), 1e-06, 0},
                {QStringLiteral("Milliwatts"), 1000, 0}};
    case 6:
        return {{QStringLiteral("Pascals"), 1, 0},
                {QStringLiteral("Bars"), 1e-05, 0},
                {QStringLiteral("Pounds per square inch"), 0.000145038, 0},
                {QStringLiteral("Standard atmospheres"), 9.8692e-06, 0}};
    case 7:
        return {{QStringLiteral("Celsius/Centigrade"), 1, 0},
                {QStringLiteral("Fahrenheit"), 1.8, 32},
                {QStringLiteral("Kelvin"), 1, 273.15}};
    case 8:
        return {{QStringLiteral("Seconds"), 1, 0},           {QStringLiteral("Days"), 1.0 / 86400, 0},
                {QStringLiteral("Hours"), 1.0 / 3600, 0},    {QStringLiteral("Milliseconds"), 1000, 0},
                {QStringLiteral("Minutes"), 1.0 / 60, 0},    {QStringLiteral("Weeks"), 1.0 / 604800, 0},
                {QStringLiteral("Years"), 1.0 / 31557600, 0}};
    case 9:
        return {{QStringLiteral("Meters per second"), 1, 0},
                {QStringLiteral("Feet per second"), 3.28084, 0},
                {QStringLiteral("Kilometers per hour"), 3.6, 0},
                {QStringLiteral("Knots"), 1.94384, 0},
                {QStringLiteral("Miles per hour"), 2.23694, 0}};
    case 10:
        return {{QStringLiteral("Liters"), 1, 0},
                {QStringLiteral("Cubic feet"), 0.0353147, 0},
                {QStringLiteral("Cubic inches"), 61.0237, 0},
                {QStringLiteral("Cubic meters"), 0.001, 0},
                {QStringLiteral("Fluid ounces"), 33.814, 0},
                {QStringLiteral("Gallons (Imperial)"), 0.219969, 0},
                {QStringLiteral("Gallons (US)"), 0.264172, 0},
                {QStringLiteral("Milliliters"), 1000, 0},
                {QStringLiteral("Pints (Imperial)"), 1.75975, 0},
                {QStringLiteral("Pints (US)"), 2.11338, 0}};
    default:
        return {};
    }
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
    for (const int dimension : unitDimensions()) {
        for (const UnitDefinition &unit : unitDefinitions(dimension))
            index().insert(unit.name, {unit.factor, unit.offset});
    }
}

const QHash<QString, QPair<double, double>> &unitIndex()
{
    return index();
}
