/*
 * Runs the Random transform on small tables and compares the added column, cell by cell, with
 * values the test draws itself from a standard MT19937 generator. The expected values come from
 * oracle() and scaled(), so the tests pin the seeding, the number of draws per cell, their order
 * and the mapping to a range. A change to one of these in the transform would alter the columns
 * that stored seeds produce, and it fails here. Bad bounds and tables without rows or header are
 * checked apart, without the generator.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

#include <random>

namespace {

const QString Random = QStringLiteral("Random");

using namespace TransformFixture;

// Builds one column N holding 0 to count - 1. The cells play no part in the expected values; the
// table just sets how many rows the transform has to fill.
Dataset numberedTable(int count)
{
    Rows rows;
    for (int r = 0; r < count; ++r)
        rows.append({QString::number(r)});
    return table({"N"}, rows);
}

// The generator the transform must match: MT19937 through the standard seed sequence of one word.
std::mt19937 oracle(quint32 seed)
{
    // The seed passes through seed_seq, which mixes it into the whole generator state.
    // Constructing std::mt19937 from the bare number would give a different sequence, so the two
    // forms can't be exchanged.
    std::seed_seq sequence {seed};
    return std::mt19937(sequence);
}

// Maps one 32-bit draw to 0 .. width - 1 by multiplying and keeping the high word, with no modulo
// and no second draw. With width 6, a draw of 2147483648 gives 6 * 2^31 / 2^32 = 3. The widest use
// is 2^32, where the product still fits in 64 unsigned bits.
qint64 scaled(std::mt19937 &generator, qint64 width)
{
    return qint64((quint64(width) * quint64(generator())) >> 32);
}

} // namespace

// QtTest calls the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row.
class TestTransformRandom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void integersMatchTheOracle_data();
    void integersMatchTheOracle();
    void realsMatchTheOracle();
    void realsAcrossTheWholeRange();
    void datesMatchTheOracle();
    void textsWeightedByRepeats();
    void sameSeedSameColumn();
    void badBounds_data();
    void badBounds();
    void emptyInputs();
};

void TestTransformRandom::initTestCase()
{
    registerTestTransforms();
}

void TestTransformRandom::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformRandom::integersMatchTheOracle_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("die") << 42 << 1 << 6;
    QTest::newRow("seed zero") << 0 << -5 << 5;
    // Here the width is 2^32, one more than 32 bits can hold, so the range has to be computed in
    // 64 bits. Scaling by it returns the draw itself, and the cell is that draw plus the smallest
    // int.
    QTest::newRow("full range") << 2147483647 << std::numeric_limits<int>::min()
                                << std::numeric_limits<int>::max();
}

void TestTransformRandom::integersMatchTheOracle()
{
    QFETCH(int, seed);
    QFETCH(int, minimum);
    QFETCH(int, maximum);

    const TransformRun run = runTransform(
        Random, {{"Type", "Integer"}, {"Seed", seed}, {"Minimum_Int", minimum}, {"Maximum_Int", maximum}},
        {numberedTable(2000)});
    std::mt19937 generator = oracle(quint32(seed));
    QStringList expected;
    // One draw per row, taken from the top row down. The + 1 makes the maximum reachable: a die
    // has 6 - 1 + 1 = 6 outcomes.
    for (int r = 0; r < 2000; ++r)
        expected.append(QString::number(qint64(minimum) + scaled(generator, qint64(maximum) - minimum + 1)));
    QCOMPARE(lastColumnValues(run.dataset), expected);
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));
    // These checks look at the expected list, which already equals the column. They make sure the
    // sample is telling: both ends of the die turn up, and the full range yields plenty of
    // negative numbers, about half of 2000 being likely.
    if (maximum == 6) {
        QVERIFY(expected.contains("1"));
        QVERIFY(expected.contains("6"));
    } else if (maximum == std::numeric_limits<int>::max()) {
        QVERIFY(expected.filter(QStringLiteral("-")).size() > 500);
    }
}

void TestTransformRandom::realsMatchTheOracle()
{
    const TransformRun run
        = runTransform(Random, {{"Type", "Real"}, {"Seed", 7}, {"Minimum_Real", -2.0}, {"Maximum_Real", 3.0}},
                       {numberedTable(500)});
    std::mt19937 generator = oracle(7);
    const QStringList values = lastColumnValues(run.dataset);
    for (int r = 0; r < 500; ++r) {
        // A real takes two draws, the low word first. Swapping these two lines would change the
        // values from the first row on.
        const quint64 low = generator();
        const quint64 high = generator();
        // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the divisor is
        // 2^53. So u lies in 0 to just below 1, and the maximum stays out of reach.
        const double u = double(((high << 32) | low) >> 11) / 9007199254740992.0;
        const double value = -2.0 + u * 5.0;
        QVERIFY(value >= -2.0 && value < 3.0);
        // The cell is compared as a number rounded to 14 decimals. Its text form is checked on the
        // next line: no padding with zeros at the end.
        QCOMPARE(values.at(r).toDouble(), QString::number(value, 'f', 14).toDouble());
        QVERIFY2(!values.at(r).endsWith(QLatin1Char('0')), qPrintable(values.at(r)));
    }
}

void TestTransformRandom::realsAcrossTheWholeRange()
{
    // Maximum minus minimum is 2e308 here, beyond the largest double of about 1.8e308. A plain
    // subtraction would give infinity, and the cells would then fail the range check below.
    const TransformRun run = runTransform(
        Random, {{"Type", "Real"}, {"Seed", 3}, {"Minimum_Real", -1e308}, {"Maximum_Real", 1e308}},
        {numberedTable(50)});
    for (const QString &text : lastColumnValues(run.dataset)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        QVERIFY2(ok && value >= -1e308 && value <= 1e308, qPrintable(text));
    }
}

void TestTransformRandom::datesMatchTheOracle()
{
    // 2024 is a leap year, so the range covers 27, 28 and 29 February and 1 and 2 March. That is
    // the width of 5 used below, with both ends included.
    const QDate first(2024, 2, 27);
    const QDate last(2024, 3, 2);
    const TransformRun run = runTransform(Random,
                                          {{"Type", "Date"},
                                           {"Seed", 99},
                                           {"Minimum_Date", first},
                                           {"Maximum_Date", last},
                                           {"Date_Format", "dd.MM.yyyy"}},
                                          {numberedTable(300)});
    std::mt19937 generator = oracle(99);
    QStringList expected;
    for (int r = 0; r < 300; ++r)
        expected.append(first.addDays(scaled(generator, 5)).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(lastColumnValues(run.dataset), expected);
    QVERIFY(expected.contains("27.02.2024") && expected.contains("02.03.2024"));
}

void TestTransformRandom::textsWeightedByRepeats()
{
    // The list is split at the commas with the empty item kept and repeats left in. Four items
    // share the draws evenly, so "a" has two chances in four.
    const TransformRun run = runTransform(Random, {{"Type", "Text"}, {"Seed", 5}, {"Text_Values", "a,,a,b"}},
                                          {numberedTable(400)});
    std::mt19937 generator = oracle(5);
    const QStringList items {"a", "", "a", "b"};
    QStringList expected;
    for (int r = 0; r < 400; ++r)
        expected.append(items.at(int(scaled(generator, 4))));
    QCOMPARE(lastColumnValues(run.dataset), expected);

    // One item draws nothing: every cell holds it.
    const TransformRun single
        = runTransform(Random, {{"Type", "Text"}, {"Seed", 5}, {"Text_Values", "only"}}, {numberedTable(3)});
    QCOMPARE(lastColumnValues(single.dataset), (QStringList {"only", "only", "only"}));
}

void TestTransformRandom::sameSeedSameColumn()
{
    // The bounds are left at their defaults. The last check, that a seed one higher gives another
    // column, also rules out a constant column, which would pass the first comparison.
    const ParameterValues values {{"Type", "Real"}, {"Seed", 123456}};
    const TransformRun first = runTransform(Random, values, {numberedTable(50)});
    const TransformRun second = runTransform(Random, values, {numberedTable(50)});
    QCOMPARE(lastColumnValues(first.dataset), lastColumnValues(second.dataset));
    const TransformRun other
        = runTransform(Random, {{"Type", "Real"}, {"Seed", 123457}}, {numberedTable(50)});
    QVERIFY(lastColumnValues(other.dataset) != lastColumnValues(first.dataset));
}

void TestTransformRandom::badBounds_data()
{
    QTest::addColumn<ParameterValues>("values");

    // Equal bounds are refused like reversed ones, with the same warning. The date row relies on
    // both default dates being the same day.
    QTest::newRow("equal reals") << ParameterValues {
        {"Type", "Real"}, {"Minimum_Real", 1.0}, {"Maximum_Real", 1.0}};
    QTest::newRow("integers reversed")
        << ParameterValues {{"Type", "Integer"}, {"Minimum_Int", 9}, {"Maximum_Int", 2}};
    QTest::newRow("default dates, both today") << ParameterValues {{"Type", "Date"}};
}

void TestTransformRandom::badBounds()
{
    QFETCH(ParameterValues, values);

    const TransformRun run = runTransform(Random, values, {numberedTable(3)});
    QCOMPARE(run.warnings, QStringList {"'Minimum' is greater than 'Maximum'"});
    // The column is still added when the bounds are refused. Each row carries the error text, and
    // the run gives a single warning rather than one per row.
    QCOMPARE(lastColumnValues(run.dataset),
             (QStringList {"Error: min >= max", "Error: min >= max", "Error: min >= max"}));
    QCOMPARE(run.resultText, QStringLiteral("1 col added"));
}

void TestTransformRandom::emptyInputs()
{
    const TransformRun noRows = runTransform(Random, {}, {table({"A"}, {})});
    QCOMPARE(noRows.dataset.headerList(), (QStringList {"A", "Random"}));
    QCOMPARE(noRows.resultText, QStringLiteral("1 col added"));

    // Naming the new column gives a table without header a header. The existing column then takes
    // its number, counted from 1, as its name.
    const TransformRun noHeader = runTransform(Random, {{"New_Name", "R"}}, {table({}, {{"x"}})});
    QVERIFY(noHeader.dataset.hasHeader());
    QCOMPARE(noHeader.dataset.headerList(), (QStringList {"1", "R"}));
}

MORVANE_TEST(TestTransformRandom)
#include "test_transformrandom.moc"
