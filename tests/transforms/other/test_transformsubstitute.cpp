/*
 * Checks the Substitute transform, which fills a template for each row and appends the results as
 * a new column. References in the template name a column or give its number counted from 1, and
 * the data rows fix how the two are told apart and what happens to a reference that matches
 * nothing. The remaining tests cover the default template and column name and input without rows.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

const QString Substitute = QStringLiteral("Substitute");

using namespace TransformFixture;

} // namespace

class TestTransformSubstitute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void references_data();
    void references();
    void defaultTemplateAndName();
    void inputWithoutRows();
};

void TestTransformSubstitute::initTestCase()
{
    registerTestTransforms();
}

void TestTransformSubstitute::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSubstitute::references_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    // The space after Name is deliberate: the first case finds this column by its trimmed name.
    const QStringList header {"Name ", "Age"};
    const Rows people {{"Ann", "31"}, {"Bo", "42"}};
    QTest::newRow("trimmed name and number")
        << header << people << "$(Name) is $(2)" << QStringList {"Ann is 31", "Bo is 42"} << QStringList();
    // A reference with the wrong case is left in the output as typed, and no warning is given.
    QTest::newRow("names are case-sensitive") << header << people << "$(name)/$(Name)"
                                              << QStringList {"$(name)/Ann", "$(name)/Bo"} << QStringList();
    // Number 3 is past the last of two columns, Town is no column, and the final reference has no
    // closing bracket. All three stay as plain text.
    QTest::newRow("unknown reference stays")
        << header << people << "$(3) $(Town) $(" << QStringList {"$(3) $(Town) $(", "$(3) $(Town) $("}
        << QStringList();
    // The headers are numbers in swapped order. $(1) takes the column named 1, which is the second
    // and holds b, so the result is "ba"; going by position would give "ab".
    QTest::newRow("names win over numbers")
        << QStringList {"2", "1"} << Rows {{"a", "b"}} << "$(1)$(2)" << QStringList {"ba"} << QStringList();
    // Both headers trim to Code. The first one supplies the value, and the run warns about the
    // ambiguity.
    QTest::newRow("first of two equal names")
        << QStringList {"Code", " Code"} << Rows {{"x", "y"}} << "$(Code)" << QStringList {"x"}
        << QStringList {"Ambiguous column name(s): $(Code), first column with name used"};
    // Inserted cell text that looks like a reference must come out untouched. A second pass over
    // the result would turn both cells into "no".
    QTest::newRow("values are never searched again")
        << QStringList {"A", "B"} << Rows {{"$(2)", "no"}, {"$(B)", "no"}} << "$(1)"
        << QStringList {"$(2)", "$(B)"} << QStringList();
    QTest::newRow("without header by number")
        << QStringList() << Rows {{"p", "q"}} << "$(2)-$(1)" << QStringList {"q-p"} << QStringList();
}

void TestTransformSubstitute::references()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, script);
    QFETCH(QStringList, values);
    QFETCH(QStringList, warnings);

    const TransformRun run = runTransform(Substitute, {{"Script", script}}, {table(header, rows)});
    QCOMPARE(lastColumnValues(run.dataset), values);
    QCOMPARE(run.warnings, warnings);
    // Rows are counted, not replacements, so a row whose references all stay unresolved counts as
    // well.
    QCOMPARE(run.resultText, QStringLiteral("%1 evaluated").arg(rows.size()));
}

void TestTransformSubstitute::defaultTemplateAndName()
{
    const TransformRun named = runTransform(Substitute, {}, {table({"Id"}, {{"A"}})});
    QCOMPARE(lastColumnValues(named.dataset), QStringList {"First column value is A"});
    QCOMPARE(named.dataset.headerList(), (QStringList {"Id", "Substitute"}));

    const TransformRun unnamed
        = runTransform(Substitute, {{"New_Name", QString()}}, {table({"Id"}, {{"A"}})});
    // The header list holds the empty name itself, while columnName falls back to the column's
    // number, counted from 1.
    QCOMPARE(unnamed.dataset.headerList(), (QStringList {"Id", ""}));
    QCOMPARE(unnamed.dataset.columnName(ColumnIndex(1)), QStringLiteral("2"));
}

void TestTransformSubstitute::inputWithoutRows()
{
    // The doubled name would be ambiguous, yet with no row to evaluate there is no warning. The
    // new column is added all the same.
    const TransformRun run = runTransform(Substitute, {{"Script", "$(Code)"}}, {table({"Code", "Code"}, {})});
    QCOMPARE(run.dataset.headerList(), (QStringList {"Code", "Code", "Substitute"}));
    QVERIFY(run.warnings.isEmpty());
    QCOMPARE(run.resultText, QStringLiteral("0 evaluated"));
}

MORVANE_TEST(TestTransformSubstitute)
#include "test_transformsubstitute.moc"
