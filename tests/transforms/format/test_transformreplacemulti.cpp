/*
 * Checks a list of replacement terms applied to cells in order, with terms for plain text, exact
 * matches, character classes, empty cells and regular expressions. The data-driven test goes
 * through whole runs, while others build the transform directly to watch its progress reports or
 * remove a parameter. The rule to keep in mind is which value a term looks at: text and class
 * terms work on the result so far, exact matches and column variables on the value that came in.
 */
#include "transforms/format/transformreplacemulti.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

ReplaceTerm term(ReplaceTermType type, const QString &find, const QString &with)
{
    return {type, find, with};
}

} // namespace

class TestTransformReplaceMulti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void replace_data();
    void replace();
    void columnValuesReadUpstream();
    void termsThatChangeNothingWalkNoRow_data();
    void termsThatChangeNothingWalkNoRow();
    void unchangedCountIsComputed();
    void missingParameterLeavesResultText();
};

void TestTransformReplaceMulti::initTestCase()
{
    registerTestTransforms();
}

void TestTransformReplaceMulti::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformReplaceMulti::replace_data()
{
    QTest::addColumn<QVariant>("terms");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");

    using T = ReplaceTermType;
    // The first term makes abc into bbc, and the second works on that result, giving ccc.
    QTest::newRow("terms chain") << replaceTermsToVariant({term(T::Text, "a", "b"), term(T::Text, "b", "c")})
                                 << true << QStringList {"abc"} << QStringList {"ccc"};
    // The first cell becomes b but is not turned into c, because the second term compares with the
    // incoming a.
    QTest::newRow("exact text compares upstream")
        << replaceTermsToVariant({term(T::ExactText, "a", "b"), term(T::ExactText, "b", "c")}) << true
        << QStringList {"a", "b"} << QStringList {"b", "c"};
    // The text term has already made the cell y, yet the exact term still matches the incoming x
    // and its replacement wins.
    QTest::newRow("exact text after text")
        << replaceTermsToVariant({term(T::Text, "x", "y"), term(T::ExactText, "x", "z")}) << true
        << QStringList {"x"} << QStringList {"z"};
    // Unlike an exact match, the empty test looks at the current value: removing the letters
    // empties abc, so n/a is filled in.
    QTest::newRow("empty after class")
        << replaceTermsToVariant({term(T::Letters, "", ""), term(T::Empty, "", "n/a")}) << true
        << QStringList {"abc", "12"} << QStringList {"n/a", "12"};
    // Class terms replace character by character, so 22 becomes two marks and not one.
    QTest::newRow("digits") << replaceTermsToVariant({term(T::Digits, "", "#")}) << true
                            << QStringList {"a1b22"} << QStringList {"a#b##"};
    // The 1 and 2 just written are digits too; matching them again would never settle.
    QTest::newRow("replacement is not matched again") << replaceTermsToVariant({term(T::Digits, "", "12")})
                                                      << true << QStringList {"a1"} << QStringList {"a12"};
    QTest::newRow("whitespace") << replaceTermsToVariant({term(T::Whitespace, "", "")}) << true
                                << QStringList {"a b\tc\r\nd"} << QStringList {"abcd"};
    QTest::newRow("punctuation and symbols")
        << replaceTermsToVariant({term(T::Punctuation, "", ""), term(T::Symbols, "", "_")}) << true
        << QStringList {"a-b+c!"} << QStringList {"ab_c"};
    QTest::newRow("currency") << replaceTermsToVariant({term(T::Currency, "", "")}) << true
                              << QStringList {QStringLiteral("$5 €6")} << QStringList {"5 6"};
    // The class starts above Latin-1, whatever its name suggests: é is U+00E9 and stays, € is
    // U+20AC and is replaced.
    QTest::newRow("non-ASCII above Latin-1") << replaceTermsToVariant({term(T::NonAscii, "", "?")}) << true
                                             << QStringList {QStringLiteral("café"), QStringLiteral("10€")}
                                             << QStringList {QStringLiteral("café"), "10?"};
    QTest::newRow("case insensitive text") << replaceTermsToVariant({term(T::Text, "b", "x")}) << false
                                           << QStringList {"ABC"} << QStringList {"AxC"};
    QTest::newRow("case sensitive text") << replaceTermsToVariant({term(T::Text, "b", "x")}) << true
                                         << QStringList {"ABC"} << QStringList {"ABC"};
    QTest::newRow("regex groups") << replaceTermsToVariant({term(T::Regex, "(\\d+)", "<\\1>")}) << true
                                  << QStringList {"a12b3"} << QStringList {"a<12>b<3>"};
    // An empty find text would match at every position, so the term is skipped and the next one
    // still runs.
    QTest::newRow("empty find skipped")
        << replaceTermsToVariant({term(T::Text, "", "x"), term(T::Text, "a", "b")}) << true
        << QStringList {"ab"} << QStringList {"bb"};
    // Built by hand because the type 42 has no enum value; it is read as a plain text term.
    QTest::newRow("stored type out of range is text") << QVariant(QVariantList {QVariantList {42, "a", "b"}})
                                                      << true << QStringList {"aa"} << QStringList {"bb"};
}

void TestTransformReplaceMulti::replace()
{
    QFETCH(QVariant, terms);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);

    Rows rows;
    for (const QString &cell : cells)
        rows.append({cell});
    const TransformRun run = runTransform(
        QStringLiteral("Replace_Multi"),
        {{"Columns", fixtureColumns({0})}, {"Replace", terms}, {"Case_Sensitive", caseSensitive}},
        {table({"V"}, rows)});
    QStringList result;
    for (const QStringList &row : rowsOf(run.dataset))
        result.append(row.first());
    QCOMPARE(result, expected);
    QVERIFY(run.warnings.isEmpty());
}

void TestTransformReplaceMulti::columnValuesReadUpstream()
{
    using T = ReplaceTermType;
    // A variable names a column by header or by number counted from 1, so $(Name) and $(1) both
    // give the first column's value for the current row. In row one, x-y becomes ann-y and then
    // ann-ann.
    const QVariant terms = replaceTermsToVariant(
        {term(T::Text, "x", "$(Name)"), term(T::Text, "y", "$(1)"), term(T::ExactText, "$(Name)", "same")});
    // Rows in ranges of one on threads read the same upstream values.
    const TransformRun run = runInOnePassAndInRanges(
        QStringLiteral("Replace_Multi"), {{"Columns", fixtureColumns({0, 1})}, {"Replace", terms}},
        inTextBlocks(table({"Name", "Note"}, {{"ann", "x-y"}, {"$(Note)", "x"}})), 1, 3);
    // Name is rewritten first in each row; the Note column still reads its upstream value, and a
    // value put in is never searched for variables again.
    QCOMPARE(rowsOf(run.dataset), (Rows {{"same", "ann-ann"}, {"same", "$(Note)"}}));
}

void TestTransformReplaceMulti::termsThatChangeNothingWalkNoRow_data()
{
    QTest::addColumn<QVariant>("terms");
    // An invalid variant tells the test to leave the parameter at its default.
    QTest::newRow("default") << QVariant();
    QTest::newRow("empty list") << replaceTermsToVariant({});
    QTest::newRow("text to itself") << replaceTermsToVariant({term(ReplaceTermType::Text, "a", "a")});
}

void TestTransformReplaceMulti::termsThatChangeNothingWalkNoRow()
{
    QFETCH(QVariant, terms);

    FakeNode input(QStringList {"a"}, 2500);
    TransformReplaceMulti transform;
    transform.defineParameters({&input}, false);
    if (terms.isValid())
        transform.parameter("Replace")->setValue(terms);
    QList<double> reported;
    transform.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    const Dataset result = transform.execute({&input}, &error);
    // No report at all, not even one at 0, shows that the rows were never visited. The result must
    // still equal the input and the text must still say that nothing changed.
    QVERIFY(reported.isEmpty());
    QCOMPARE(result, input.dataset());
    QCOMPARE(transform.resultText(), QStringLiteral("No changes"));
}

void TestTransformReplaceMulti::unchangedCountIsComputed()
{
    Rows rows;
    // Three cells of A match. The other seven and the ten in B make 17 unchanged out of 20.
    for (int r = 0; r < 10; ++r)
        rows.append(QStringList {r < 3 ? "a" : "b", "c"});
    const TransformRun run
        = runTransform(QStringLiteral("Replace_Multi"),
                       {{"Columns", fixtureColumns({0, 1})},
                        {"Replace", replaceTermsToVariant({term(ReplaceTermType::Text, "a", "z")})}},
                       {table({"A", "B"}, rows)});
    QCOMPARE(run.resultText, QStringLiteral("3 changed, 17 unchanged"));
}

void TestTransformReplaceMulti::missingParameterLeavesResultText()
{
    FakeNode input(QStringList {"a"}, 2);
    TransformReplaceMulti transform;
    transform.defineParameters({&input}, false);
    // Holds the last parameter so that it is freed at the end of the test, after mid(0, 2) has
    // kept only the first two in the list.
    const std::unique_ptr<Parameter> dropped(transform.parameters().last());
    transform.setParameters(transform.parameters().mid(0, 2));
    bool error = false;
    const Dataset result = transform.execute({&input}, &error);
    // The failed run gives no columns and leaves the result text empty, which sets it apart from a
    // run that had nothing to change.
    QVERIFY(!result.hasColumns());
    QVERIFY(transform.resultText().isEmpty());
}

MORVANE_TEST(TestTransformReplaceMulti)
#include "test_transformreplacemulti.moc"
