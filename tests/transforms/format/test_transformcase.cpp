/*
 * Tests the case transform at three levels: the text of its tool tip, the enabling of "Keep_Upper"
 * by the chosen rule, and the conversion of cell text. The first two construct a TransformCase
 * directly and call defineParameters before touching a parameter. The conversion rows go through
 * runTransform, which is given the identifier, parameter values and a one-cell table, and returns
 * the output dataset with a result text. Prototypes are registered before the first test and
 * removed after the last.
 */
#include "transforms/format/transformcase.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

// Serves both as the transform's identifier in runTransform and as the name of its rule parameter,
// which happen to be the same text.
const QString Case = QStringLiteral("Case");

} // namespace

class TestTransformCase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void toolTipShowsEachRule();
    void keepUpperOnlyForTitleAndSentence_data();
    void keepUpperOnlyForTitleAndSentence();
    void rules_data();
    void rules();
};

void TestTransformCase::initTestCase()
{
    registerTestTransforms();
}

void TestTransformCase::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCase::toolTipShowsEachRule()
{
    TransformCase transform;
    transform.defineParameters({}, false);
    const Parameter *rule = transform.parameter(Case);
    QCOMPARE(rule->selectionText(), QStringLiteral("Lower case"));
    // Each example applies a rule to its own name. "Kebab-case" and "Snake_case" keep their
    // capital because those rules replace whitespace and leave letters alone.
    QCOMPARE(rule->toolTip(),
             QStringLiteral("Select the new case.\n\nE.g:\n"
                            "Lower case -> lower case\n"
                            "Upper case -> UPPER CASE\n"
                            "Title case -> Title Case\n"
                            "Sentence case -> Sentence case\n"
                            "Lower camel case -> lowerCamelCase\n"
                            "Upper camel case -> UpperCamelCase\n"
                            "Kebab case -> Kebab-case\n"
                            "Snake case -> Snake_case\n"
                            "Inverted case -> iNVERTED CASE"
                            "\n\nClick the ? button for more details."));
    QVERIFY(!transform.parameter("Keep_Upper")->boolValue());
}

void TestTransformCase::keepUpperOnlyForTitleAndSentence_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("lower") << "Lower case" << false;
    QTest::newRow("title") << "Title case" << true;
    QTest::newRow("sentence") << "Sentence case" << true;
    QTest::newRow("kebab") << "Kebab case" << false;
    // A value outside the choices must leave "Keep_Upper" disabled, in line with the conversion,
    // which treats it as lower case.
    QTest::newRow("not a choice") << "Shouting" << false;
}

void TestTransformCase::keepUpperOnlyForTitleAndSentence()
{
    QFETCH(QString, rule);
    QFETCH(bool, enabled);

    TransformCase transform;
    transform.defineParameters({}, false);
    transform.parameter(Case)->setValue(rule);
    // The whole list is compared, so "Keep_Upper" must be the one parameter reported; an entry for
    // "Columns" or the rule would fail.
    const QList<QPair<QString, bool>> expected {{"Keep_Upper", enabled}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformCase::rules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("keepUpper");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lower") << "Lower case" << false << "Hello WORLD"
                           << "hello world";
    // One letter becomes two, so the result grows from 6 to 7 characters. Converting character by
    // character in place could not give this.
    QTest::newRow("upper, full mapping") << "Upper case" << false << "straße"
                                         << "STRASSE";
    QTest::newRow("title") << "Title case" << false << "hELLO wORLD"
                           << "Hello World";
    // In this row and the next two, a hyphen or a digit starts a new word but an apostrophe does
    // not.
    QTest::newRow("title after hyphen") << "Title case" << false << "jean-luc"
                                        << "Jean-Luc";
    QTest::newRow("title after apostrophe") << "Title case" << false << "o'neil"
                                            << "O'neil";
    QTest::newRow("title after digit") << "Title case" << false << "x1y"
                                       << "X1Y";
    // With "Keep_Upper" on, letters are raised but not lowered: "m" becomes "M", "c" stays, and
    // "DONALD" is left as it is.
    QTest::newRow("title keeps upper") << "Title case" << true << "mcDONALD"
                                       << "McDONALD";
    QTest::newRow("title keeps ABC") << "Title case" << true << "ABC def"
                                     << "ABC Def";
    QTest::newRow("title lowers ABC") << "Title case" << false << "ABC def"
                                      << "Abc Def";
    // Only the first letter of the cell is raised. The "b" after the full stop stays lower case,
    // and "World" is lowered.
    QTest::newRow("sentence") << "Sentence case" << false << "hello World. bye"
                              << "Hello world. bye";
    QTest::newRow("lower camel") << "Lower camel case" << false << " Hello big\tWORLD "
                                 << "helloBigWorld";
    QTest::newRow("upper camel") << "Upper camel case" << false << "Hello big WORLD"
                                 << "HelloBigWorld";
    // U+00A0 stays in the text while the ordinary space is removed, yet the "b" after it is still
    // raised as the start of a word.
    QTest::newRow("no-break space is no separator")
        << "Upper camel case" << false << QStringLiteral("a\u00a0b c") << QStringLiteral("A\u00a0BC");
    QTest::newRow("kebab") << "Kebab case" << false << "Hello big WORLD"
                           << "Hello-big-WORLD";
    // Whitespace at the ends turns into hyphens here, whereas the camel case rules drop it.
    QTest::newRow("kebab around a letter") << "Kebab case" << false << " a "
                                           << "-a-";
    // A run of spaces gives one underscore, not one for each space.
    QTest::newRow("snake") << "Snake case" << false << "Hello  big"
                           << "Hello_big";
    QTest::newRow("inverted") << "Inverted case" << false << "Hello 1"
                              << "hELLO 1";
    QTest::newRow("keep upper ignored by lower") << "Lower case" << true << "ABC"
                                                 << "abc";
    QTest::newRow("unknown rule is lower") << "Shouting" << false << "ABC"
                                           << "abc";
    for (const char *rule : {"Lower camel case", "Upper camel case"})
        QTest::newRow(qPrintable(QStringLiteral("spaces, %1").arg(rule))) << rule << false << "   "
                                                                          << "";
    QTest::newRow("spaces, kebab") << "Kebab case" << false << "   "
                                   << "-";
    QTest::newRow("spaces, snake") << "Snake case" << false << "   "
                                   << "_";
    // These rules leave whitespace alone, so text and expected are equal and rules() looks for "No
    // changes".
    for (const char *rule : {"Lower case", "Upper case", "Title case", "Sentence case", "Inverted case"})
        QTest::newRow(qPrintable(QStringLiteral("spaces, %1").arg(rule))) << rule << false << "   "
                                                                          << "   ";
    for (const char *rule : {"Lower case", "Lower camel case", "Kebab case", "Inverted case"})
        QTest::newRow(qPrintable(QStringLiteral("empty, %1").arg(rule))) << rule << false << ""
                                                                         << "";
}

void TestTransformCase::rules()
{
    QFETCH(QString, rule);
    QFETCH(bool, keepUpper);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The table has one column and one row, so the cell at row 0, column 0 is the whole output.
    const TransformRun run
        = runTransform(Case, {{"Columns", fixtureColumns({0})}, {"Case", rule}, {"Keep_Upper", keepUpper}},
                       {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    // The expected message is derived from the row: "ABC" to "abc" must report one change, while
    // three spaces kept as they are must report none. This tests the change count along with the
    // text.
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

MORVANE_TEST(TestTransformCase)
#include "test_transformcase.moc"
