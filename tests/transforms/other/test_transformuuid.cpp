/*
 * Checks the transform registered as "UUID", which adds a column holding a random version 4 UUID
 * for each input row. Each test builds a small table, passes it with parameter values to
 * runTransform and inspects the returned TransformRun: headers, cells, result text and messages.
 * The prototypes registered in initTestCase have to be in place before the tests run, and
 * cleanupTestCase removes them again.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

#include <QRegularExpression>
#include <QSet>

namespace {

const QString Uuid = QStringLiteral("UUID");

using namespace TransformFixture;

// One column holding "0" to count - 1, so the input rows differ from each other; a count of 0
// gives no rows.
Rows numberedRows(int count)
{
    Rows rows;
    for (int r = 0; r < count; ++r)
        rows.append({QString::number(r)});
    return rows;
}

} // namespace

class TestTransformUuid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void forms_data();
    void forms();
    void everyRunDrawsNewValues();
    void valuesStayDistinctPastADrawnBatch();
    void inputWithoutRowsGainsTheColumn();
};

void TestTransformUuid::initTestCase()
{
    registerTestTransforms();
}

void TestTransformUuid::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformUuid::forms_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("pattern");

    // The third group starts with the version digit 4 and the fourth with 8, 9, a or b, the
    // variant digit. Without dashes these land at offsets 12 and 16, which is why the last pattern
    // below reads 12 + 1 + 3 + 1 + 15 = 32 characters.
    const QString version4
        = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    QTest::newRow("standard") << "Standard"
                              << "\\{" + version4 + "\\}";
    QTest::newRow("without braces") << "Without braces" << version4;
    QTest::newRow("without braces or dashes")
        << "Without braces or dashes" << QStringLiteral("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
}

void TestTransformUuid::forms()
{
    QFETCH(QString, format);
    QFETCH(QString, pattern);

    const TransformRun run = runTransform(Uuid, {{"Format", format}}, {table({"N"}, numberedRows(50))});
    QCOMPARE(run.dataset.headerList(), (QStringList {"N", "UUID"}));
    // Anchoring makes the whole cell match, so braces or dashes left over around a valid UUID fail
    // the test.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(pattern));
    QSet<QString> seen;
    for (int r = 0; r < run.dataset.rowCount(); ++r) {
        const QString value = run.dataset.cell(RowIndex(r), ColumnIndex(1));
        QVERIFY2(shape.match(value).hasMatch(), qPrintable(value));
        seen.insert(value);
    }
    // The set size proves that the values are distinct and also that 50 rows came out, as the loop
    // alone would pass on an empty result.
    QCOMPARE(seen.size(), 50);
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));
    QVERIFY(run.warnings.isEmpty() && run.info.isEmpty());
}

void TestTransformUuid::everyRunDrawsNewValues()
{
    const Dataset input = table({"N"}, numberedRows(20));
    const TransformRun first = runTransform(Uuid, {}, {input});
    const TransformRun second = runTransform(Uuid, {}, {input});
    // Both runs get the same dataset and default parameters, so a generator that started from a
    // fixed seed would repeat its values row by row and fail here.
    for (int r = 0; r < input.rowCount(); ++r)
        QVERIFY(first.dataset.cell(RowIndex(r), ColumnIndex(1))
                != second.dataset.cell(RowIndex(r), ColumnIndex(1)));
}

void TestTransformUuid::valuesStayDistinctPastADrawnBatch()
{
    // Random bits are drawn 4,096 UUIDs at a time on each thread.
    const int rows = 3 * 4096 + 7;
    const TransformRun run
        = runTransform(Uuid, {{"Format", "Without braces or dashes"}}, {table({"N"}, numberedRows(rows))});
    QSet<QString> seen;
    for (int r = 0; r < rows; ++r) {
        const QString value = run.dataset.cell(RowIndex(r), ColumnIndex(1));
        QVERIFY2(value.size() == 32 && value.at(12) == '4' && QStringLiteral("89ab").contains(value.at(16)),
                 qPrintable(value));
        seen.insert(value);
    }
    QCOMPARE(seen.size(), rows);
}

void TestTransformUuid::inputWithoutRowsGainsTheColumn()
{
    // New_Name replaces the default heading "UUID", and the column is added even though there is
    // no row to fill.
    const TransformRun run = runTransform(Uuid, {{"New_Name", "Id"}}, {table({"A", "B"}, {})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "B", "Id"}));
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));
}

MORVANE_TEST(TestTransformUuid)
#include "test_transformuuid.moc"
