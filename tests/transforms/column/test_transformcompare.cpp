/*
 * Checks the transform that compares two columns row by row and appends a column of "true" or
 * "false". The parameter tests work on a TransformCompare directly, while run() and
 * missingColumn() go through runTransform with value lists, mostly built by comparing(). The rows
 * in run_data() show how cells are matched as numbers, dates, text or patterns, and how the new
 * column gets its name. The date row depends on the forms set in initTestCase.
 */
#include "transforms/column/transformcompare.h"

#include "app/settings.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transformvalues.h"

#include <QtTest>

namespace {

// This name has an underscore, while the default column name expected in parameters() is "Compare
// Cols" with a space, so the constant cannot serve for both.
const QString Compare = QStringLiteral("Compare_Cols");

using namespace TransformFixture;

// The comparison must be the full choice text, including its padding spaces. An unknown text is
// treated as "contains", so a typing error here would test another comparison instead of being
// reported.
ParameterValues comparing(const QString &comparison, bool caseSensitive = true)
{
    return {
        {"Column1", "1"}, {"Column2", "2"}, {"Comparison", comparison}, {"Case_Sensitive", caseSensitive}};
}

} // namespace

class TestTransformCompare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void enablement();
    void run_data();
    void run();
    void missingColumn_data();
    void missingColumn();
};

void TestTransformCompare::initTestCase()
{
    // With dd/MM/yyyy, "01/02/2020" is 1 February. The date row in run_data() needs that reading:
    // as 2 January it would come before 2020-01-31 and the first result would change.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformCompare::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCompare::parameters()
{
    // The parameters point at this node, so it is declared first in order to outlive the
    // transform.
    FakeNode input(QStringList {"a"}, 1);
    TransformCompare transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    QCOMPARE(
        names,
        (QStringList {"Auto_New_Name", "New_Name", "Column1", "Comparison", "Column2", "Case_Sensitive"}));
    QCOMPARE(labels,
             (QStringList {"automatic new column name", "New column name", "Column 1", "Comparison",
                           "Column 2", "case sensitive"}));
    QCOMPARE(transform.parameter("New_Name")->stringValue(), QStringLiteral("Compare Cols"));
    const Parameter *comparison = transform.parameter("Comparison");
    // The default is the second choice in the list, not the first.
    QCOMPARE(comparison->selectionText(), QStringLiteral("=   Equal to"));
    // The sign before the first space is what appears in the name of the new column, as in "A ≈8
    // B", so changing it also changes the headers expected in run_data().
    QCOMPARE(comparison->choices().toStringList(),
             (QStringList {"c   Contains", "=   Equal to", "^   Starts with", "$   Ends with",
                           ">   Greater than", "<   Less than", ">=  Greater than equal",
                           "<=  Less than equal", "rx  Matches regex", "!c   Doesn't contain",
                           "!=  Not equal to", "!^  Doesn't start with", "!$  Doesn't end with",
                           "!rx Doesn't match regex", "≈9  90% fuzzy match", "≈8  80% fuzzy match",
                           "≈7  70% fuzzy match", "≈6  60% fuzzy match", "≈5  50% fuzzy match"}));
    QCOMPARE(transform.parameter("Column1")->toolTip(),
             QStringLiteral("Select the first column to compare."));
    QCOMPARE(transform.parameter("Column2")->node(), &input);
}

void TestTransformCompare::enablement()
{
    TransformCompare transform;
    QVERIFY(transform.parameterEnabledStates().isEmpty());
    transform.defineParameters({}, false);
    // New_Name is the only parameter with a state, and it is the opposite of Auto_New_Name, which
    // is on by default.
    QCOMPARE(transform.parameterEnabledStates(), (QList<QPair<QString, bool>> {{"New_Name", false}}));
    transform.parameter("Auto_New_Name")->setValue(false);
    QCOMPARE(transform.parameterEnabledStates(), (QList<QPair<QString, bool>> {{"New_Name", true}}));
}

void TestTransformCompare::run_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("expectedHeader");
    QTest::addColumn<QStringList>("newCells");
    QTest::addColumn<QString>("resultText");

    // 10 is greater than 9 as a number, although the text "10" sorts before "9". With "abc" the
    // cells are compared as text, where "1" comes before "a", hence false.
    QTest::newRow("greater than, numbers then text")
        << QStringList {"Price", "Cost"} << Rows {{"10", "9"}, {"10", "abc"}} << comparing(">   Greater than")
        << QStringList {"Price", "Cost", "Price > Cost"} << QStringList {"true", "false"}
        << "1 true, 1 false";
    // "1.0" and "1" are equal as numbers. The second row differs only in case, which counts
    // because comparing() is case sensitive by default.
    QTest::newRow("equal numbers in other forms")
        << QStringList {"A", "B"} << Rows {{"1.0", "1"}, {"abc", "ABC"}} << comparing("=   Equal to")
        << QStringList {"A", "B", "A = B"} << QStringList {"true", "false"} << "1 true, 1 false";
    QTest::newRow("equal without case")
        << QStringList {"A", "B"} << Rows {{"abc", "ABC"}} << comparing("=   Equal to", false)
        << QStringList {"A", "B", "A = B"} << QStringList {"true"} << "1 true, 0 false";
    // 31 January is before 1 February, and 1 March is not. As text the first row would be false
    // too, since "2" sorts after "0", so its "true" shows that dates are compared.
    QTest::newRow("dates each in their own form")
        << QStringList {"From", "To"} << Rows {{"2020-01-31", "01/02/2020"}, {"2020-03-01", "01/02/2020"}}
        << comparing("<   Less than") << QStringList {"From", "To", "From < To"}
        << QStringList {"true", "false"} << "1 true, 1 false";
    // An empty text is contained in "abc", so an empty second cell gives true.
    QTest::newRow("contains an empty cell")
        << QStringList {"A", "B"} << Rows {{"abc", ""}, {"abc", "d"}} << comparing("c   Contains")
        << QStringList {"A", "B", "A c B"} << QStringList {"true", "false"} << "1 true, 1 false";
    // The words differ in one letter of five, which is expected to reach 80% here and to miss 90%
    // in the next row.
    QTest::newRow("80% fuzzy") << QStringList {"A", "B"} << Rows {{"Smith", "Smyth"}}
                               << comparing("≈8  80% fuzzy match") << QStringList {"A", "B", "A ≈8 B"}
                               << QStringList {"true"} << "1 true, 0 false";
    QTest::newRow("90% fuzzy") << QStringList {"A", "B"} << Rows {{"Smith", "Smyth"}}
                               << comparing("≈9  90% fuzzy match") << QStringList {"A", "B", "A ≈9 B"}
                               << QStringList {"false"} << "0 true, 1 false";
    // Each row supplies its own pattern. "(" is not a valid regex and counts as no match, without
    // stopping the run.
    QTest::newRow("regex from the second column")
        << QStringList {"A", "B"} << Rows {{"abc", "^a.c$"}, {"abc", "("}} << comparing("rx  Matches regex")
        << QStringList {"A", "B", "A rx B"} << QStringList {"true", "false"} << "1 true, 1 false";
    // The negated form turns "no match" into true, so an invalid pattern gives the opposite result
    // from the row above.
    QTest::newRow("invalid regex does not match")
        << QStringList {"A", "B"} << Rows {{"abc", "("}} << comparing("!rx Doesn't match regex")
        << QStringList {"A", "B", "A !rx B"} << QStringList {"true"} << "1 true, 0 false";
    // Without a header the columns are named by number, so "1 = 2" joins two column names. It is
    // true because both cells hold 1.
    QTest::newRow("automatic name without header")
        << QStringList {} << Rows {{"1", "1", "x"}} << comparing("=   Equal to")
        << QStringList {"1", "2", "3", "1 = 2"} << QStringList {"true"} << "1 true, 0 false";
    // The name uses the sign "c" of the comparison actually applied, not the "~" that was passed
    // in.
    QTest::newRow("unknown choice is contains")
        << QStringList {"A", "B"} << Rows {{"abc", "b"}} << comparing("~") << QStringList {"A", "B", "A c B"}
        << QStringList {"true"} << "1 true, 0 false";
    // comparing() sets no naming options, so these two can be appended without repeating a key.
    ParameterValues manual = comparing("=   Equal to");
    manual.append(qMakePair(QStringLiteral("Auto_New_Name"), QVariant(false)));
    manual.append(qMakePair(QStringLiteral("New_Name"), QVariant(QString())));
    // The expected "3" is the column's number, which headers() gives in place of the empty name.
    QTest::newRow("manual empty name")
        << QStringList {"A", "B"} << Rows {{"a", "b"}} << manual << QStringList {"A", "B", "3"}
        << QStringList {"false"} << "0 true, 1 false";
    QTest::newRow("no rows") << QStringList {"A", "B"} << Rows {} << comparing("=   Equal to")
                             << QStringList {"A", "B", "A = B"} << QStringList {} << "0 true, 0 false";
}

void TestTransformCompare::run()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, expectedHeader);
    QFETCH(QStringList, newCells);
    QFETCH(QString, resultText);

    const TransformRun run = runTransform(Compare, values, {table(header, rows)});
    // The input cells must come back unchanged, with one result cell added at the end of each row.
    Rows expectedRows = rows;
    for (int r = 0; r < expectedRows.size(); ++r)
        expectedRows[r].append(newCells.at(r));
    QCOMPARE(rowsOf(run.dataset), expectedRows);
    QCOMPARE(run.dataset.headers(), expectedHeader);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.info, QStringList());
}

void TestTransformCompare::missingColumn_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("unset");

    QTest::newRow("first") << ParameterValues {{"Column2", "2"}} << "Column 1";
    // The input has two columns, so column 9 cannot be found and is reported like one that was not
    // set.
    QTest::newRow("second gone") << ParameterValues {{"Column1", "1"}, {"Column2", "9"}} << "Column 2";
}

void TestTransformCompare::missingColumn()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, unset);

    const TransformRun run = runTransform(
        Compare, values, {table({"A", "B"}, {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}})});
    // The two cells in each row are equal, yet nothing is compared: the new cells are empty rather
    // than "false", and the rows are still counted as false in the result text.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"1", "1", ""}, {"2", "2", ""}, {"3", "3", ""}, {"4", "4", ""}}));
    QCOMPARE(run.dataset.headerList(), (QStringList {"A", "B", ""}));
    QCOMPARE(run.resultText, QStringLiteral("0 true, 4 false"));
    QCOMPARE(run.warnings, QStringList {QStringLiteral("1 option not set ('%1')").arg(unset)});
}

// As the class is defined in a source file, the moc output is included after it.
MORVANE_TEST(TestTransformCompare)
#include "test_transformcompare.moc"
