/*
 * Installs the transform prototypes and checks them against the identity table: the type id leads
 * from a prototype to its identity, and the identifier there must lead back to the very same
 * object. The list must also be in display order.
 */
#include "app/application.h"
#include "app/registry.h"
#include "testregistry.h"
#include "transforms/transform.h"
#include "transforms/transform_identity.h"

#include <QtTest>

#include <algorithm>

// The program's transform classes as the application offers them.
class TestTransformRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so installed prototypes never outlast it, even when a check
    // fails midway.
    void cleanup() { removeTransformPrototypes(); }

    void programTransformsAnswerWithTheirIdentity()
    {
        installTransformPrototypes(transformFactories());
        const QList<Transform *> prototypes = Application::transformPrototypes();
        QVERIFY(!prototypes.isEmpty());
        for (const Transform *prototype : prototypes) {
            const TransformIdentity *identity = transformIdentity(prototype->typeId());
            QVERIFY2(identity, qPrintable(prototype->displayName()));
            QCOMPARE(prototype->displayName(), identity->displayName);
            QCOMPARE(Application::transformPrototype(identity->identifier), prototype);
        }
        QVERIFY(std::is_sorted(prototypes.cbegin(), prototypes.cend(), transformDisplayOrder));
        // A null identifier must find no prototype.
        QVERIFY(!Application::transformPrototype(QString()));
    }
};

MORVANE_TEST(TestTransformRegistry)
#include "test_registry.moc"
