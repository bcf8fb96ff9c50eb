/*
 * Builds the parameters that several transforms offer alike and applies the rules tied to them.
 * The builders return a Parameter made with new, which belongs to the caller until
 * Transform::addParameter takes it; addNewNameParameters does that step itself. The naming rules
 * look both options up by name in the transform, so they work from the current values and also
 * cope with a transform that lacks either one.
 */
#include "transforms/standardparameters.h"

#include "core/dataset.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QDateTime>

const QString AutoNewNameParameterName = QStringLiteral("Auto_New_Name");
const QString NewNameParameterName = QStringLiteral("New_Name");
const QString SeedParameterName = QStringLiteral("Seed");
const QString ColumnsParameterName = QStringLiteral("Columns");
const QString ColumnParameterName = QStringLiteral("Column");
const QString CaseSensitiveParameterName = QStringLiteral("Case_Sensitive");

Parameter *boolParameter(const QString &name, const QString &label, bool value, const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::Bool, name, label, value);
    parameter->setToolTip(toolTip);
    return parameter;
}

Parameter *seedParameter(const QString &toolTip)
{
    const int maximum = 999999;
    // The remainder runs from 0 to 999998, so the start value lies within the limits set below: at
    // 1700000000 seconds the seed starts at 1700.
    auto *seed = new Parameter(ParameterType::Int, SeedParameterName, QStringLiteral("Random seed"),
                               int(QDateTime::currentSecsSinceEpoch() % maximum));
    seed->setMinimumInt(0);
    seed->setMaximumInt(maximum);
    seed->setToolTip(toolTip.arg(QString::number(seed->minimumInt()), QString::number(seed->maximumInt())));
    return seed;
}

void addNewNameParameters(Transform &transform, bool remember)
{
    // On is only the starting value: with remember, rememberParameter replaces it by the stored
    // choice, if there is one.
    Parameter *automatic
        = boolParameter(AutoNewNameParameterName, QStringLiteral("automatic new column name"), true,
                        QStringLiteral("Uncheck to manually set the new column name."));
    transform.rememberParameter(remember, automatic);
    transform.addParameter(automatic);

    transform.addParameter(newNameParameter(transform));
}

Parameter *newNameParameter(const Transform &transform)
{
    auto *name = new Parameter(ParameterType::Text, NewNameParameterName, QStringLiteral("New column name"),
                               transform.displayName());
    name->setToolTip(QStringLiteral("The name for the new column."));
    return name;
}

QList<QPair<QString, bool>> newNameEnabledStates(const Transform &transform)
{
    const Parameter *automatic = transform.parameter(AutoNewNameParameterName);
    if (!automatic || !transform.parameter(NewNameParameterName))
        return {};
    return {{NewNameParameterName, !automatic->boolValue()}};
}

QString newColumnName(const Transform &transform, const QString &automaticName)
{
    const Parameter *automatic = transform.parameter(AutoNewNameParameterName);
    const Parameter *name = transform.parameter(NewNameParameterName);
    // A transform without the check box counts as automatic. With the box off the text is returned
    // even when empty, and a null string when the name option is missing.
    if (automatic && !automatic->boolValue())
        return name ? name->stringValue() : QString();
    return automaticName;
}

void setLastColumnName(Dataset &result, const QString &name)
{
    QStringList names = result.headers();
    // last() needs at least one entry, so a result without columns is left alone.
    if (names.isEmpty())
        return;
    names.last() = name;
    result.setHeader(names);
}

const QString DrilldownParameterName = QStringLiteral("Drilldown");

Parameter *drilldownParameter()
{
    return boolParameter(DrilldownParameterName, QStringLiteral("allow drilldown"), false,
                         QStringLiteral("Allow double click to drilldown in the data table."));
}
