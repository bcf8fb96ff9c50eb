/*
 * Runs the transform registered as Clone on one dataset and requires the output to equal the input
 * in cells, header and column ids. Prototypes are registered once before the first test and
 * removed after the last; in between, passesTheInputOn runs once for each row that
 * passesTheInputOn_data adds.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformClone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void passesTheInputOn_data();
    void passesTheInputOn();
};

void TestTransformClone::initTestCase()
{
    registerTestTransforms();
}

void TestTransformClone::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformClone::passesTheInputOn_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("header and rows") << QStringList {"A", " B "} << Rows {{"1", ""}, {"x", "y"}};
    QTest::newRow("without header") << QStringList() << Rows {{"1", "2"}};
    QTest::newRow("empty") << QStringList() << Rows();
}

void TestTransformClone::passesTheInputOn()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);

    // The row with neither header nor rows uses a default-constructed Dataset instead of calling
    // table() with two empty lists; the other two go through table().
    const Dataset input = rows.isEmpty() && header.isEmpty() ? Dataset() : table(header, rows);

    const TransformRun run = runTransform(QStringLiteral("Clone"), {}, {input});
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.dataset.hasHeader(), input.hasHeader());
    QCOMPARE(run.dataset.headerList(), input.headerList());
    QCOMPARE(run.dataset.columnIds(), input.columnIds());
    QCOMPARE(run.resultText, QStringLiteral("Cloned"));
    QVERIFY(run.warnings.isEmpty());
}

MORVANE_TEST(TestTransformClone)
#include "test_transformclone.moc"
