#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class Transform;

// Builds one transform of a class with its default constructor.
using TransformFactory = std::function<Transform *()>;
using TransformFactories = QVector<TransformFactory>;

// One prototype of each factory, built in the given order and then sorted by display name
// ignoring case. The caller owns them.
QList<Transform *> buildTransformPrototypes(const TransformFactories &factories);

// Whether a comes before b in the prototype list.
bool transformDisplayOrder(const Transform *a, const Transform *b);

// The first prototype whose identifier equals the text exactly (case-sensitive), or null.
Transform *findTransformPrototype(const QList<Transform *> &prototypes, const QString &identifier);

// Deletes the prototypes from the last to the first and empties the list.
void deleteTransformPrototypes(QList<Transform *> &prototypes);

// The program's prototypes, kept for the whole run. The application installs them at start-up and
// removes them when it ends; tests install their own.
void installTransformPrototypes(const TransformFactories &factories);
void removeTransformPrototypes();
QList<Transform *> installedTransformPrototypes();
// The installed prototype whose identifier equals the text exactly, or null.
Transform *installedTransformPrototype(const QString &identifier);
