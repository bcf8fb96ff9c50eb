/*
 * Checks padding of cell text to a minimum length, on the left or right, with a chosen character.
 * Data rows merge their parameter values with a fixed column selection, run the transform on a
 * single cell and compare the cell and the result text. Lengths are counted in whole characters,
 * not UTF-16 units, and an unset pad character turns the padding off.
 */
#include "transforms/format/transformpad.h"

#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

} // namespace

class TestTransformPad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pad_data();
    void pad();
    void padCharacterNotSet();
};

void TestTransformPad::initTestCase()
{
    registerTestTransforms();
}

void TestTransformPad::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformPad::pad_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The defaults are length 10, padding on the left and the digit 0, so 42 gets eight zeros.
    QTest::newRow("defaults") << ParameterValues() << "42"
                              << "0000000042";
    QTest::newRow("empty cell") << ParameterValues() << ""
                                << "0000000000";
    QTest::newRow("right with dots") << ParameterValues {{"Length", 5},
                                                         {"Left_Right", "Right"},
                                                         {"Pad_With", QChar('.')}}
                                     << "ab"
                                     << "ab...";
    QTest::newRow("exactly long enough") << ParameterValues {{"Length", 3}} << "abc"
                                         << "abc";
    // Length is a minimum: longer text is never cut.
    QTest::newRow("longer") << ParameterValues {{"Length", 3}} << "abcd"
                            << "abcd";
    QTest::newRow("length 0") << ParameterValues {{"Length", 0}} << ""
                              << "";
    // One character that takes two UTF-16 units in a QString, which is why it arrives as a string
    // and not as a QChar.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("pad with a character beyond the basic plane")
        << ParameterValues {{"Length", 4}, {"Pad_With", smile}} << "ab" << smile + smile + "ab";
    QTest::newRow("right with a character beyond the basic plane")
        << ParameterValues {{"Length", 3}, {"Left_Right", "Right"}, {"Pad_With", smile}} << "a"
        << "a" + smile + smile;
    // The character counts as one, so two zeros are added; counting UTF-16 units would add only
    // one.
    QTest::newRow("pad a character beyond the basic plane")
        << ParameterValues {{"Length", 3}} << smile << "00" + smile;
}

void TestTransformPad::pad()
{
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The fetched values are a local copy, so adding the column selection does not alter the data
    // row.
    values.prepend({"Columns", fixtureColumns({0})});
    const TransformRun run = runTransform(QStringLiteral("Pad"), values, {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), expected);
    QCOMPARE(run.resultText,
             expected == text ? QStringLiteral("No changes") : QStringLiteral("1 changed, 0 unchanged"));
}

// A cleared "Pad with" field is an option not set: nothing is padded, and no NUL is written.
void TestTransformPad::padCharacterNotSet()
{
    // A default QChar is the null character, which would otherwise be written three times after or
    // before ab.
    const TransformRun run = runTransform(
        QStringLiteral("Pad"), {{"Columns", fixtureColumns({0})}, {"Length", 5}, {"Pad_With", QChar()}},
        {table({"V"}, {{"ab"}})});
    QCOMPARE(run.dataset.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("ab"));
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"1 option not set ('Pad with')"});
}

MORVANE_TEST(TestTransformPad)
#include "test_transformpad.moc"
