/*
 * Checks the "Extract" transform, which keeps a part of each cell chosen either by position (side,
 * offset, length) or by a regular expression. One test inspects which parameters are enabled in
 * each mode, working on a TransformExtract directly; the others run the transform on a small
 * table. A text without a match gives an empty cell and no warning, whereas a pattern that cannot
 * be compiled makes the whole run fail.
 */
#include "transforms/format/transformextract.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformExtract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fieldsFollowMode_data();
    void fieldsFollowMode();
    void extract_data();
    void extract();
    void invalidPatternFails();
};

void TestTransformExtract::initTestCase()
{
    registerTestTransforms();
}

void TestTransformExtract::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformExtract::fieldsFollowMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("text");
    QTest::newRow("text") << "Text" << true;
    QTest::newRow("regex") << "Regex" << false;
    // A mode that is neither of the known ones enables the same fields as "Text".
    QTest::newRow("unknown is text") << "Glob" << true;
}

// The two groups of fields are exclusive: Length, From and Offset belong to text mode, Matching
// and Case_Sensitive to regex mode. The comparison covers their order too.
void TestTransformExtract::fieldsFollowMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, text);

    TransformExtract transform;
    // Creates the parameters, so it has to come before the lookup of "Using".
    transform.defineParameters({}, false);
    transform.parameter("Using")->setValue(mode);
    const QList<QPair<QString, bool>> expected {
        {"Length", text}, {"From", text}, {"Offset", text}, {"Matching", !text}, {"Case_Sensitive", !text}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformExtract::extract_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Without any values set, the first 10 characters are kept: "a" to "j" of these 15 letters.
    QTest::newRow("defaults") << ParameterValues() << "abcdefghijklmno"
                              << "abcdefghij";
    // From the end, the offset is the number of characters skipped at the end before the length is
    // counted backwards.
    const auto fromEnd = [](int offset, int length) {
        return ParameterValues {{"From", "End"}, {"Offset", offset}, {"Length", length}};
    };
    QTest::newRow("end") << fromEnd(0, 3) << "abcdef"
                         << "def";
    // Skipping "f" leaves "abcde", whose last three characters are "cde".
    QTest::newRow("end, offset 1") << fromEnd(1, 3) << "abcdef"
                                   << "cde";
    // Offset 2 leaves "abcd"; a length of 10 reaches past the start and is cut to those four
    // characters.
    QTest::newRow("end, cut at the start") << fromEnd(2, 10) << "abcdef"
                                           << "abcd";
    QTest::newRow("end, offset past the end") << fromEnd(6, 3) << "abcdef"
                                              << "";
    // No length is given, so the default of 10 applies and is cut to the two characters that
    // remain.
    QTest::newRow("start, offset 4") << ParameterValues {{"Offset", 4}} << "abcdef"
                                     << "ef";
    QTest::newRow("start, offset past the end") << ParameterValues {{"Offset", 7}} << "abcdef"
                                                << "";
    QTest::newRow("length 0 empties") << ParameterValues {{"Length", 0}} << "abc"
                                      << "";
    QTest::newRow("a pair is one character")
        << ParameterValues {{"Length", 2}} << QStringLiteral("a\U0001F600") << QStringLiteral("a\U0001F600");
    // Offset 2 skips "a" and the whole pair. Counted in UTF-16 units it would land on the pair's
    // second half.
    QTest::newRow("start in a pair") << ParameterValues {{"Offset", 2}} << QStringLiteral("a\U0001F600b")
                                     << "b";
    const auto regex = [](const QString &pattern) {
        return ParameterValues {{"Using", "Regex"}, {"Matching", pattern}};
    };
    QTest::newRow("default pattern") << regex("^.*$") << "one line"
                                     << "one line";
    // When the pattern has a group that matched, the group's text is the result and not the whole
    // match.
    QTest::newRow("group") << regex("(\\d+)") << "abc 123 def"
                           << "123";
    QTest::newRow("whole match") << regex("\\d+") << "abc 123 def"
                                 << "123";
    QTest::newRow("no match") << regex("\\d+") << "abc"
                              << "";
    // The optional group matched nothing and there is no other group, so the whole match "ab" is
    // used.
    QTest::newRow("no group took part, whole match") << regex("a(x)?b") << "ab"
                                                     << "ab";
    // Group 2 matched "b", so the fallback to the whole match does not apply. The result is still
    // group 1, which is empty here.
    QTest::newRow("later group only, group 1 empty") << regex("(x)?(b)") << "ab"
                                                     << "";
    QTest::newRow("case sensitive") << regex("b") << "ABC"
                                    << "";
    // Matching is case sensitive unless switched off. The result is the cell's own "B", not the
    // "b" of the pattern.
    ParameterValues insensitive = regex("b");
    insensitive.append({"Case_Sensitive", false});
    QTest::newRow("case insensitive") << insensitive << "ABC"
                                      << "B";
}

void TestTransformExtract::extract()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The data rows leave out the column selection, so it is added here for all of them.
    values.prepend({"Columns", fixtureColumns({0})});
    const TransformRun run = runTransform(QStringLiteral("Extract"), values, {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
    QVERIFY(run.warnings.isEmpty());
}

// A broken pattern is an error of the node, not of single cells: the status is Error and the
// result has no rows, although the input had two. The message names the pattern, the parameter and
// the position.
void TestTransformExtract::invalidPatternFails()
{
    const TransformRun run = runTransform(
        QStringLiteral("Extract"), {{"Columns", fixtureColumns({0})}, {"Using", "Regex"}, {"Matching", "("}},
        {table({"V"}, {{"abc"}, {"12"}})});
    QCOMPARE(run.status, NodeStatus::Error);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.warnings,
             QStringList {
                 "Invalid regular expression '(' in 'Matching': missing closing parenthesis at position 1"});
}

MORVANE_TEST(TestTransformExtract)
#include "test_transformextract.moc"
