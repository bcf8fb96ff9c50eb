#include "app/registry.h"
#include "app/settings.h"
#include "fakenode.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transformfamilychecks.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transformvalues.h"

#include <QtTest>

#include <memory>

namespace {

// The version a document written now carries.
const int DocumentVersion = 82;

using ValueTexts = QList<QPair<QString, QString>>;

std::unique_ptr<Transform> definedClone(const QString &identifier, Node *input)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    if (!prototype)
        return nullptr;
    std::unique_ptr<Transform> transform(prototype->clone());
    transform->defineParameters({input}, false);
    return transform;
}

// A new transform of the class, bound to the input, that read the texts the way a loaded
// document gives them: pending until its input is up to date, then resolved.
std::unique_ptr<Transform> reloaded(const QString &identifier, Node *input, const ValueTexts &texts)
{
    std::unique_ptr<Transform> transform = definedClone(identifier, input);
    for (const auto &text : texts) {
        Parameter *parameter = transform->parameter(text.first);
        if (!parameter)
            return nullptr;
        parameter->setPendingDocumentText(text.second, DocumentVersion);
        parameter->applyPendingText();
    }
    return transform;
}

void addIdentifierRows()
{
    QTest::addColumn<QString>("identifier");
    for (const char *identifier : {"Filter", "Sort", "Dedupe", "Unique", "Slice", "New_Rows", "Concat_Rows",
                                   "Sample", "Header", "Row_Num", "Sequence", "Split_Rows"})
        QTest::newRow(identifier) << QString::fromLatin1(identifier);
}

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
    addIdentifierRows();
}

void TestRowTransformsRoundTrip::everyValueComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryValueComesBack(identifier);
}

void TestRowTransformsRoundTrip::everyChoiceComesBack_data()
{
    addIdentifierRows();
}

void TestRowTransformsRoundTrip::everyChoiceComesBack()
{
    QFETCH(QString, identifier);

    TransformFamilyChecks::checkEveryChoiceComesBack(identifier);
}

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
    QTest::newRow("lowest start") << "Row_Num"
                                  << "Start_At" << QVariant(-999999999);
    QTest::newRow("highest every") << "Row_Num"
                                   << "Every" << QVariant(999999999);
    QTest::newRow("seed zero") << "Sample"
                               << "Seed" << QVariant(0);
    QTest::newRow("early date") << "Sequence"
                                << "User_Define_Minimum_Missing_Date" << QVariant(QDate(1900, 1, 1));
    QTest::newRow("no rank column") << "Sort"
                                    << "Rank_By" << QVariant();
    QTest::newRow("no dedupe columns") << "Dedupe"
                                       << "Columns" << ColumnId::listToVariant({});
}

void TestRowTransformsRoundTrip::boundaryValuesComeBack()
{
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    QFETCH(QVariant, value);

    FakeNode input({"a", "b", "c"}, 2);
    const std::unique_ptr<Transform> saved = definedClone(identifier, &input);
    QVERIFY(saved);
    Parameter *parameter = saved->parameter(name);
    QVERIFY(parameter);
    // Start from another value, so that reading has something to replace.
    const std::unique_ptr<Transform> loaded = reloaded(identifier, &input, {});
    Parameter *read = loaded->parameter(name);
    read->setValue(changedParameterValue(*read));
    parameter->setValue(value);

    read->setPendingDocumentText(parameter->toDocumentText(), DocumentVersion);
    read->applyPendingText();
    QCOMPARE(read->value(), value);
}

MORVANE_TEST(TestRowTransformsRoundTrip)
#include "test_rowtransforms_roundtrip.moc"
