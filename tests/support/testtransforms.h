#pragma once

#include "app/registry.h"
#include "transforms/transform.h"

#include <QStringList>

#include <functional>

// A transform class for tests, with the display name and identifier it is built with.
class TestTransform : public Transform
{
    Q_OBJECT

public:
    TestTransform(const QString &displayName, const QString &identifier);
    ~TestTransform() override;

    QString displayName() const override { return m_displayName; }
    QString identifier() const override { return m_identifier; }
    TestTransform *clone() const override;

    // Told of every test transform's display name as it is deleted.
    static std::function<void(const QString &displayName)> onDeleted;

private:
    QString m_displayName;
    QString m_identifier;
};

// Test transforms built in an order unlike the sorted one, with display names and identifiers
// that differ: "Stats", "Stamp", "Spread", "Split Col" ("Split"), "Replace" ("Replace_Multi"),
// "DateTime Format" ("Date_Format").
TransformFactories testTransformFactories();
// Their display names in the sorted order.
QStringList sortedTestTransformNames();
