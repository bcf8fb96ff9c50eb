/*
 * Builds, sorts, finds and deletes transform prototypes, and keeps one installed list for the
 * process. Installing deletes the old list before the factories run, so pointers obtained earlier
 * dangle afterwards. The installed list owns its objects, and lookups walk it in display order.
 */
#include "transforms/transformprototypes.h"

#include "transforms/transform.h"

#include <algorithm>

namespace {

QList<Transform *> &installed()
{
    static QList<Transform *> prototypes;
    return prototypes;
}

} // namespace

QList<Transform *> buildTransformPrototypes(const TransformFactories &factories)
{
    QList<Transform *> prototypes;
    prototypes.reserve(factories.size());
    for (const TransformFactory &factory : factories)
        prototypes.append(factory());
    // Names that differ just in case compare equal, and the stable sort leaves them in factory
    // order.
    std::stable_sort(prototypes.begin(), prototypes.end(), transformDisplayOrder);
    return prototypes;
}

bool transformDisplayOrder(const Transform *a, const Transform *b)
{
    return a->displayName().toLower() < b->displayName().toLower();
}

Transform *findTransformPrototype(const QList<Transform *> &prototypes, const QString &identifier)
{
    for (Transform *prototype : prototypes) {
        if (prototype->identifier() == identifier)
            return prototype;
    }
    return nullptr;
}

void deleteTransformPrototypes(QList<Transform *> &prototypes)
{
    // The pointer leaves the list before its object is destroyed.
    while (!prototypes.isEmpty())
        delete prototypes.takeLast();
}

void installTransformPrototypes(const TransformFactories &factories)
{
    removeTransformPrototypes();
    installed() = buildTransformPrototypes(factories);
}

void removeTransformPrototypes()
{
    deleteTransformPrototypes(installed());
}

QList<Transform *> installedTransformPrototypes()
{
    // The copy holds the same pointers, so the caller must not delete them.
    return installed();
}

Transform *installedTransformPrototype(const QString &identifier)
{
    return findTransformPrototype(installed(), identifier);
}
