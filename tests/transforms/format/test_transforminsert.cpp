/*
 * Checks the "Insert" transform, which adds text at the start or end of each selected cell. The
 * text may contain variables of the form $(name) or $(number), replaced row by row with the value
 * of that column. Each data row supplies a whole table, the selected columns, the text and the
 * place, and the test compares the full resulting table, so changes outside the selection show up.
 * The summary counts changed cells, not rows.
 */
#include "transforms/format/transforminsert.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformInsert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void insert_data();
    void insert();
};

void TestTransformInsert::initTestCase()
{
    registerTestTransforms();
}

void TestTransformInsert::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformInsert::insert_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("at");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QString>("resultText");

    const Rows abc {{"abc"}};
    QTest::newRow("end") << QStringList {"V"} << abc << QList<int> {0} << "-"
                         << "End" << Rows {{"abc-"}} << "1 changed";
    QTest::newRow("start") << QStringList {"V"} << abc << QList<int> {0} << "-"
                           << "Start" << Rows {{"-abc"}} << "1 changed";
    // A place that is not recognised falls back to the start.
    QTest::newRow("unknown place is start") << QStringList {"V"} << abc << QList<int> {0} << "-"
                                            << "Middle" << Rows {{"-abc"}} << "1 changed";
    QTest::newRow("empty insert") << QStringList {"V"} << abc << QList<int> {0} << ""
                                  << "End" << abc << "No changes";
    const Rows names {{"Ann", "Lee"}, {"Bo", "Ng"}};
    // The variable is resolved for each row separately: "Ann" gains " Lee" and "Bo" gains " Ng".
    // The space before it is ordinary text and is kept.
    QTest::newRow("named variable") << QStringList {"First", "Last"} << names << QList<int> {0} << " $(Last)"
                                    << "End" << Rows {{"Ann Lee", "Lee"}, {"Bo Ng", "Ng"}} << "2 changed";
    // The header is " First " with spaces around it, yet $(First) finds it, since the name is
    // compared after trimming.
    QTest::newRow("trimmed header name")
        << QStringList {" First ", "Last"} << names << QList<int> {1} << "$(First)"
        << "Start" << Rows {{"Ann", "AnnLee"}, {"Bo", "BoNg"}} << "2 changed";
    // Numbers count columns from 1, so $(2) is B. Column C becomes "cb" and not "cbb" because the
    // value comes from the input table, not from the B cell already changed to "bb". One row with
    // two changed cells gives "2 changed".
    QTest::newRow("numbered variable reads upstream")
        << QStringList {"A", "B", "C"} << Rows {{"a", "b", "c"}} << QList<int> {1, 2} << "$(2)"
        << "End" << Rows {{"a", "bb", "cb"}} << "2 changed";
    // No column has this name or number, so the variable is inserted as typed.
    QTest::newRow("unknown variable literal")
        << QStringList {"A", "B", "C"} << Rows {{"a", "b", "c"}} << QList<int> {0} << "$(99)"
        << "End" << Rows {{"a$(99)", "b", "c"}} << "1 changed";
    // A value put in is never searched again.
    QTest::newRow("inserted value not substituted")
        << QStringList {"A", "B"} << Rows {{"$(B)", "b"}} << QList<int> {1} << "$(A)"
        << "Start" << Rows {{"$(B)", "$(B)b"}} << "1 changed";
    // In the first row $(A) is empty, so nothing is added and the cell is not counted; only "c"
    // becomes "cx".
    QTest::newRow("empty after substitution")
        << QStringList {"A", "B"} << Rows {{"", "b"}, {"x", "c"}} << QList<int> {1} << "$(A)"
        << "End" << Rows {{"", "b"}, {"x", "cx"}} << "1 changed";
    // An empty selection means no columns, not all of them.
    QTest::newRow("no selection") << QStringList {"V"} << abc << QList<int>() << "-"
                                  << "End" << abc << "No changes";
}

void TestTransformInsert::insert()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, columns);
    QFETCH(QString, text);
    QFETCH(QString, at);
    QFETCH(Rows, expected);
    QFETCH(QString, resultText);

    // The place is passed as "With" and the text as "Insert", the same name as the transform
    // itself.
    const TransformRun run = runTransform(
        QStringLiteral("Insert"), {{"Columns", fixtureColumns(columns)}, {"Insert", text}, {"With", at}},
        {table(header, rows)});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.resultText, resultText);
}

MORVANE_TEST(TestTransformInsert)
#include "test_transforminsert.moc"
