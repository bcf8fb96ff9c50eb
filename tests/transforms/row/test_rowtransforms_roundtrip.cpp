/*
 * Checks that parameter values of the row transforms come back as they were set. Two tests run
 * over every identifier in RowIdentifiers, one for values and one for choices, and a third gives
 * single parameters values that are easily lost, such as empty texts, zero and extreme numbers.
 * TransformFamilyChecks does the comparing, on prototypes registered once before the first test
 * and removed after the last.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QtTest>

namespace {

// These are identifiers, not display names, so underscores take the place of spaces. A transform
// that isn't listed here is skipped by both tests over this list without any failure to show it.
const QStringList RowIdentifiers {"Filter",      "Sort",   "Dedupe", "Unique",  "Slice",    "New_Rows",
                                  "Concat_Rows", "Sample", "Header", "Row_Num", "Sequence", "Split_Rows"};

} // namespace

class TestRowTransformsRoundTrip : public QObject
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

void TestRowTransformsRoundTrip::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestRowTransformsRoundTrip::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestRowTransformsRoundTrip::everyValueComesBack_data()
{
    TransformFamilyChecks::addIdentifierRows(RowIdentifiers);
}

void TestRowTransformsRoundTrip::everyValueComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestRowTransformsRoundTrip::everyChoiceComesBack_data()
{
    TransformFamilyChecks::addIdentifierRows(RowIdentifiers);
}

void TestRowTransformsRoundTrip::everyChoiceComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

// Each row names one parameter of one transform and the value it is given. The type inside the
// QVariant is part of the case: a QVariant holding an empty QString is still a valid text, while a
// default QVariant holds nothing.
void TestRowTransformsRoundTrip::boundaryValuesComeBack_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("empty text over a default") << "Unique"
                                               << "Delim" << QVariant(QString());
    QTest::newRow("spaces only") << "New_Rows"
                                 << "User_Defined_Row_Value" << QVariant(QStringLiteral("  "));
    QTest::newRow("old list separator") << "Header"
                                        << "Delimiter" << QVariant(QStringLiteral("^"));
    // Nine digits with either sign fit an int, which ends at 2,147,483,647, so this value and the
    // next need no wider type.
    QTest::newRow("lowest start") << "Row_Num"
                                  << "Start_At" << QVariant(-999999999);
    QTest::newRow("highest every") << "Row_Num"
                                   << "Every" << QVariant(999999999);
    QTest::newRow("seed zero") << "Sample"
                               << "Seed" << QVariant(0);
    QTest::newRow("early date") << "Sequence"
                                << "User_Define_Minimum_Missing_Date" << QVariant(QDate(1900, 1, 1));
    // A column parameter with no column chosen is an invalid QVariant, not a column id with some
    // special number.
    QTest::newRow("no rank column") << "Sort"
                                    << "Rank_By" << QVariant();
    // The empty list is built by listToVariant, as a list with columns in it would be, and not
    // given as an invalid QVariant like the single column above.
    QTest::newRow("no dedupe columns") << "Dedupe"
                                       << "Columns" << ColumnId::listToVariant({});
}

void TestRowTransformsRoundTrip::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    TransformFamilyChecks::checkValueComesBack(identifier, name, value);
}

MORVANE_TEST(TestRowTransformsRoundTrip)
#include "test_rowtransforms_roundtrip.moc"
