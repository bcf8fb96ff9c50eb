#pragma once

#include <QList>
#include <QPair>
#include <QString>

class Dataset;
class Parameter;
class Transform;

// Parameters that several transforms define alike, and the rules that go with them.

// Option names that many transforms share: "Columns", "Column" and "Case_Sensitive".
extern const QString ColumnsParameterName;
extern const QString ColumnParameterName;
extern const QString CaseSensitiveParameterName;

// A check box option.
Parameter *boolParameter(const QString &name, const QString &label, bool value, const QString &toolTip);

// "Seed", the seed of a repeatable pseudo-random order: 0 to 999999, starting from the clock's
// seconds. Not remembered: each new item starts afresh and the document keeps its seed. %1 and %2
// in the tool tip become the limits.
extern const QString SeedParameterName;
Parameter *seedParameter(const QString &toolTip);

// The options of a transform that adds one computed column: "Auto_New_Name" (remembered) and
// "New_Name", whose default is the transform's display name.
extern const QString AutoNewNameParameterName;
extern const QString NewNameParameterName;
void addNewNameParameters(Transform &transform, bool remember);
// "New_Name" alone, a text that defaults to the transform's display name.
Parameter *newNameParameter(const Transform &transform);
// "New_Name" is enabled while "Auto_New_Name" is off; empty when either is missing.
QList<QPair<QString, bool>> newNameEnabledStates(const Transform &transform);
// The name for the added column: automaticName while "Auto_New_Name" is on, else the "New_Name"
// text as it stands.
QString newColumnName(const Transform &transform, const QString &automaticName);

// Names the last column of result and gives every other column its display name, so the result
// has a header even when the input had none.
void setLastColumnName(Dataset &result, const QString &name);

// The "Drilldown" option of the transforms that record the source rows of their result cells.
extern const QString DrilldownParameterName;
Parameter *drilldownParameter();
