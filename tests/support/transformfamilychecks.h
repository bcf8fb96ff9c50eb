#pragma once

#include "transforms/transform_identity.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The checks that every family of transforms runs over its prototypes, one identifier at a time.
// Each fails the current test on the first difference. The inputs are items with the three columns
// that changedParameterValue names; parameters that hold no value (labels) are passed over.
namespace TransformFamilyChecks {

// The registered prototype's identity, and enabled states that name each parameter once, with
// defaults and with changed values.
void checkPrototype(const QString &identifier, int typeId, const QString &displayName,
                    TransformCategory category, bool hidesDisabled);
// A clone holds its own copy of every parameter with every field, and the same enabled states.
void checkCloneCarriesEveryField(const QString &identifier);
// Exactly the named parameters take values stored under "defaults/transforms", in this order.
void checkRememberedValues(const QString &identifier, const QStringList &remembered);
// Every changed value written as document text reads back, by parameter name, as it was.
void checkEveryValueComesBack(const QString &identifier);
// Every choice of every selection parameter reads back.
void checkEveryChoiceComesBack(const QString &identifier);
// This one value of the named parameter reads back over another value.
void checkValueComesBack(const QString &identifier, const QString &name, const QVariant &value);
// The remembered values the checks stored go, so that later test classes do not find them.
void removeRememberedValues();

} // namespace TransformFamilyChecks
