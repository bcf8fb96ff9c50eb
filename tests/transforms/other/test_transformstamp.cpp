/*
 * Checks the Stamp transform, which writes a formatted time text into a table as a new first row,
 * a new last row or a new column. Most cases use a quoted literal as the format, so the expected
 * cell doesn't depend on the clock; the default format is matched by shape alone. The placement
 * cases run the same input from plain rows, from blocks of text and from rows picked out of
 * blocks, and expect equal results. Placeholders for user, host and document are tested with a set
 * USER variable and a fake shell.
 */
#include "core/columnanalysis.h"
#include "core/datasetstorage.h"
#include "core/sysinfo.h"
#include "fakeshell.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

#include <QRegularExpression>

namespace {

const QString Stamp = QStringLiteral("Stamp");

using namespace TransformFixture;

} // namespace

class TestTransformStamp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void defaultFormat();
    void placeholders_data();
    void placeholders();
    void placement_data();
    void placement();
    void everyRowSharesOneStamp();
    void inputWithoutColumnsBecomesTheStamp();
};

void TestTransformStamp::initTestCase()
{
    registerTestTransforms();
}

void TestTransformStamp::cleanupTestCase()
{
    removeTransformPrototypes();
}

// With no parameters the stamp goes into a new first row, the input row moves down to second
// place, and the header stays as it was.
void TestTransformStamp::defaultFormat()
{
    const TransformRun run = runTransform(Stamp, {}, {table({"A"}, {{"1"}})});
    QCOMPARE(run.dataset.rowCount(), 2);
    const QString stamp = run.dataset.cell(RowIndex(0), ColumnIndex(0));
    // Day and month have no leading zero, the time parts have two digits and the year has four, as
    // in "-- 3/7/2024 09:05:00 --". The order of day and month can't be told from this pattern.
    const QRegularExpression shape(QStringLiteral("^-- [1-9]\\d?/[1-9]\\d?/\\d{4} \\d\\d:\\d\\d:\\d\\d --$"));
    QVERIFY2(shape.match(stamp).hasMatch(), qPrintable(stamp));
    QCOMPARE(run.dataset.headerList(), QStringList {"A"});
    QCOMPARE(run.resultText, QStringLiteral("1 row added"));
    QVERIFY(run.warnings.isEmpty());
}

void TestTransformStamp::placeholders_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<QString>("expected");

    const QString host = hostName();
    // Words in the format are quoted because bare letters such as y or H would be read as parts of
    // the date.
    QTest::newRow("user, host and document") << "'by' $(u) 'on' $(c) 'in' $(f)"
                                             << "/home/tester/a.transform"
                                             << "by stamper on " + host + " in /home/tester/a.transform";
    // A null path stands for a document that was not saved yet; its placeholder becomes empty text
    // and the brackets close up.
    QTest::newRow("unsaved document") << "'['$(f)']'" << QString() << "[]";
    // The first exclamation mark ends the formatted part and is dropped. What follows is copied as
    // it stands, so the placeholder, the letters yyyy and even the second mark survive.
    QTest::newRow("after the mark nothing is replaced") << "'x'!$(u) yyyy!" << QString() << "x$(u) yyyy!";
}

void TestTransformStamp::placeholders()
{
    QFETCH(QString, format);
    QFETCH(QString, documentPath);
    QFETCH(QString, expected);

    // USER is set so that the expected text can be fixed, and it is put back before the
    // comparisons. QCOMPARE returns from the function on failure, so restoring it later could
    // leave the changed value to other tests.
    const QByteArray previousUser = qgetenv("USER");
    qputenv("USER", "stamper");
    // The shell isn't handed to runTransform, so it must exist with its path set before the run
    // and stay in scope until the run is over.
    FakeShell shell;
    shell.path = documentPath;
    const TransformRun run = runTransform(Stamp, {{"Format", format}}, {table({"A"}, {{"1"}})});
    qputenv("USER", previousUser);
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // The host name is expected in its short form, without a domain part after a dot.
    QVERIFY(!hostName().contains(QLatin1Char('.')));
}

void TestTransformStamp::placement_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<Rows>("expectedRows");
    QTest::addColumn<QString>("resultText");

    const Rows two {{"1", "2"}, {"3", "4"}};
    // A stamped row is as wide as the table: the stamp fills the first cell and the others are
    // empty. New_Name has no effect on the header here, as no column is added.
    QTest::newRow("at start") << QStringList {"A", "B"} << two << "At start"
                              << "Stamp" << QStringList {"A", "B"} << Rows {{"S", ""}, {"1", "2"}, {"3", "4"}}
                              << "1 row added";
    QTest::newRow("at end") << QStringList {"A", "B"} << two << "At end"
                            << "Stamp" << QStringList {"A", "B"} << Rows {{"1", "2"}, {"3", "4"}, {"S", ""}}
                            << "1 row added";
    QTest::newRow("every row") << QStringList {"A", "B"} << two << "Every row"
                               << "When" << QStringList {"A", "B", "When"}
                               << Rows {{"1", "2", "S"}, {"3", "4", "S"}} << "1 col added";
    // Columns that had no names now read as 1 and 2, while the new column keeps the empty name it
    // was given.
    QTest::newRow("every row without header")
        << QStringList() << two << "Every row" << QString() << QStringList {"1", "2", ""}
        << Rows {{"1", "2", "S"}, {"3", "4", "S"}} << "1 col added";
    // Without rows there is no cell to stamp, so not even the column is added. The two row
    // positions below differ: they add their row to a table that has just a header.
    QTest::newRow("every row without rows") << QStringList {"A", "B"} << Rows() << "Every row"
                                            << "When" << QStringList {"A", "B"} << Rows() << "No changes";
    QTest::newRow("header only keeps every column")
        << QStringList {"A", "B", "C"} << Rows() << "At start"
        << "Stamp" << QStringList {"A", "B", "C"} << Rows {{"S", "", ""}} << "1 row added";
    QTest::newRow("header only at end")
        << QStringList {"A", "B"} << Rows() << "At end"
        << "Stamp" << QStringList {"A", "B"} << Rows {{"S", ""}} << "1 row added";
}

void TestTransformStamp::placement()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, position);
    QFETCH(QString, newName);
    QFETCH(QStringList, expectedHeader);
    QFETCH(Rows, expectedRows);
    QFETCH(QString, resultText);

    const Dataset input = table(header, rows);
    // The quotes make S a literal. Unquoted letters could be taken as date parts, and the expected
    // rows would no longer be constant.
    const ParameterValues values {
        {"Format", QStringLiteral("'S'")}, {"Position", position}, {"New_Name", newName}};
    const TransformRun run = runTransform(Stamp, values, {input});
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headerList(), expectedHeader);
    QCOMPARE(run.resultText, resultText);

    // The same from blocks of text, which the stamp leaves in blocks, and from rows picked from
    // blocks in another order.
    const TransformRun blocks = runTransform(Stamp, values, {inTextBlocks(input)});
    QCOMPARE(rowsOf(blocks.dataset), expectedRows);
    QCOMPARE(blocks.dataset.headerList(), expectedHeader);
    QCOMPARE(blocks.resultText, resultText);
    // A result from blocks stays in blocks when the input has rows. For input with just a header
    // it is expected not to be held in blocks.
    QCOMPARE(DatasetStorage::holdsTextBlocks(blocks.dataset), input.hasRows());
    // Row numbers from last to first, {1, 0} for two rows. The expected result for picked rows
    // comes from the same transform run on plain rows in that order, so it covers the stamp row or
    // column as well.
    QList<int> reversed;
    for (int r = input.rowCount() - 1; r >= 0; --r)
        reversed.append(r);
    const TransformRun picked = runTransform(Stamp, values, {reversedInTextBlocks(input)});
    QCOMPARE(rowsOf(picked.dataset),
             rowsOf(runTransform(Stamp, values, {keptRows(input, reversed)}).dataset));
}

void TestTransformStamp::everyRowSharesOneStamp()
{
    Rows rows;
    for (int r = 0; r < 3000; ++r)
        rows.append({QString::number(r)});
    // With milliseconds in the format, a clock read anew for each of the 3000 rows would most
    // likely give differing texts. Equal cells show that the time is taken once per run.
    const TransformRun run = runTransform(
        Stamp, {{"Format", QStringLiteral("HH:mm:ss.zzz")}, {"Position", "Every row"}}, {table({"N"}, rows)});
    const QStringList stamps = valuesOfColumn(run.dataset, ColumnIndex(1));
    QCOMPARE(stamps.size(), 3000);
    QCOMPARE(stamps.count(stamps.first()), 3000);
}

void TestTransformStamp::inputWithoutColumnsBecomesTheStamp()
{
    // A dataset with no columns has nothing to be placed against, so the stamp becomes a table of
    // one cell, with a result text of its own.
    const TransformRun run = runTransform(Stamp, {{"Format", QStringLiteral("'S'")}}, {Dataset()});
    QCOMPARE(rowsOf(run.dataset), Rows {{"S"}});
    QCOMPARE(run.resultText, QStringLiteral("Stamp added"));
}

MORVANE_TEST(TestTransformStamp)
#include "test_transformstamp.moc"
