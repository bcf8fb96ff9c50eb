#include "testtransforms.h"

std::function<void(const QString &)> TestTransform::onDeleted;

TestTransform::TestTransform(const QString &displayName, const QString &identifier)
    : m_displayName(displayName)
    , m_identifier(identifier)
{ }

TestTransform::~TestTransform()
{
    if (onDeleted)
        onDeleted(m_displayName);
}

TestTransform *TestTransform::clone() const
{
    auto *copy = new TestTransform(m_displayName, m_identifier);
    copy->setObjectName(objectName());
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
    for (const auto &names : classes) {
        const QString displayName = names.first;
        const QString identifier = names.second;
        factories.append([displayName, identifier] { return new TestTransform(displayName, identifier); });
    }
    return factories;
}

QStringList sortedTestTransformNames()
{
    return {QStringLiteral("DateTime Format"), QStringLiteral("Replace"), QStringLiteral("Split Col"),
            QStringLiteral("Spread"),          QStringLiteral("Stamp"),   QStringLiteral("Stats")};
}
