#pragma once

#include "transforms/transform_identity.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The checks that every family of transforms runs over each of its registered prototypes, with the
// identifier of the prototype; a failure fails the current test. Each transform is defined for an
// input with three columns (a, b, c) and two rows.
namespace TransformFamilyChecks {

// Identity, no parameters in the prototype, and enabled states that name each parameter once.
void checkPrototype(const QString &identifier, int typeId, const QString &displayName,
                    TransformCategory category, bool hidesDisabled);
// Every field of every parameter is copied, and the copy's values are its own.
void checkCloneCarriesEveryField(const QString &identifier);
// Exactly the parameters named remember a stored value, in that order; the first name must exist.
void checkRememberedValues(const QString &identifier, const QStringList &remembered);
// A changed value of every parameter, written to a document and read back, is the same value.
void checkEveryValueComesBack(const QString &identifier);
// Every choice of every Selection parameter is read back as written.
void checkEveryChoiceComesBack(const QString &identifier);
// The value of the named parameter, written and read back over another value, is the same value.
void checkValueComesBack(const QString &identifier, const QString &name, const QVariant &value);
// The remembered values the checks stored go, so that later test classes do not find them.
void removeRememberedValues();

} // namespace TransformFamilyChecks
