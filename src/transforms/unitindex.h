#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The units of measure that the units transform converts between: 11 dimensions, each with its
// units in a fixed order, the first being the dimension's base unit.

struct UnitDefinition
{
    QString name;
    // One of this unit is size / per base units of the dimension.
    double size = 1;
    double per = 1;
    // A value v is the base value (v - offset) * size / per.
    double offset = 0;
};

// The dimension ids 0 to 10 in order.
QList<int> unitDimensions();
// "Angle" ... "Volume"; empty for any other id.
QString unitDimensionName(int dimension);
// The dimension's units in table order, built afresh; empty for any other id.
QList<UnitDefinition> unitDefinitions(int dimension);
QStringList unitNames(int dimension);
// The value in the from unit as a value in the to unit of the same dimension.
double convertUnits(double value, const UnitDefinition &from, const UnitDefinition &to);

// Fills the program-wide map from unit name to unit that the units transform reads. Called once,
// at start-up, before the first transform exists.
void buildUnitIndex();
// The units by name; empty until buildUnitIndex ran.
const QHash<QString, UnitDefinition> &unitIndex();
