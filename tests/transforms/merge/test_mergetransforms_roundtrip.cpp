/*
 * Puts the merge transforms through round-trip checks. Each test slot fetches the rows built by
 * its _data partner and hands them to TransformFamilyChecks, which does the actual comparing. Two
 * slots walk the shared identifier list, while the third tries single values at the edge of what a
 * parameter holds. Prototypes are registered before the first slot runs and removed after the last
 * one.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

namespace {

// Feeds two of the data methods, so a transform added here gets both checks. The boundary rows
// name their transform themselves and need their own additions.
const QStringList MergeIdentifiers {"Join",     "Lookup", "Stack",      "Intersect",
                                    "Subtract", "Cross",  "Interpolate"};

} // namespace

class TestMergeTransformsRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyValueComesBack_data();
    void everyValueComesBack();
    void everyChoiceComesBack_data();
    void everyChoiceComesBack();
    void boundaryValuesComeBack_data();
    void boundaryValuesComeBack();
};

void TestMergeTransformsRoundTrip::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestMergeTransformsRoundTrip::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestMergeTransformsRoundTrip::everyValueComesBack_data()
{
    TransformFamilyChecks::addIdentifierRows(MergeIdentifiers);
}

void TestMergeTransformsRoundTrip::everyValueComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryValueComesBack(identifier, 2);
}

void TestMergeTransformsRoundTrip::everyChoiceComesBack_data()
{
    TransformFamilyChecks::addIdentifierRows(MergeIdentifiers);
}

void TestMergeTransformsRoundTrip::everyChoiceComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryChoiceComesBack(identifier, 2);
}

void TestMergeTransformsRoundTrip::boundaryValuesComeBack_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    // QVariant lets one table hold texts, integers and an unset value.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("empty delimiter over a default") << "Lookup"
                                                    << "Delim" << QVariant(QString());
    QTest::newRow("no match value with a column variable")
        << "Lookup"
        << "Non_Matching_Value" << QVariant("$(1) %1 missing");
    QTest::newRow("lowest closeness") << "Lookup"
                                      << "Fuzziness" << QVariant(40);
    QTest::newRow("highest closeness") << "Lookup"
                                       << "Fuzziness" << QVariant(99);
    // Two spaces would be lost if the text were trimmed anywhere on the way.
    QTest::newRow("spaces only separator") << "Stack"
                                           << "User_Defined_Row_Value" << QVariant(QStringLiteral("  "));
    // This QVariant is invalid, unlike the delimiter row's, which is valid and holds a null
    // string.
    QTest::newRow("no bottom value column") << "Interpolate"
                                            << "Bottom_Value_Column" << QVariant();
}

void TestMergeTransformsRoundTrip::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    TransformFamilyChecks::checkValueComesBack(identifier, name, value, 2);
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included after it.
MORVANE_TEST(TestMergeTransformsRoundTrip)
#include "test_mergetransforms_roundtrip.moc"
