/*
 * Runs the Scale transform on small tables and compares the cells, the result text, the warning
 * lines and the reported progress with fixed expectations. The rows of scale_data feed one slot,
 * which goes through a helper that runs the transform by name; initTestCase therefore registers
 * the transforms before, and cleanupTestCase removes the prototypes after. The slots on tooltips
 * and progress construct a TransformScale themselves and call defineParameters before they read a
 * parameter or execute.
 */
#include "transforms/format/transformscale.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Parameters the caller leaves out are not filled in here, so such tests rest on the transform's
// defaults. Columns are counted from 0. At least one row is needed, as the first one gives the
// width of the table.
TransformRun scale(const ParameterValues &values, const Rows &rows, const QList<int> &columns = {0})
{
    ParameterValues all {{"Columns", fixtureColumns(columns)}};
    all += values;
    QStringList header;
    // Names count from 1 and come back in the warnings, as in 'a' at column 'C1' row 1.
    for (int c = 0; c < rows.first().size(); ++c)
        header.append(QStringLiteral("C%1").arg(c + 1));
    return runTransform(QStringLiteral("Scale"), all, {table(header, rows)});
}

} // namespace

class TestTransformScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void toolTipAndEnablement();
    void scale_data();
    void scale();
    void warningBlocks();
    void progressInTwoHalves();
};

void TestTransformScale::initTestCase()
{
    registerTestTransforms();
}

void TestTransformScale::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformScale::toolTipAndEnablement()
{
    TransformScale transform;
    transform.defineParameters({}, false);
    QCOMPARE(transform.parameter("By")->toolTip(),
             QStringLiteral(
                 "Scale so that:\nSum: all values sum to the 'Scale to' value.\nMaximum: the maximum value "
                 "scales to the 'Scale to' value.\nMinimum & Maximum: the minimum value scales to the "
                 "'Scale from' value and the maximum value scales to the 'Scale to' value."));
    // One above the smallest 32-bit int. To starts at 1, so 0 and negative targets lie outside its
    // range.
    QCOMPARE(transform.parameter("From")->minimumInt(), -2147483647);
    QCOMPARE(transform.parameter("To")->minimumInt(), 1);
    // The default of By does not use From. Comparing the whole list also fails when another
    // parameter reports a state.
    QCOMPARE(transform.parameterEnabledStates(), (QList<QPair<QString, bool>> {{"From", false}}));
    transform.parameter("By")->setValue(QStringLiteral("Minimum & Maximum"));
    QCOMPARE(transform.parameterEnabledStates(), (QList<QPair<QString, bool>> {{"From", true}}));
}

void TestTransformScale::scale_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QString>("resultText");

    const QList<int> first {0};
    // The defaults are Sum and a target of 100: 1 + 3 = 4, so each value is multiplied by 100 / 4
    // = 25.
    QTest::newRow("sum") << ParameterValues() << Rows {{"1"}, {"3"}} << first << Rows {{"25"}, {"75"}}
                         << "2 changed, 0 unchanged, 0 non-numeric";
    QTest::newRow("maximum") << ParameterValues {{"By", "Maximum"}, {"To", 1}} << Rows {{"2"}, {"4"}} << first
                             << Rows {{"0.5"}, {"1"}} << "2 changed, 0 unchanged, 0 non-numeric";
    // From defaults to 0 and To to 100: 20 lies halfway between 10 and 30 and becomes 50.
    QTest::newRow("minimum and maximum")
        << ParameterValues {{"By", "Minimum & Maximum"}} << Rows {{"10"}, {"20"}, {"30"}} << first
        << Rows {{"0"}, {"50"}, {"100"}} << "3 changed, 0 unchanged, 0 non-numeric";
    // From may be larger than To: 20 is halfway, 100 + 0.5 * (1 - 100) = 50.5.
    QTest::newRow("inverted range") << ParameterValues {{"By", "Minimum & Maximum"}, {"From", 100}, {"To", 1}}
                                    << Rows {{"10"}, {"20"}, {"30"}} << first
                                    << Rows {{"100"}, {"50.5"}, {"1"}}
                                    << "3 changed, 0 unchanged, 0 non-numeric";
    QTest::newRow("from ignored by sum") << ParameterValues {{"From", 50}} << Rows {{"1"}, {"3"}} << first
                                         << Rows {{"25"}, {"75"}} << "2 changed, 0 unchanged, 0 non-numeric";
    // Each column has its own sum, 4 and 40, so the factors are 25 and 2.5 and both columns end up
    // the same.
    QTest::newRow("each column") << ParameterValues {{"Of", "Each column"}} << Rows {{"1", "10"}, {"3", "30"}}
                                 << QList<int> {0, 1} << Rows {{"25", "25"}, {"75", "75"}}
                                 << "4 changed, 0 unchanged, 0 non-numeric";
    // Without Of the selected columns share one sum: 1 + 3 + 3 + 3 = 10, factor 10.
    QTest::newRow("all values") << ParameterValues() << Rows {{"1", "3"}, {"3", "3"}} << QList<int> {0, 1}
                                << Rows {{"10", "30"}, {"30", "30"}}
                                << "4 changed, 0 unchanged, 0 non-numeric";
    // In the second row 5 is the only number, thus both minimum and maximum, and the range to
    // divide by is 0. Cells that become an error text count as changed, and x counts as
    // non-numeric as well.
    QTest::newRow("each row, one number")
        << ParameterValues {{"Of", "Each row"}, {"By", "Minimum & Maximum"}} << Rows {{"1", "3"}, {"5", "x"}}
        << QList<int> {0, 1} << Rows {{"0", "100"}, {"Error: divide by 0", "Error: number expected"}}
        << "4 changed, 0 unchanged, 1 non-numeric";
    QTest::newRow("sum to zero") << ParameterValues() << Rows {{"-5"}, {"5"}} << first
                                 << Rows {{"Error: divide by 0"}, {"Error: divide by 0"}}
                                 << "2 changed, 0 unchanged, 0 non-numeric";
    // An empty cell is not a 0: it becomes an error, and the sum is 2 from the other cell alone.
    QTest::newRow("empty cell") << ParameterValues() << Rows {{""}, {"2"}} << first
                                << Rows {{"Error: number expected"}, {"100"}}
                                << "2 changed, 0 unchanged, 1 non-numeric";
    // $20 is read as 20, so the sum is 40. The currency sign is not put back.
    QTest::newRow("currency") << ParameterValues() << Rows {{"$20"}, {"20"}} << first << Rows {{"50"}, {"50"}}
                              << "2 changed, 0 unchanged, 0 non-numeric";
    QTest::newRow("already scaled") << ParameterValues {{"By", "Maximum"}} << Rows {{"100"}, {"50"}} << first
                                    << Rows {{"100"}, {"50"}} << "No changes";
    // 25.0 keeps its number but is written as 25. The text decides whether a cell counts as
    // changed.
    QTest::newRow("partly scaled") << ParameterValues {{"By", "Maximum"}} << Rows {{"100"}, {"25.0"}} << first
                                   << Rows {{"100"}, {"25"}} << "1 changed, 1 unchanged, 0 non-numeric";
    // The text nan must not pass as a number, although common number parsers accept it.
    QTest::newRow("nothing numeric") << ParameterValues() << Rows {{"a"}, {"nan"}} << first
                                     << Rows {{"Error: number expected"}, {"Error: number expected"}}
                                     << "2 changed, 0 unchanged, 2 non-numeric";
    QTest::newRow("no selection") << ParameterValues() << Rows {{"1"}} << QList<int>() << Rows {{"1"}}
                                  << "No changes";
    // 1e308 + 1e308 exceeds the largest double, about 1.8e308, so a plain sum would be infinite
    // and turn each result into 0. The third result, about 5e-307, is written as 0.
    QTest::newRow("sum beyond the largest number")
        << ParameterValues() << Rows {{"1e308"}, {"1e308"}, {"1"}} << first << Rows {{"50"}, {"50"}, {"0"}}
        << "3 changed, 0 unchanged, 0 non-numeric";
    // Maximum minus minimum is 2e308 and would overflow in the same way; 0 still has to land
    // halfway, at 50.
    QTest::newRow("range beyond the largest number")
        << ParameterValues {{"By", "Minimum & Maximum"}} << Rows {{"-1e308"}, {"1e308"}, {"0"}} << first
        << Rows {{"0"}, {"100"}, {"50"}} << "3 changed, 0 unchanged, 0 non-numeric";
    // The large values cancel out, leaving a sum of 1e-10 and a factor of 1e12. 1e300 times that
    // cannot be represented, so these two cells keep their text and count neither as changed nor
    // as unchanged.
    QTest::newRow("results beyond the largest number stay")
        << ParameterValues() << Rows {{"1e300"}, {"-1e300"}, {"1e-10"}} << first
        << Rows {{"1e300"}, {"-1e300"}, {"100"}} << "1 changed, 0 unchanged, 0 non-numeric";
}

void TestTransformScale::scale()
{
    QFETCH(ParameterValues, values);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, columns);
    QFETCH(Rows, expected);
    QFETCH(QString, resultText);
    // The :: is needed: inside the class the plain name means the slot, which hides the helper.
    const TransformRun run = ::scale(values, rows, columns);
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformScale::warningBlocks()
{
    Rows rows;
    // Each of these seven rows has one text and a sum of -1; the row added after them sums to 0.
    // Together they fill three kinds of warnings in one run.
    for (const char *text : {"a", "b", "c", "d", "e", "f", "g"})
        rows.append(QStringList {QString::fromLatin1(text), "-1"});
    rows.append(QStringList {"-2", "2"});
    const TransformRun run = ::scale({{"Of", "Each row"}}, rows, {0, 1});
    // A block names at most five cells and sums up the rest: 7 non-numeric values give five lines
    // and "+ 2 others". The eighth negative value is the -2 in row 8, which is also listed under
    // divide by 0. An empty line ends each block.
    QCOMPARE(run.warnings,
             (QStringList {"7 non-numeric values:",
                           "'a' at column 'C1' row 1",
                           "'b' at column 'C1' row 2",
                           "'c' at column 'C1' row 3",
                           "'d' at column 'C1' row 4",
                           "'e' at column 'C1' row 5",
                           "+ 2 others",
                           "",
                           "2 divide by 0 values:",
                           "'-2' divided by 0 at column 'C1' row 8",
                           "'2' divided by 0 at column 'C2' row 8",
                           "",
                           "8 negative values:",
                           "'-1' at column 'C2' row 1",
                           "'-1' at column 'C2' row 2",
                           "'-1' at column 'C2' row 3",
                           "'-1' at column 'C2' row 4",
                           "'-1' at column 'C2' row 5",
                           "+ 3 others",
                           ""}));

    const TransformRun tooLarge = ::scale({}, {{"1e300"}, {"-1e300"}, {"1e-10"}}, {0});
    // Only the last four lines are compared: the heading, its two cells and the closing empty
    // line.
    QCOMPARE(tooLarge.warnings.mid(tooLarge.warnings.size() - 4),
             (QStringList {"2 values whose result is too large to represent, left as they were:",
                           "'1e300' at column 'C1' row 1", "'-1e300' at column 'C1' row 2", ""}));
}

// The fractions run over the whole of execute: two reports below 0.5 and two from 0.5 on for this
// input. 1.0 itself is not among them.
void TestTransformScale::progressInTwoHalves()
{
    FakeNode input(QStringList {"a"}, 2000);
    TransformScale transform;
    transform.defineParameters({&input}, false);
    QList<double> reported;
    // The callback writes to the local list by reference, so the list has to live until execute
    // has returned.
    transform.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform.execute({&input}, &error);
    QCOMPARE(reported, (QList<double> {0.0, 0.25, 0.5, 0.75}));
}

MORVANE_TEST(TestTransformScale)
#include "test_transformscale.moc"
