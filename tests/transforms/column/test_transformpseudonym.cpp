/*
 * Checks the transform that replaces the values of a column by numbered pseudonyms in a seeded
 * random order. The expected order comes from drawOrder, a second implementation of the draw built
 * on the standard library, and seededOrder turns it into cells with prefix, start number and zero
 * padding. The same slot repeats the run on other storage forms and in ranges, and the datasets
 * must be equal. The remaining slots cover the parameter defaults, the padding width and the
 * naming of the new column.
 */
#include "core/columnanalysis.h"
#include "core/numbers.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/column/transformpseudonym.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <algorithm>
#include <random>

namespace {

using namespace TransformFixture;

const QString Pseudonym = QStringLiteral("Pseudonym");

// The header Name is what the automatic name in naming_data, Name-Pseudonym, is built from.
Dataset valuesTable(const QStringList &values)
{
    return table({"Name"}, columnRows(values));
}

// The order in which the sorted distinct values receive their numbers, drawn independently: a
// 32-bit Mersenne Twister seeded through a seed sequence of the one seed word, each draw v taken
// over the n values left as (n * v) >> 32. Both are fixed by the C++ standard, so this order is
// the same on every platform.
QStringList drawOrder(QStringList values, quint32 seed)
{
    // QString sorts by UTF-16 code units, so case matters and B comes before a. unique drops only
    // equal neighbours, hence the sort first.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // Seeding through seed_seq gives another engine state than passing the number straight to
    // mt19937, so the two are not interchangeable here.
    std::seed_seq sequence {seed};
    std::mt19937 engine(sequence);
    QStringList order;
    while (!values.isEmpty()) {
        // The draw v is below 2^32, so (n * v) >> 32 stays between 0 and n - 1; with 3 values left
        // and v = 2^31 it is 1. The product needs 64 bits. The last value is taken without using a
        // draw, and takeAt keeps the rest sorted.
        const quint64 left = quint64(values.size());
        const int taken = left == 1 ? 0 : int((left * quint64(engine())) >> 32);
        order.append(values.takeAt(taken));
    }
    return order;
}

} // namespace

class TestTransformPseudonym : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void parameters();
    void seededOrder_data();
    void seededOrder();
    void padding_data();
    void padding();
    void naming_data();
    void naming();
};

void TestTransformPseudonym::parameters()
{
    FakeNode input(QStringList {"a"}, 1);
    TransformPseudonym transform;
    transform.defineParameters({&input}, false);
    const Parameter *seed = transform.parameter("Seed");
    QCOMPARE(seed->minimumInt(), 0);
    QCOMPARE(seed->maximumInt(), 999999);
    // The default seed is checked only against a range, so tests that leave it unset can't expect
    // a certain order.
    QVERIFY(seed->intValue() >= 0 && seed->intValue() < 999999);
    QCOMPARE(seed->toolTip(),
             QStringLiteral("The seed for the pseudo-random number generator.\nSet between 0 and "
                            "999999.\nUsed for randomizing the order pseudonyms are assigned."));
    QCOMPARE(transform.parameter("Prefix")->stringValue(), QStringLiteral("ID-"));
    QCOMPARE(transform.parameter("Start_At")->intValue(), 1);
    QCOMPARE(transform.parameter("Column")->columnIndexValue(), 1);
}

void TestTransformPseudonym::seededOrder_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("width");

    QTest::newRow("repeated values") << QStringList {"b", "a", "b", "c"} << 42 << 1 << 1;
    QTest::newRow("case and empty texts are values")
        << QStringList {"Bob", "bob", "", "", "Ann", "bob"} << 7 << 1 << 1;
    QTest::newRow("start at 0") << QStringList {"x", "y", "z", "w", "v"} << 999999 << 0 << 1;
    QTest::newRow("one value") << QStringList {"x", "x"} << 0 << 5 << 1;
    // The emoji is stored as two surrogates starting with 0xD83D, so by code units it sorts before
    // U+FFFD although its code point is higher. The text ending in a null character must stay
    // apart from abc. One of the 11 cells repeats, which leaves 10 distinct values.
    QTest::newRow("long shared beginnings and units past ASCII") << QStringList {"abcdX",
                                                                                 "abcdA",
                                                                                 "abcd",
                                                                                 QStringLiteral("abc\u0000"),
                                                                                 "abc",
                                                                                 "abcdA",
                                                                                 QStringLiteral("\u00e9"),
                                                                                 QStringLiteral("\U0001F600"),
                                                                                 QStringLiteral("\uFFFD"),
                                                                                 QStringLiteral("abcdefgh"),
                                                                                 "ab"}
                                                                 << 11 << 1 << 2;
    // Enough values for the draw to reach deep into the pool many times over.
    QStringList distinct;
    QStringList repeated;
    for (int i = 0; i < 3000; ++i) {
        // 3001 and 7919 share no factor, so the 3,000 products leave 3,000 different remainders,
        // in scattered order. The other list cycles through 0 to 1236, so each value comes two or
        // three times.
        distinct.append(QStringLiteral("v%1").arg(i * 7919 % 3001));
        repeated.append(QString::number(i % 1237));
    }
    QTest::newRow("3,000 distinct values") << distinct << 123456 << 1 << 4;
    QTest::newRow("1,237 values repeated") << repeated << 5 << 0 << 4;
}

void TestTransformPseudonym::seededOrder()
{
    QFETCH(QStringList, values);
    QFETCH(int, seed);
    QFETCH(int, start);
    QFETCH(int, width);

    const QStringList order = drawOrder(values, quint32(seed));
    // Values are numbered by their place in the drawn order, counting from start; repeated cells
    // look up the same number and so share a pseudonym.
    QHash<QString, int> numbers;
    for (int i = 0; i < order.size(); ++i)
        numbers.insert(order.at(i), i + start);
    QStringList expected;
    // width is the least number of digits, filled up with zeros: number 7 with width 4 gives
    // ID-0007.
    for (const QString &value : values)
        expected.append(QStringLiteral("ID-%1").arg(numbers.value(value), width, 10, QLatin1Char('0')));

    const ParameterValues parameters {
        {"Column", fixtureColumn(0).toVariant()}, {"Seed", seed}, {"Start_At", start}};
    const TransformRun run = runTransform(Pseudonym, parameters, {valuesTable(values)});
    QCOMPARE(valuesOfColumn(run.dataset, run.dataset.lastColumn()), expected);
    QCOMPARE(valuesOfColumn(run.dataset, ColumnIndex(0)), values);
    QCOMPARE(run.dataset.columnIds(), resultColumnIds({0, -1}, run.nodeId));
    const int rows = values.size();
    const int distinct = order.size();
    QCOMPARE(run.info,
             QStringList {QStringLiteral("%1 rows pseudonymized with %2 %3 ")
                              .arg(formatInteger(rows, true), formatInteger(distinct, true))
                              .arg(distinct == 1 ? "pseudonym" : "pseudonyms")});
    QCOMPARE(run.resultText, QStringLiteral("%1 rows pseudonymized").arg(formatInteger(rows, true)));

    // Every run gives the same cells, from rows of texts or from blocks, and with the values
    // sorted in ranges of three rows on threads and merged.
    QCOMPARE(runTransform(Pseudonym, parameters, {valuesTable(values)}).dataset, run.dataset);
    QCOMPARE(runTransform(Pseudonym, parameters, {inTextBlocks(valuesTable(values))}).dataset, run.dataset);
    QCOMPARE(runInOnePassAndInRanges(Pseudonym, parameters, inTextBlocks(valuesTable(values)), 3, 3).dataset,
             run.dataset);
}

void TestTransformPseudonym::padding_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("smallest");
    QTest::addColumn<QString>("largest");

    QTest::newRow("one row") << 1 << "ID-1"
                             << "ID-1";
    QTest::newRow("9 rows") << 9 << "ID-1"
                            << "ID-9";
    // 100 is longer than the two digits it is padded to, and padding never cuts, so ID-01 and
    // ID-100 stand in the same column.
    QTest::newRow("100 rows, 100 unpadded") << 100 << "ID-01"
                                            << "ID-100";
    QTest::newRow("150 rows") << 150 << "ID-001"
                              << "ID-150";
}

void TestTransformPseudonym::padding()
{
    QFETCH(int, rowCount);
    QFETCH(QString, smallest);
    QFETCH(QString, largest);

    QStringList values;
    for (int r = 0; r < rowCount; ++r)
        values.append(QString::number(r));
    const TransformRun run
        = runTransform(Pseudonym, {{"Column", fixtureColumn(0).toVariant()}}, {valuesTable(values)});
    QStringList cells = valuesOfColumn(run.dataset, run.dataset.lastColumn());
    QVERIFY(cells.contains(smallest));
    QVERIFY(cells.contains(largest));
    // All values differ, so the pseudonyms must too; the set would be smaller if two rows shared
    // one. Cell positions are not compared, because the seed keeps its default.
    QCOMPARE(QSet<QString>(cells.begin(), cells.end()).size(), rowCount);
}

void TestTransformPseudonym::naming_data()
{
    QTest::addColumn<QVariant>("column");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const QVariant first = fixtureColumn(0).toVariant();
    QTest::newRow("automatic") << first << true << "ID-"
                               << "Name-Pseudonym"
                               << "ID-1"
                               << "1 row pseudonymized" << QStringList {};
    QTest::newRow("manual") << first << false << "P"
                            << "Typed"
                            << "P1"
                            << "1 row pseudonymized" << QStringList {};
    // An empty prefix is reported as unset, but the run goes on and writes the bare number.
    QTest::newRow("empty prefix is listed")
        << first << true << ""
        << "Name-Pseudonym"
        << "1"
        << "1 row pseudonymized" << QStringList {"1 option not set ('Prefix')"};
    // Without a source column the new one is still added, with an empty cell and the plain name.
    QTest::newRow("no column") << QVariant() << true << "ID-"
                               << "Pseudonym"
                               << ""
                               << "0 rows pseudonymized" << QStringList {"1 option not set ('Column')"};
}

void TestTransformPseudonym::naming()
{
    QFETCH(QVariant, column);
    QFETCH(bool, automatic);
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, cell);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    // One input value leaves only the number 1 to give, so the cell doesn't depend on the seed,
    // which is not set here. The name Typed is passed in every case and must show only when
    // automatic naming is off.
    const TransformRun run = runTransform(
        Pseudonym,
        {{"Column", column}, {"Auto_New_Name", automatic}, {"New_Name", "Typed"}, {"Prefix", prefix}},
        {valuesTable({"Ann"})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"Name", name}));
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(1)), cell);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
}

MORVANE_TEST(TestTransformPseudonym)
#include "test_transformpseudonym.moc"
