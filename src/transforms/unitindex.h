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
    // How many of this unit make one base unit of the dimension.
    double factor;
    // Added after scaling: a value v is the base value (v - offset) / factor.
    double offset;
};

// The dimension ids 0 to 10 in order.
QList<int> unitDimensions();
// "Angle" ... "Volume"; empty for any other id.
QString unitDimensionName(int dimension);
// The dimension's units in table order, built afresh; empty for any other id.
QList<UnitDefinition> unitDefinitions(int dimension);
QStringList unitNames(int dimension);

// Fills the program-wide map from unit name to unit that the units transform reads. Called once,
// at start-up, before the first transform exists.
void buildUnitIndex();
// (factor, offset) by unit name; empty until buildUnitIndex ran.
const QHash<QString, QPair<double, double>> &unitIndex();
