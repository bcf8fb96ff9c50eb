/*
 * Checks integer base conversion by running the transform over one-column tables and comparing the
 * cells, counts, warnings and info text that come back. The helpers build the table and read
 * column 0 of the result, while the guess test also calls the guessing function directly.
 * Registration happens once before the first test and is undone after the last, because the runs
 * refer to the transform by name.
 */
#include "transforms/format/transformnumbase.h"

#include "core/columnanalysis.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Puts each cell on its own row of a column named N, so row numbers in messages follow the list
// order. A From of 1 asks for a guess, and the default action keeps unreadable cells as they are.
TransformRun convertBase(int from, int to, const QStringList &cells,
                         const QString &action = QStringLiteral("Leave"))
{
    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    return runTransform(
        QStringLiteral("Num_Base"),
        {{"Columns", fixtureColumns({0})}, {"From", from}, {"To", to}, {"Non_Numeric", action}},
        {table({"N"}, rows)});
}

QStringList convertedCells(const TransformRun &run)
{
    return valuesOfColumn(run.dataset, ColumnIndex(0));
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data, which supplies its rows.
class TestTransformNumBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fromStartsAtGuess();
    void convert_data();
    void convert();
    void guess_data();
    void guess();
    void negativeValues();
    void nonIntegers();
    void equalBases();
    void threeCounts();
    void storedBaseOutsideLimits();
};

void TestTransformNumBase::initTestCase()
{
    registerTestTransforms();
}

void TestTransformNumBase::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformNumBase::fromStartsAtGuess()
{
    TransformNumBase transform;
    transform.defineParameters({}, true);
    const Parameter *from = transform.parameter("From");
    QCOMPARE(from->intValue(), 1);
    QVERIFY(!from->isRemembered());
    QCOMPARE(from->specialValueText(), QStringLiteral("Guess"));
    // From reaches down to 1 because that value stands for the guess; To has no guess, so it
    // starts at 2.
    QCOMPARE(from->minimumInt(), 1);
    QCOMPARE(from->maximumInt(), 32);
    QCOMPARE(transform.parameter("To")->minimumInt(), 2);
    QCOMPARE(from->toolTip(),
             QStringLiteral("The current base. E.g. 2 for binary and 10 for denary.\n'Guess' "
                            "interprets each column based on the values in that column. \nValues "
                            "starting with 0x (e.g. 0x123) are interpreted as hexadecimal (base 16)."));
    QCOMPARE(transform.parameter("Non_Numeric")->choices().toStringList(),
             (QStringList {"Leave", "Change to 0", "Change to empty", "Change to NaN"}));
}

// A row's expected text must differ from its input, since convert() demands one changed cell for
// it.
void TestTransformNumBase::convert_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("10 to 16") << 10 << 16 << "255"
                              << "ff";
    QTest::newRow("10 to 2") << 10 << 2 << "255"
                             << "11111111";
    // 255 is 7 * 32 + 31, and digit 31 is written v.
    QTest::newRow("10 to 32") << 10 << 32 << "255"
                              << "7v";
    QTest::newRow("16 upper case") << 16 << 10 << "FF"
                                   << "255";
    QTest::newRow("16 lower case") << 16 << 10 << "ff"
                                   << "255";
    QTest::newRow("16 with 0x") << 16 << 10 << "0xff"
                                << "255";
    QTest::newRow("negative to 10") << 16 << 10 << "-ff"
                                    << "-255";
    // Only base 10 output keeps a minus sign here: -1 to base 16 gives the 64-bit two's complement
    // pattern, sixteen f digits.
    QTest::newRow("negative to 16") << 10 << 16 << "-1"
                                    << "ffffffffffffffff";
}

void TestTransformNumBase::convert()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TransformRun run = ::convertBase(from, to, {text});
    QCOMPARE(convertedCells(run), QStringList {expected});
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 0 unchanged, 0 non-integer"));
}

void TestTransformNumBase::guess_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("base");
    QTest::addColumn<QStringList>("decimal");

    // These cells are also valid in bases 8, 10 and 16, so the smallest base wins.
    QTest::newRow("binary") << QStringList {"10", "11", "100"} << 2 << QStringList {"2", "3", "4"};
    // The 7 and 5 rule out binary. Base 8 then gives 1 * 8 + 7 = 15 and 2 * 8 + 5 = 21.
    QTest::newRow("octal") << QStringList {"017", "25"} << 8 << QStringList {"15", "21"};
    // Base 10 reads only 19, while base 16 reads both cells, so 19 becomes 1 * 16 + 9 = 25.
    QTest::newRow("hex prefix counts for 16 only")
        << QStringList {"19", "0x1F"} << 16 << QStringList {"25", "31"};
    // With no readable cell the guess falls back to 10 and the cells stay untouched.
    QTest::newRow("nothing readable") << QStringList {"x", "", "y"} << 10 << QStringList {"x", "", "y"};
    // The 9 is no octal digit, so base 8 reads one cell; bases 10 and 16 both read two, and 10 is
    // smaller.
    QTest::newRow("ties go to the smaller base") << QStringList {"19", "7"} << 10 << QStringList {"19", "7"};
}

// Checks the guess twice: straight from the table, then through a run with From at 1, whose info
// line must name the same base.
void TestTransformNumBase::guess()
{
    QFETCH(QStringList, cells);
    QFETCH(int, base);
    QFETCH(QStringList, decimal);

    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    QCOMPARE(TransformNumBase::guessBase(table({"N"}, rows), ColumnIndex(0)), base);
    const TransformRun run = ::convertBase(1, 10, cells);
    QCOMPARE(run.info, QStringList {QStringLiteral("Guessing base %1 for column 1 ('N').").arg(base)});
    QCOMPARE(convertedCells(run), decimal);
}

void TestTransformNumBase::negativeValues()
{
    const TransformRun run = ::convertBase(10, 16, {"-1", "2"});
    QCOMPARE(run.warnings,
             QStringList {"Negative input values are shown as unsigned when converted to base 16."});
    // Converting to base 10 keeps the sign, so there is nothing to warn about.
    QVERIFY(::convertBase(16, 10, {"-ff"}).warnings.isEmpty());
}

void TestTransformNumBase::nonIntegers()
{
    // Seven unreadable cells, the empty one included, exceed the five that are listed, so the last
    // line sums up the other two.
    const QStringList cells {"12.5", "1,000", "", "x", "y", "z", "w"};
    const QStringList expectedWarnings {"Input values should not contain ',' or '.' characters.",
                                        "7 non-integer values:",
                                        "'12.5' at column 'N' row 1",
                                        "'1,000' at column 'N' row 2",
                                        "'' at column 'N' row 3",
                                        "'x' at column 'N' row 4",
                                        "'y' at column 'N' row 5",
                                        "+ 2 others"};
    TransformRun run = ::convertBase(10, 16, cells);
    QCOMPARE(convertedCells(run), cells);
    QCOMPARE(run.warnings, expectedWarnings);
    QCOMPARE(run.resultText, QStringLiteral("No changes"));

    // Replaced values count only as non-integer.
    run = ::convertBase(10, 16, {"12.5", "16"}, QStringLiteral("Change to 0"));
    QCOMPARE(convertedCells(run), (QStringList {"0", "10"}));
    QCOMPARE(run.resultText, QStringLiteral("1 changed, 0 unchanged, 1 non-integer"));
    run = ::convertBase(10, 16, {"", "1,5"}, QStringLiteral("Change to NaN"));
    QCOMPARE(convertedCells(run), (QStringList {"NaN", "NaN"}));
    // Both cells were rewritten to NaN, yet the text says no changes because replacements are left
    // out of the changed count.
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    // The first warning is about ',' and '.' characters, so mid(1) leaves just the non-integer
    // block.
    QCOMPARE(run.warnings.mid(1),
             (QStringList {"2 non-integer values:", "'' at column 'N' row 1", "'1,5' at column 'N' row 2"}));
}

void TestTransformNumBase::equalBases()
{
    // With equal bases given explicitly the cells are not rewritten at all: FF keeps its upper
    // case.
    const TransformRun run = ::convertBase(16, 16, {"FF"});
    QCOMPARE(convertedCells(run), QStringList {"FF"});
    QCOMPARE(run.warnings, QStringList {"'Base from' and 'Base to' values are the same."});
    QCOMPARE(run.resultText, QStringLiteral("No changes"));

    // A guessed base equal to the output base still writes the canonical form.
    const TransformRun guessed = ::convertBase(1, 16, {"0x1F", "1f"});
    QCOMPARE(convertedCells(guessed), (QStringList {"1f", "1f"}));
    QCOMPARE(guessed.resultText, QStringLiteral("1 changed, 1 unchanged, 0 non-integer"));
}

void TestTransformNumBase::threeCounts()
{
    // 10, 11 and 12 become a, b and c; 1 reads the same in both bases; the letters are not decimal
    // integers.
    const TransformRun run = ::convertBase(10, 16, {"10", "11", "12", "1", "a", "b"});
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 1 unchanged, 2 non-integer"));
}

void TestTransformNumBase::storedBaseOutsideLimits()
{
    // Read as the nearest limit: 40 as 32, 0 as 1 (guess).
    QCOMPARE(convertedCells(::convertBase(10, 40, {"32"})), QStringList {"10"});
    // The guess for 101 is binary, which gives 4 + 1 = 5.
    const TransformRun guessed = ::convertBase(0, 10, {"101"});
    QCOMPARE(convertedCells(guessed), QStringList {"5"});
}

// The class is declared in a source file with Q_OBJECT, so the generated moc file has to be
// included after it.
MORVANE_TEST(TestTransformNumBase)
#include "test_transformnumbase.moc"
