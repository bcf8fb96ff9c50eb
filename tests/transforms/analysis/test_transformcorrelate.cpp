/*
 * Runs the Correlate transform on small tables and checks the square table of coefficients, the
 * warnings and the result text it gives back. Qt Test feeds the rows of run_data() to run(), which
 * executes the transform by name through runTransform(). progressOncePerCell() builds a
 * TransformCorrelate by hand instead, because it needs to hook in a progress callback. The
 * transform prototypes are registered before the first test and removed after the last.
 */
#include "transforms/analysis/transformcorrelate.h"

#include "coremetatypes.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

const QString Correlate = QStringLiteral("Correlate");

using namespace TransformFixture;

} // namespace

// Qt Test finds the private slots by name through the meta-object, so run_data() feeds run() only
// as long as the two names match.
class TestTransformCorrelate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void run_data();
    void run();
    void progressOncePerCell();
};

void TestTransformCorrelate::initTestCase()
{
    registerTestTransforms();
}

void TestTransformCorrelate::cleanupTestCase()
{
    removeTransformPrototypes();
}

// The values streamed into a row must follow the order and types of these columns, and run()
// fetches them by the same names.
void TestTransformCorrelate::run_data()
{
    QTest::addColumn<Dataset>("input");
    QTest::addColumn<QVariant>("columns");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("resultText");

    const QStringList xyz {"x", "y", "z"};
    // Columns are chosen as 3, 1, 2 but come out as x, y, z. y is twice x, giving 1; z falls as x
    // rises, giving -1.
    QTest::newRow("perfectly related, laid out in column order")
        << table(xyz, {{"1", "2", "6"}, {"2", "4", "4"}, {"3", "6", "2"}}) << chosenColumns({"3", "1", "2"})
        << Rows {{"x", "1", "1", "-1"}, {"y", "1", "1", "-1"}, {"z", "-1", "-1", "1"}} << QStringList()
        << "Correlation table created";
    // Deviations from the mean 2 are -1, 0, 1 for x and -1, 1, 0 for y. Their products sum to 1
    // and both sums of squares are 2, so the result is 1 / 2 = 0.5.
    QTest::newRow("partial correlation")
        << table(xyz, {{"1", "1", ""}, {"2", "3", ""}, {"3", "2", ""}}) << chosenColumns({"1", "2"})
        << Rows {{"x", "1", "0.5"}, {"y", "0.5", "1"}} << QStringList() << "Correlation table created";
    // Python's statistics.correlation of 1, -1, 3 against 1, 2, 4; the coefficient does not change with
    // the scale of a column.
    for (const char *power : {"e200", "e-200"})
        QTest::addRow("values of the order of 1%s", power)
            << table(xyz,
                     {{QStringLiteral("1%1").arg(power), "1", ""},
                      {QStringLiteral("-1%1").arg(power), "2", ""},
                      {QStringLiteral("3%1").arg(power), "4", ""}})
            << chosenColumns({"1", "2"})
            << Rows {{"x", "1", "0.654653670707977"}, {"y", "0.654653670707977", "1"}} << QStringList()
            << "Correlation table created";
    // Exact coefficients rounded to the places shown; enough rows that they are summed in parts.
    Rows many;
    // z is exactly -x, but row 400 has no number in z. That row drops out of the pairs with z
    // only: x and y still use it, which is why the y-z coefficient is not simply the x-y one with
    // its sign turned. The bad cell is met in two pairs and reported once.
    for (int r = 1; r <= 700; ++r)
        many.append({QString::number(r), QString::number(r % 10), r == 400 ? "n/a" : QString::number(-r)});
    QTest::newRow("hundreds of rows, one cell not a number")
        << table(xyz, many) << chosenColumns({"1", "2", "3"})
        << Rows {{"x", "1", "0.006460963976633", "-1"},
                 {"y", "0.006460963976633", "1", "-0.007022649071083"},
                 {"z", "-1", "-0.007022649071083", "1"}}
        << QStringList {"'n/a' is not a numerical value in column 'z' row 400"}
        << "Correlation table created";
    // y has no spread, so its pairs give N/A while its own diagonal cell stays 1. It takes part in
    // two pairs, yet the warning appears once.
    QTest::newRow("constant column named once")
        << table(xyz, {{"1", "5", "1"}, {"2", "5", "3"}, {"3", "5", "2"}}) << chosenColumns({"1", "2", "3"})
        << Rows {{"x", "1", "N/A", "0.5"}, {"y", "N/A", "1", "N/A"}, {"z", "0.5", "N/A", "1"}}
        << QStringList {"Standard deviation for 'y' is 0, causing divided by 0"}
        << "Correlation table created";
    // The cells of y are reported for x-y and not again for y-z, whereas the missing pairs are
    // reported for both.
    QTest::newRow("text column: no pairs, its cells counted in its first pair")
        << table(xyz, {{"1", "a", "1"}, {"2", "b", "2"}}) << chosenColumns({"1", "2", "3"})
        << Rows {{"x", "1", "N/A", "1"}, {"y", "N/A", "1", "N/A"}, {"z", "1", "N/A", "1"}}
        << QStringList {"'a' is not a numerical value in column 'y' row 1",
                        "'b' is not a numerical value in column 'y' row 2",
                        "No valid pairs of values for columns 'x' and 'y'",
                        "No valid pairs of values for columns 'y' and 'z'"}
        << "Correlation table created";
    // Six cells of x are not numbers, the empty one included: four are listed and the rest become
    // "+ 2 others". The two rows left, 1/7 and 2/9, give exactly 1.
    QTest::newRow("listed while the count is within four")
        << table({"x", "y"},
                 {{"a", "1"},
                  {"b", "2"},
                  {"c", "3"},
                  {"", "4"},
                  {"e", "5"},
                  {"f", "6"},
                  {"1", "7"},
                  {"2", "9"}})
        << chosenColumns({"1", "2"}) << Rows {{"x", "1", "1"}, {"y", "1", "1"}}
        << QStringList {"'a' is not a numerical value in column 'x' row 1",
                        "'b' is not a numerical value in column 'x' row 2",
                        "'c' is not a numerical value in column 'x' row 3",
                        "'' is not a numerical value in column 'x' row 4", "+ 2 others"}
        << "Correlation table created";
    // The limit of four is shared by both columns of the pair: a, b, c and d are listed, e and f
    // are counted. Rows 4/5 and 6/3 remain and give -1.
    QTest::newRow("both columns' cells listed row by row")
        << table({"x", "y"}, {{"a", "b"}, {"1", "c"}, {"d", "2"}, {"4", "5"}, {"e", "f"}, {"6", "3"}})
        << chosenColumns({"1", "2"}) << Rows {{"x", "1", "-1"}, {"y", "-1", "1"}}
        << QStringList {"'a' is not a numerical value in column 'x' row 1",
                        "'b' is not a numerical value in column 'y' row 1",
                        "'c' is not a numerical value in column 'y' row 2",
                        "'d' is not a numerical value in column 'x' row 3", "+ 2 others"}
        << "Correlation table created";
    // Too few columns is a warning, not a refusal: the single column still gets its 1 by 1 table
    // and the usual result text.
    QTest::newRow("one column") << table(xyz, {{"1", "2", "3"}}) << chosenColumns({"2"}) << Rows {{"y", "1"}}
                                << QStringList {"Expected at least 2 columns to be selected"}
                                << "Correlation table created";
    QTest::newRow("no column") << table(xyz, {{"1", "2", "3"}}) << QVariant(QString()) << Rows()
                               << QStringList {"Expected at least 2 columns to be selected",
                                               "1 option not set ('Columns')"}
                               << "";
    QTest::newRow("no data") << table(xyz, {}) << chosenColumns({"1", "2"}) << Rows()
                             << QStringList {"No data"} << "";
}

void TestTransformCorrelate::run()
{
    QFETCH(Dataset, input);
    QFETCH(QVariant, columns);
    QFETCH(Rows, rows);
    QFETCH(QStringList, warnings);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Correlate, {{"Columns", columns}}, {input});
    QCOMPARE(rowsOf(run.dataset), rows);
    // The header must repeat the row names in the same order after "Correlation". An empty result
    // has no row names to derive it from, so the check is skipped.
    if (!rows.isEmpty()) {
        QStringList header {"Correlation"};
        for (const QStringList &row : rows)
            header.append(row.first());
        QCOMPARE(run.dataset.headers(), header);
    }
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.resultText, resultText);
}

void TestTransformCorrelate::progressOncePerCell()
{
    FakeNode input({"a", "b", "c"}, 2);
    TransformCorrelate transform;
    transform.defineParameters({&input}, false);
    Parameter *columns = transform.parameter("Columns");
    columns->setValue(columns->columnsVariant({1, 2, 3}));
    QList<double> progress;
    transform.setProgressCallback([&progress](double fraction) { progress.append(fraction); });
    bool error = false;
    transform.execute({&input}, &error);
    // Three columns make 3 x 3 = 9 cells, diagonal and mirrored ones included, and the reports run
    // from 0.0 to 1.0 inclusive.
    QCOMPARE(progress.size(), 9);
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
}

MORVANE_TEST(TestTransformCorrelate)
#include "test_transformcorrelate.moc"
