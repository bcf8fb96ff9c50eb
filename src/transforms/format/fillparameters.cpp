#include "transforms/format/fillparameters.h"

#include "core/enums.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

namespace {

const QString DirectionName = QStringLiteral("Direction");
const QString ForName = QStringLiteral("For");
const QString KeyColumnName = QStringLiteral("Key_Column");

enum ForRows { AllRows = 0, SameKeyRows = 1 };

QStringList forChoices()
{
    return {QStringLiteral("All rows"), QStringLiteral("Rows with same key value")};
}

} // namespace

void addFillDirectionParameters(Transform &transform, const QList<Node *> &upstream, bool remember,
                                const QString &directionToolTip, const QString &forToolTip,
                                const QString &keyColumnToolTip)
{
    QStringList directions;
    for (const Direction direction : directionOrder())
        directions.append(directionName(direction));
    auto *direction = new Parameter(ParameterType::Selection, DirectionName, DirectionName,
                                    directions.first(), directions);
    transform.rememberParameter(remember, direction);
    direction->setToolTip(directionToolTip.arg(directions.first()));
    transform.addParameter(direction);

    const QStringList choices = forChoices();
    auto *forRows = new Parameter(ParameterType::Selection, ForName, ForName, choices.first(), choices);
    transform.rememberParameter(remember, forRows);
    forRows->setToolTip(forToolTip.arg(choices.at(SameKeyRows)));
    transform.addParameter(forRows);

    Node *input = upstream.isEmpty() ? nullptr : upstream.first();
    auto *key
        = new Parameter(ParameterType::SingleColumn, KeyColumnName, QStringLiteral("Key column"), input);
    key->setToolTip(keyColumnToolTip);
    transform.addParameter(key);
}

QList<QPair<QString, bool>> fillDirectionEnabledStates(const Transform &transform)
{
    const Parameter *direction = transform.parameter(DirectionName);
    const Parameter *forRows = transform.parameter(ForName);
    if (!direction || !forRows)
        return {};
    const int index = direction->selectionIndex();
    const bool vertical = index == int(Direction::Down) || index == int(Direction::Up);
    return {{ForName, vertical}, {KeyColumnName, vertical && forRows->selectionIndex() == SameKeyRows}};
}

int fillDirection(const Transform &transform)
{
    const Parameter *direction = transform.parameter(DirectionName);
    return direction ? direction->selectionIndex() : int(Direction::Down);
}

bool hasFillDirectionParameters(const Transform &transform)
{
    return transform.parameter(DirectionName) && transform.parameter(ForName)
        && transform.parameter(KeyColumnName);
}
