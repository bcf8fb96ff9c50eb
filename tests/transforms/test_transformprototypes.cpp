/*
 * Builds prototype lists from factories and checks them in two ways: as a list the test holds
 * itself, and as the one shared list that is installed, searched and removed. The shared list and
 * the onDeleted hook outlast a test function, so cleanup resets both after each function and each
 * data row, and every test that needs the list installs it anew.
 */
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Each factory makes a new object when it is called, after this loop has ended, so the lambda
// holds its own copy of the name.
TransformFactories factoriesFor(const QStringList &displayNames)
{
    TransformFactories factories;
    for (const QString &name : displayNames)
        factories.append([name] { return new TestTransform(name, name); });
    return factories;
}

QStringList displayNames(const QList<Transform *> &prototypes)
{
    QStringList names;
    for (const Transform *prototype : prototypes)
        names.append(prototype->displayName());
    return names;
}

} // namespace

// The list of transform prototypes: its order, lookup and lifetime.
class TestTransformPrototypes : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test after each test function and each data row, also after a failed one.
    void cleanup()
    {
        // The hook has to go first: deletedLastFirst sets it to a lambda that refers to a local
        // list, which no longer exists here. Removing prototypes with it still set would write to
        // that list.
        TestTransform::onDeleted = nullptr;
        removeTransformPrototypes();
    }

    void sortedByLowerCaseDisplayName_data()
    {
        QTest::addColumn<QStringList>("built");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("built in reverse") << QStringList {"Stats", "Stamp", "Spread", "Split Col"}
                                          << QStringList {"Split Col", "Spread", "Stamp", "Stats"};
        // By plain comparison "UUID" would come first and "units" last. In lower case, q before t
        // puts "unique" ahead of "units", and n before u puts both ahead of "uuid".
        QTest::newRow("letter case ignored")
            << QStringList {"UUID", "Unique", "units"} << QStringList {"Unique", "units", "UUID"};
    }

    void sortedByLowerCaseDisplayName()
    {
        QFETCH(QStringList, built);
        QFETCH(QStringList, sorted);
        QList<Transform *> prototypes = buildTransformPrototypes(factoriesFor(built));
        QCOMPARE(displayNames(prototypes), sorted);
        // This list was built but not installed, so cleanup does not reach it and the test has to
        // delete it.
        deleteTransformPrototypes(prototypes);
    }

    void lookupByExactIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("displayName"); // empty: none found
        // The found name differs from the identifier, which shows that the search goes by the
        // latter. The reverse row, looking for "Replace", must therefore find nothing.
        QTest::newRow("identifier unlike the name") << "Replace_Multi"
                                                    << "Replace";
        QTest::newRow("display name is no identifier") << "Replace"
                                                       << "";
        QTest::newRow("letter case counts") << "date_format"
                                            << "";
        QTest::newRow("exact") << "Date_Format"
                               << "DateTime Format";
        QTest::newRow("whole text only") << "Spli"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void lookupByExactIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, displayName);
        installTransformPrototypes(testTransformFactories());
        const Transform *found = installedTransformPrototype(identifier);
        // A null result becomes an empty text, which is what the rows with no match expect.
        QCOMPARE(found ? found->displayName() : QString(), displayName);
    }

    void deletedLastFirst()
    {
        installTransformPrototypes(testTransformFactories());
        QCOMPARE(displayNames(installedTransformPrototypes()), sortedTestTransformNames());
        QStringList deleted;
        // The hook is set once the list is complete, so it records just the deletions made by the
        // removal below.
        TestTransform::onDeleted = [&deleted](const QString &name) { deleted.append(name); };
        removeTransformPrototypes();
        QStringList expected = sortedTestTransformNames();
        std::reverse(expected.begin(), expected.end());
        QCOMPARE(deleted, expected);
        QVERIFY(installedTransformPrototypes().isEmpty());
    }

    void cloneLeavesPrototypeUnchanged()
    {
        installTransformPrototypes(testTransformFactories());
        Transform *prototype = installedTransformPrototype(QStringLiteral("Split"));
        QVERIFY(prototype);
        std::unique_ptr<Transform> clone(prototype->clone());
        QVERIFY(clone.get() != prototype);
        QCOMPARE(clone->identifier(), prototype->identifier());
        // The object name is a harmless thing to change on the clone. The prototype's must stay
        // empty, and a later lookup must still return the same object, not the clone.
        clone->setObjectName(QStringLiteral("changed"));
        QVERIFY(prototype->objectName().isEmpty());
        QCOMPARE(installedTransformPrototype(QStringLiteral("Split")), prototype);
    }
};

MORVANE_TEST(TestTransformPrototypes)
#include "test_transformprototypes.moc"
