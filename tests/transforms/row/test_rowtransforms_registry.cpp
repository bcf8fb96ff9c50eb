#include "app/registry.h"
#include "app/settings.h"
#include "fakenode.h"
#include "rowtransformvalues.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QtTest>

#include <memory>

namespace {

const QString DefaultsGroup = QStringLiteral("defaults/transforms");

// An input with the three columns the changed column values name.
FakeNode *threeColumns()
{
    return new FakeNode({"a", "b", "c"}, 2);
}

std::unique_ptr<Transform> definedClone(const QString &identifier, Node *input, bool remember)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    if (!prototype)
        return nullptr;
    std::unique_ptr<Transform> transform(prototype->clone());
    transform->defineParameters({input}, remember);
    return transform;
}

QStringList parameterNames(const Transform &transform)
{
    QStringList names;
    for (const Parameter *parameter : transform.parameters())
        names.append(parameter->name());
    return names;
}

} // namespace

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
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestRowTransformsRegistry::cleanupTestCase()
{
    removeTransformPrototypes();
    // Later classes must not find the values stored here, in the store or its cache.
    appSettings()->remove(DefaultsGroup);
    closeAppSettings();
}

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
    QTest::newRow("Concat Rows") << "Concat_Rows" << 8 << "Concat Rows" << true
                                 << QStringList {"Mode",           "Rows",        "While_Or_Until",
                                                 "Matches",        "Value",       "Repeat_Key_Column",
                                                 "Case_Sensitive", "Concat_Value"};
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

    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    QVERIFY(prototype);
    QCOMPARE(prototype->identifier(), identifier);
    QCOMPARE(prototype->typeId(), typeId);
    QCOMPARE(prototype->displayName(), displayName);
    QCOMPARE(prototype->category(), int(TransformCategory::Row));
    QCOMPARE(prototype->hidesDisabledParameters(), hidesDisabled);
    QVERIFY(!prototype->isHidden());
    QVERIFY(!findTransformPrototype(installedTransformPrototypes(), identifier.toLower()));

    // A prototype holds no parameters; asking it for its enabled states must not look any up.
    QVERIFY(prototype->parameters().isEmpty());
    QVERIFY(prototype->parameterEnabledStates().isEmpty());

    // Every state names a parameter of the transform, once, with defaults and with changed values.
    const std::unique_ptr<FakeNode> input(threeColumns());
    const std::unique_ptr<Transform> transform = definedClone(identifier, input.get(), false);
    const QStringList names = parameterNames(*transform);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (int pass = 0; pass < 2; ++pass) {
        QSet<QString> reported;
        for (const auto &state : transform->parameterEnabledStates()) {
            QVERIFY2(names.contains(state.first), qPrintable(state.first));
            QVERIFY2(!reported.contains(state.first), qPrintable(state.first));
            reported.insert(state.first);
        }
        for (Parameter *parameter : transform->parameters())
            parameter->setValue(changedParameterValue(*parameter));
    }
}

void TestRowTransformsRegistry::rowTransformsInDisplayOrder()
{
    const QList<Transform *> prototypes = installedTransformPrototypes();
    QStringList rowNames;
    for (int i = 0; i < prototypes.size(); ++i) {
        if (i > 0)
            QVERIFY(!transformDisplayOrder(prototypes.at(i), prototypes.at(i - 1)));
        if (prototypes.at(i)->category() == int(TransformCategory::Row))
            rowNames.append(prototypes.at(i)->displayName());
    }
    QCOMPARE(rowNames,
             (QStringList {"Concat Rows", "Dedupe", "Filter", "Header", "New Rows", "Row Num", "Sample",
                           "Sequence", "Slice", "Sort", "Split Rows", "Unique"}));
}

void TestRowTransformsRegistry::cloneCarriesEveryField_data()
{
    prototypes_data();
}

void TestRowTransformsRegistry::cloneCarriesEveryField()
{
    QFETCH(QString, identifier);

    const std::unique_ptr<FakeNode> input(threeColumns());
    const std::unique_ptr<Transform> transform = definedClone(identifier, input.get(), true);
    QVERIFY(transform);
    for (Parameter *parameter : transform->parameters()) {
        const QVariant changed = changedParameterValue(*parameter);
        QVERIFY2(changed.isValid(), qPrintable(parameter->name()));
        parameter->setValue(changed);
    }
    transform->parameters().first()->setPendingText(QStringLiteral("1"), 60);

    const std::unique_ptr<Transform> copy(transform->clone());
    QCOMPARE(copy->metaObject(), transform->metaObject());
    QCOMPARE(copy->identifier(), identifier);
    QCOMPARE(copy->parameters().size(), transform->parameters().size());
    for (int i = 0; i < transform->parameters().size(); ++i) {
        const Parameter *original = transform->parameters().at(i);
        const Parameter *copied = copy->parameters().at(i);
        QVERIFY(copied != original);
        QCOMPARE(parameterFields(*copied), parameterFields(*original));
    }
    QCOMPARE(copy->parameterEnabledStates(), transform->parameterEnabledStates());

    // The copy's values are its own.
    const QVariant before = transform->parameters().last()->value();
    Parameter *copiedLast = copy->parameters().last();
    copiedLast->setValue(changedParameterValue(*copiedLast));
    QCOMPARE(transform->parameters().last()->value(), before);
}

void TestRowTransformsRegistry::rememberedValues_data()
{
    prototypes_data();
}

void TestRowTransformsRegistry::rememberedValues()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, remembered);

    // A changed value stored for every parameter; only the remembered ones may take it.
    const std::unique_ptr<FakeNode> input(threeColumns());
    const std::unique_ptr<Transform> changed = definedClone(identifier, input.get(), false);
    QVERIFY(changed);
    QHash<QString, QVariant> stored;
    for (const Parameter *parameter : changed->parameters()) {
        const QVariant value = changedParameterValue(*parameter);
        stored.insert(parameter->name(), value);
        appSettings()->setCachedValue(
            QStringLiteral("defaults/transforms/%1/%2").arg(identifier, parameter->name()), value);
    }

    const std::unique_ptr<Transform> placed = definedClone(identifier, input.get(), true);
    QStringList rememberedNames;
    for (const Parameter *parameter : placed->parameters()) {
        const QString name = parameter->name();
        if (parameter->isRemembered()) {
            rememberedNames.append(name);
            QVERIFY2(parameter->value() == stored.value(name), qPrintable(name));
        } else {
            QVERIFY2(parameter->value() != stored.value(name), qPrintable(name));
        }
    }
    QCOMPARE(rememberedNames, remembered);

    // Without remember nothing is taken from the store.
    const std::unique_ptr<Transform> loaded = definedClone(identifier, input.get(), false);
    for (const Parameter *parameter : loaded->parameters()) {
        QVERIFY(!parameter->isRemembered());
        QVERIFY2(parameter->value() != stored.value(parameter->name()), qPrintable(parameter->name()));
    }

    // What the item stores is what the next new transform starts with.
    Parameter *first = placed->parameter(remembered.first());
    const QVariant again = changedParameterValue(*first);
    first->setValue(again);
    placed->storeRememberedValue(first);
    const std::unique_ptr<Transform> next = definedClone(identifier, input.get(), true);
    QCOMPARE(next->parameter(remembered.first())->value(), again);
}

MORVANE_TEST(TestRowTransformsRegistry)
#include "test_rowtransforms_registry.moc"
