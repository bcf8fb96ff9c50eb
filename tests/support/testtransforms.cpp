/*
 * Provides the transforms that tests run or register in place of real ones: one that copies its
 * input, one that fails, and one that carries made-up names. Factories build them, and the
 * installed prototypes are then cloned, so whatever a clone must keep has to be copied in clone().
 * The two static hooks are shared by all instances, so a test that sets one should clear it before
 * anything it captures goes away.
 */
#include "testtransforms.h"

#include "app/registry.h"

#include "graph/node.h"

std::function<void()> PassThroughTransform::onExecute;

PassThroughTransform::PassThroughTransform(TransformType type)
    : Transform(type)
    , m_typed(true)
    , m_type(type)
{ }

// Picks the constructor by m_typed, because the type is handed to the base class at construction
// and decides the borrowed names. The fields set by tests are copied by hand; the parameters go
// through cloneParametersInto.
Transform *PassThroughTransform::clone() const
{
    auto *copy = m_typed ? new PassThroughTransform(m_type) : new PassThroughTransform;
    copy->m_minInputs = m_minInputs;
    copy->m_maxInputs = m_maxInputs;
    copy->m_enabledStates = m_enabledStates;
    return cloneParametersInto(copy);
}

QString PassThroughTransform::displayName() const
{
    return m_typed ? Transform::displayName() : QStringLiteral("Pass Through");
}

QString PassThroughTransform::identifier() const
{
    return m_typed ? Transform::identifier() : QStringLiteral("Pass_Through");
}

// A missing or null first input gives a warning, the error flag and an empty dataset. On success
// the flag is left untouched, so the caller must have it false beforehand.
Dataset PassThroughTransform::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.isEmpty() || !upstream.first()) {
        m_warningMessages.append(QStringLiteral("No input"));
        *error = true;
        return Dataset();
    }
    // Runs ahead of the copying, so if it throws, no result has been started.
    if (onExecute)
        onExecute();
    const Dataset &input = upstream.first()->dataset();
    Dataset result;
    result.setColumnCount(input.columnCount());
    if (input.hasHeader())
        result.setHeader(input.headerList());
    result.setColumnIds(input.columnIds());
    for (int r = 0; r < input.rowCount(); ++r) {
        emitRowProgress(r, input.rowCount());
        result.appendRow(input.row(RowIndex(r)), true);
    }
    return result;
}

QString PassThroughTransform::description() const
{
    return QStringLiteral("Returns its first input unchanged.");
}

void PassThroughTransform::setInputCounts(int minInputs, int maxInputs)
{
    m_minInputs = minInputs;
    m_maxInputs = maxInputs;
}

Transform *ErrorTransform::clone() const
{
    return cloneParametersInto(new ErrorTransform);
}

QString ErrorTransform::displayName() const
{
    return QStringLiteral("Error");
}

QString ErrorTransform::identifier() const
{
    return QStringLiteral("Error");
}

Dataset ErrorTransform::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(upstream)
    m_warningMessages.append(QStringLiteral("Failed on purpose"));
    *error = true;
    return Dataset();
}

QString ErrorTransform::description() const
{
    return QStringLiteral("Always fails.");
}

std::function<void(const QString &)> TestTransform::onDeleted;

TestTransform::TestTransform(const QString &displayName, const QString &identifier)
    : m_displayName(displayName)
    , m_identifier(identifier)
{ }

// Clones report their deletion too, so a test that counts calls sees one for the prototype and one
// for each copy. The name is a member and still intact here.
TestTransform::~TestTransform()
{
    if (onDeleted)
        onDeleted(m_displayName);
}

TestTransform *TestTransform::clone() const
{
    auto *copy = new TestTransform(m_displayName, m_identifier);
    copy->setObjectName(objectName());
    cloneParametersInto(copy);
    return copy;
}

TransformFactories testTransformFactories()
{
    const QList<QPair<QString, QString>> classes {
        {QStringLiteral("Stats"), QStringLiteral("Stats")},
        {QStringLiteral("Stamp"), QStringLiteral("Stamp")},
        {QStringLiteral("Spread"), QStringLiteral("Spread")},
        {QStringLiteral("Split Col"), QStringLiteral("Split")},
        {QStringLiteral("Replace"), QStringLiteral("Replace_Multi")},
        {QStringLiteral("DateTime Format"), QStringLiteral("Date_Format")},
    };
    TransformFactories factories;
    // The names are copied into locals and captured by value, since the factories outlive the list
    // they come from.
    for (const auto &names : classes) {
        const QString displayName = names.first;
        const QString identifier = names.second;
        factories.append([displayName, identifier] { return new TestTransform(displayName, identifier); });
    }
    return factories;
}

// Written out by hand so that the expected order does not depend on the sorting under test: "Split
// Col" comes before "Spread" as l sorts before r, and "Stamp" before "Stats" as m sorts before t.
QStringList sortedTestTransformNames()
{
    return {QStringLiteral("DateTime Format"), QStringLiteral("Replace"), QStringLiteral("Split Col"),
            QStringLiteral("Spread"),          QStringLiteral("Stamp"),   QStringLiteral("Stats")};
}

TransformFactories runnableTestTransformFactories()
{
    return {[] { return new PassThroughTransform; }, [] { return new ErrorTransform; }};
}

// The program's own classes come first in the list, followed by the pass-through and the failing
// transform.
void registerTestTransforms()
{
    installTransformPrototypes(transformFactories() + runnableTestTransformFactories());
}
