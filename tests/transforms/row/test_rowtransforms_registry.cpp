/*
 * Checks the twelve row transforms as a family. One table of expected values, filled by
 * prototypes_data, drives the checks of the prototypes, of their clones and of their remembered
 * values, and TransformFamilyChecks does the comparing. The prototypes are registered once before
 * the first test and removed after the last, so the tests share one installed list. A further test
 * checks the display order of that list, and with it that no row transform is missing or extra.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

class TestRowTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void rowTransformsInDisplayOrder();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void rememberedValues_data();
    void rememberedValues();
};

void TestRowTransformsRegistry::initTestCase()
{
    // The three formats are one text with a line for each. They are set before the transforms are
    // registered, so anything that reads them from then on finds these.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestRowTransformsRegistry::cleanupTestCase()
{
    // Both clean-ups are needed: the prototypes are removed here, and the values remembered during
    // the checks are removed separately so that they can't reach tests that run later.
    removeTransformPrototypes();
    TransformFamilyChecks::removeRememberedValues();
}

// The identifier has underscores where the display name has spaces, as in New_Rows and New Rows.
// Each test fetches just the columns it needs: prototypes leaves remembered alone, and the clone
// test reads the identifier only. A new row transform needs a row here to be covered by all three.
void TestRowTransformsRegistry::prototypes_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<QStringList>("remembered");

    QTest::newRow("Filter") << "Filter" << 19 << "Filter" << false << QStringList {"Case_Sensitive"};
    QTest::newRow("Sort") << "Sort" << 56 << "Sort" << true
                          << QStringList {"Rank_Add", "Rank_Types", "Intelligent_Sort", "Locale_Aware_Sort",
                                          "Case_Sensitive"};
    // Columns, which Dedupe has as well, is not in its remembered list.
    QTest::newRow("Dedupe") << "Dedupe" << 15 << "Dedupe" << true
                            << QStringList {"Match_Type",    "Fuzziness",          "Case_Sensitive",
                                            "Ignore_Spaces", "Ignore_Punctuation", "Dedupe_Mode",
                                            "Drilldown"};
    QTest::newRow("Unique") << "Unique" << 71 << "Unique" << false
                            << QStringList {"Delim", "Concat_Ignore_Empty", "Count", "Case_Sensitive",
                                            "Drilldown"};
    QTest::newRow("Slice") << "Slice" << 54 << "Slice" << true
                           << QStringList {"Keep_Remove",   "From_Mode",          "From_Operation",
                                           "From_Value",    "From_Include_First", "To_Mode",
                                           "To_Operation",  "To_Value",           "To_Include_Last",
                                           "Case_Sensitive"};
    QTest::newRow("New Rows") << "New_Rows" << 33 << "New Rows" << true
                              << QStringList {
                                     "Number_How_Name",        "Number_Const_Name", "As_Name",
                                     "User_Defined_Row_Value", "Location_Name",     "For_Name",
                                     "Match_Type_Name",        "Match_Value_Name",  "Match_Case_Sensitive"};
    // These are the parameters of Concat Rows without Key_Column, eight of nine. The tests of that
    // transform check the same set, its type id 8 and its hiding of disabled parameters, so a
    // change there has to be made in both places.
    QTest::newRow("Concat Rows") << "Concat_Rows" << 8 << "Concat Rows" << true
                                 << QStringList {"Mode",           "Rows",        "While_Or_Until",
                                                 "Matches",        "Value",       "Repeat_Key_Column",
                                                 "Case_Sensitive", "Concat_Value"};
    // Sample has a Seed too, which is left out of the list.
    QTest::newRow("Sample") << "Sample" << 51 << "Sample" << false << QStringList {"Rows", "Spread"};
    QTest::newRow("Header") << "Header" << 22 << "Header" << false
                            << QStringList {"Num_Rows", "Mode", "Delimiter"};
    QTest::newRow("Row Num") << "Row_Num" << 50 << "Row Num" << false
                             << QStringList {"Start_At", "Increment", "Every"};
    QTest::newRow("Sequence") << "Sequence" << 53 << "Sequence" << true
                              << QStringList {"How_Name",
                                              "Minimum_Missing_type",
                                              "User_Define_Minimum_Missing_Int",
                                              "User_Define_Minimum_Missing_Date",
                                              "Maximum_Missing_type",
                                              "User_Define_Maximum_Missing_Int",
                                              "User_Define_Maximum_Missing_Date",
                                              "Order",
                                              "As_Name",
                                              "User_Defined_Row_Value"};
    QTest::newRow("Split Rows") << "Split_Rows" << 59 << "Split Rows" << false
                                << QStringList {"Case_Sensitive"};
}

void TestRowTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(QString, displayName);
    QFETCH(bool, hidesDisabled);

    TransformFamilyChecks::checkPrototype(identifier, typeId, displayName, TransformCategory::Row,
                                          hidesDisabled);
}

void TestRowTransformsRegistry::rowTransformsInDisplayOrder()
{
    const QList<Transform *> prototypes = installedTransformPrototypes();
    QStringList rowNames;
    for (int i = 0; i < prototypes.size(); ++i) {
        // transformDisplayOrder tells whether its first argument belongs before its second. No
        // prototype may belong before its predecessor, and equal neighbours pass. Checking
        // neighbours is enough, since an order that holds for each pair of them holds for the
        // whole list.
        if (i > 0)
            QVERIFY(!transformDisplayOrder(prototypes.at(i), prototypes.at(i - 1)));
        // The order is checked across all categories, but names are collected for the row
        // transforms alone, so transforms of other families can't disturb the list compared below.
        if (prototypes.at(i)->category() == int(TransformCategory::Row))
            rowNames.append(prototypes.at(i)->displayName());
    }
    QCOMPARE(rowNames,
             (QStringList {"Concat Rows", "Dedupe", "Filter", "Header", "New Rows", "Row Num", "Sample",
                           "Sequence", "Slice", "Sort", "Split Rows", "Unique"}));
}

void TestRowTransformsRegistry::cloneCarriesEveryField_data()
{
    // The rows serve again as they are. Columns that a test doesn't fetch do no harm, and a
    // transform added to the table is covered here without another change.
    prototypes_data();
}

void TestRowTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkCloneCarriesEveryField(identifier);
}

void TestRowTransformsRegistry::rememberedValues_data()
{
    prototypes_data();
}

void TestRowTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);

    TransformFamilyChecks::checkRememberedValues(identifier, remembered);
}

MORVANE_TEST(TestRowTransformsRegistry)
#include "test_rowtransforms_registry.moc"
