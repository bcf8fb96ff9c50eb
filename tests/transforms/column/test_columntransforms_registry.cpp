#include "fakenode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transformvalues.h"

#include <QtTest>

#include <memory>

namespace {

void addIdentifierRows()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : {"Calculate", "If", "Split", "Concat", "Split_Name", "Compare_Cols"})
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

} // namespace

class TestColumnTransformsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void prototypes_data();
    void prototypes();
    void cloneCarriesEveryField_data();
    void cloneCarriesEveryField();
    void rememberedValues_data();
    void rememberedValues();
    void everyValueComesBack_data();
    void everyValueComesBack();
    void everyChoiceComesBack_data();
    void everyChoiceComesBack();
    void boundaryValuesComeBack_data();
    void boundaryValuesComeBack();
    void progressEveryThousandRows_data();
    void progressEveryThousandRows();
};

void TestColumnTransformsRegistry::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestColumnTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    TransformFamilyChecks::removeRememberedValues();
}

void TestColumnTransformsRegistry::prototypes_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<bool>("usesDates");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("remembered");

    QTest::newRow("Calculate") << "Calculate" << 1 << "Calculate" << false << true << true
                               << "Perform calculations on 1 or 2 columns to create a new column."
                               << QStringList {"1970",      "levenshtein", "years",   "add",
                                               "dayofweek", "msecstotime", "modulus", "xorbitwise"}
                               << QStringList {"Auto_New_Name", "Operation", "Type1", "Type2"};
    QTest::newRow("If") << "If" << 23 << "If" << true << false << true
                        << "Create a new column with values conditional on other columns."
                        << QStringList {"then", "else", "regex"} << QStringList {"Case_Sensitive"};
    QTest::newRow("Split Col") << "Split" << 57 << "Split Col" << false << true << false
                               << "Split a column into multiple new columns."
                               << QStringList {"explode", "unflatten", "textsplit"}
                               << QStringList {"Delimiter_Type", "Delimiter",   "Lengths",
                                               "Into",           "Order",       "Keep_Empty",
                                               "Min_New_Cols",   "Max_New_Cols"};
    QTest::newRow("Concat Cols") << "Concat" << 7 << "Concat Cols" << false << true << false
                                 << "Concatenate selected columns into a single new column."
                                 << QStringList {"unite", "combine"}
                                 << QStringList {"Auto_New_Name", "Delimiter", "Keep_Empty"};
    QTest::newRow("Split Name") << "Split_Name" << 58 << "Split Name" << true << true << false
                                << "Split a column containing people's names into separate columns for first "
                                   "name, last name etc."
                                << QStringList {"surname", "honorifics", "family"}
                                << QStringList {"Title", "Custom_Title", "First",  "Middle",
                                                "Last",  "Num_Last",     "Suffix", "Custom_Suffix"};
    QTest::newRow("Compare Cols") << "Compare_Cols" << 6 << "Compare Cols" << true << true << true
                                  << "Compare the values of two columns."
                                  << QStringList {"compares", "2", "comparisons"}
                                  << QStringList {"Auto_New_Name", "Comparison", "Case_Sensitive"};
}

void TestColumnTransformsRegistry::prototypes()
{
    QFETCH(QString, identifier);
    QFETCH(int, typeId);
    QFETCH(QString, displayName);
    QFETCH(bool, advanced);
    QFETCH(bool, hidesDisabled);
    QFETCH(bool, usesDates);
    QFETCH(QString, description);
    QFETCH(QStringList, keywords);

    TransformFamilyChecks::checkPrototype(identifier, typeId, displayName, TransformCategory::Column,
                                          hidesDisabled);
    if (QTest::currentTestFailed())
        return;
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QCOMPARE(prototype->isAdvanced(), advanced);
    QVERIFY(!prototype->canCompareChanges());
    QVERIFY(!prototype->hasDrilldown());
    QVERIFY(!prototype->hasVerifyResults());
    QCOMPARE(prototype->usesDates(), usesDates);
    QCOMPARE(prototype->minInputs(), 1);
    QCOMPARE(prototype->maxInputs(), 1);
    QCOMPARE(prototype->description(), description);
    QVERIFY(prototype->iconFile().isEmpty());
    const QSet<QString> words = prototype->keywords();
    for (const QString &keyword : keywords)
        QVERIFY2(words.contains(keyword), qPrintable(keyword));
}

void TestColumnTransformsRegistry::cloneCarriesEveryField_data()
{
    addIdentifierRows();
}

void TestColumnTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkCloneCarriesEveryField(identifier);
}

void TestColumnTransformsRegistry::rememberedValues_data()
{
    prototypes_data();
}

void TestColumnTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);

    TransformFamilyChecks::checkRememberedValues(identifier, remembered);
}

void TestColumnTransformsRegistry::everyValueComesBack_data()
{
    addIdentifierRows();
}

void TestColumnTransformsRegistry::everyValueComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestColumnTransformsRegistry::everyChoiceComesBack_data()
{
    addIdentifierRows();
}

void TestColumnTransformsRegistry::everyChoiceComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

void TestColumnTransformsRegistry::boundaryValuesComeBack_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("empty delimiter over a default") << "Concat"
                                                    << "Delimiter" << QVariant(QString());
    QTest::newRow("constant with spaces") << "Calculate"
                                          << "Constant1" << QVariant(QStringLiteral(" 3 "));
    QTest::newRow("operation with a percent sign") << "Calculate"
                                                   << "Operation" << QVariant(QStringLiteral("% Modulus"));
    QTest::newRow("no second column") << "Compare_Cols"
                                      << "Column2" << QVariant();
    QTest::newRow("comparison with a non-ASCII symbol")
        << "Compare_Cols"
        << "Comparison" << QVariant(QStringLiteral("≈5  50% fuzzy match"));
    QTest::newRow("default conditions") << "If"
                                        << "If" << ifConditionsToVariant(IfConditions::defaultValue());
    QTest::newRow("highest last name count") << "Split_Name"
                                             << "Num_Last" << QVariant(2);
    QTest::newRow("regular expression") << "Split"
                                        << "Delimiter" << QVariant(QStringLiteral("\\s*[,;]\\s*"));
}

void TestColumnTransformsRegistry::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    TransformFamilyChecks::checkValueComesBack(identifier, name, value);
}

void TestColumnTransformsRegistry::progressEveryThousandRows_data()
{
    addIdentifierRows();
}

void TestColumnTransformsRegistry::progressEveryThousandRows()
{
    QFETCH(QString, identifier);

    // Every column option on the first columns, so that each transform loops over the rows.
    FakeNode input({"a", "b", "c"}, 2500);
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    std::unique_ptr<Transform> transform(prototype->clone());
    transform->defineParameters({&input}, false);
    for (Parameter *parameter : transform->parameters()) {
        if (parameter->type() == ParameterType::SingleColumn)
            parameter->setValue(parameter->columnVariant(1));
        else if (parameter->type() == ParameterType::Columns)
            parameter->setValue(parameter->columnsVariant({1, 2}));
        else if (parameter->type() == ParameterType::IfConditions)
            parameter->setValue(changedParameterValue(*parameter));
        else if (parameter->name() == QLatin1String("Delimiter"))
            parameter->setValue(QStringLiteral("c"));
    }
    QList<double> fractions;
    connect(transform.get(), &Transform::processed, this,
            [&fractions](double fraction) { fractions.append(fraction); });
    bool error = false;
    const Dataset result = transform->execute({&input}, &error);
    QVERIFY(!error);
    QCOMPARE(result.rowCount(), 2500);
    QCOMPARE(fractions, (QList<double> {0.0, 0.4, 0.8}));
}

MORVANE_TEST(TestColumnTransformsRegistry)
#include "test_columntransforms_registry.moc"
