#pragma once

#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// Transforms that exist only in tests. The shipped program never registers them.

// Returns its first input unchanged, reporting progress every 1000 rows. Built without a type it
// is "Pass Through" in no category; built with a type it borrows that class's identity. Tests set
// its input counts and the enabled states it reports.
class PassThroughTransform : public Transform
{
    Q_OBJECT

public:
    PassThroughTransform() = default;
    explicit PassThroughTransform(TransformType type);

    Transform *clone() const override;
    QString displayName() const override;
    QString identifier() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return m_minInputs; }
    int maxInputs() const override { return m_maxInputs; }
    bool usesDates() const override { return false; }
    QList<QPair<QString, bool>> parameterEnabledStates() const override { return m_enabledStates; }

    void setInputCounts(int minInputs, int maxInputs);
    void setEnabledStates(const QList<QPair<QString, bool>> &states) { m_enabledStates = states; }

    // Called by every run before the input is copied; may throw, as a run that fails deep inside
    // does.
    static std::function<void()> onExecute;

private:
    bool m_typed = false;
    TransformType m_type = TransformType::Bin;
    int m_minInputs = 1;
    int m_maxInputs = 1;
    QList<QPair<QString, bool>> m_enabledStates;
};

// Always fails: sets the error flag and warns "Failed on purpose".
class ErrorTransform : public Transform
{
    Q_OBJECT

public:
    Transform *clone() const override;
    QString displayName() const override;
    QString identifier() const override;
    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override;
    QString description() const override;
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }
};

// A pass-through transform for registry tests, with the display name and identifier it is built with.
class TestTransform : public PassThroughTransform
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

// PassThroughTransform ("Pass_Through") and ErrorTransform ("Error"), as the registry builds them.
TransformFactories runnableTestTransformFactories();
// Installs the program's transform classes and the runnable test transforms as the prototypes of
// this test executable; removeTransformPrototypes undoes it.
void registerTestTransforms();
