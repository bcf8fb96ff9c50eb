#pragma once

#include "transforms/transform_identity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class UpstreamNode;
class Transform;

// A clone of the registered prototype with its parameters defined for inputs; null when no
// prototype has the identifier.
std::unique_ptr<Transform> definedTransform(const QString &identifier, const QList<UpstreamNode *> &inputs,
                                            bool remember);

// The checks that every family of transforms runs over its prototypes, one identifier at a time.
// Each fails the current test on the first difference. The inputs, inputCount of them placed top to
// bottom, are items with the three columns that changedParameterValue names; parameters that hold
// no value (labels) are passed over.
namespace TransformFamilyChecks {

// A test data column "identifier" with one row per identifier.
void addIdentifierRows(const QStringList &identifiers);

// The registered prototype's identity, and enabled states that name each parameter once, with
// defaults and with changed values.
void checkPrototype(const QString &identifier, int typeId, const QString &displayName,
                    TransformCategory category, bool hidesDisabled, int inputCount = 1);
// A clone holds its own copy of every parameter with every field, and the same enabled states.
void checkCloneCarriesEveryField(const QString &identifier, int inputCount = 1);
// Exactly the named parameters take values stored under "defaults/transforms", in this order.
void checkRememberedValues(const QString &identifier, const QStringList &remembered, int inputCount = 1);
// Every changed value written as document text reads back, by parameter name, as it was.
void checkEveryValueComesBack(const QString &identifier, int inputCount = 1);
// Every choice of every selection parameter reads back.
void checkEveryChoiceComesBack(const QString &identifier, int inputCount = 1);
// This one value of the named parameter reads back over another value.
void checkValueComesBack(const QString &identifier, const QString &name, const QVariant &value,
                         int inputCount = 1);
// The remembered values the checks stored go, so that later test classes do not find them.
void removeRememberedValues();

} // namespace TransformFamilyChecks
