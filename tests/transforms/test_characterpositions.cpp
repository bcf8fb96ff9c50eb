/*
 * Checks positions and lengths in text transforms with a character that takes two UTF-16 units.
 * Each case gives a transform, its options, one input text and the full row expected back, and the
 * test function runs it on a table of a single cell. The texts are built so that counting units
 * instead of characters would, in most cases, give another row.
 */
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"

#include <QtTest>

namespace {

using namespace TransformFixture;

const QString face = QStringLiteral("\U0001F600"); // one character, two UTF-16 units

} // namespace

// Every transform that cuts, pads or measures text by position counts whole characters: a
// character outside the basic plane is never cut in half.
class TestCharacterPositions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    void wholeCharacters_data();
    void wholeCharacters();
};

void TestCharacterPositions::wholeCharacters_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("row");

    // Three characters in four UTF-16 units, which is the difference the cases below rely on.
    const QString afb = QStringLiteral("a") + face + QStringLiteral("b");
    const QVariant first = fixtureColumns({0});
    const ParameterValues lengths {{"Columns", "1"}, {"Delimiter_Type", "Lengths"}};

    // The first 2 takes "a" and the face; two units would end inside the face. Only "b" is left
    // for the second 2, and the shorter piece is kept.
    QTest::newRow("split lengths") << "Split" << lengths + ParameterValues {{"Lengths", "2,2"}} << afb
                                   << QStringList {afb, "a" + face, "b"};
    // The last 1 is counted back from the end, and * gets what lies between, here "x".
    QTest::newRow("split lengths from the end")
        << "Split" << lengths + ParameterValues {{"Lengths", "1,*,1"}} << face + "x" + face
        << QStringList {face + "x" + face, face, "x", face};
    // Skips the first face, takes the second and drops the rest, so a single column is added.
    QTest::newRow("split skips") << "Split" << lengths + ParameterValues {{"Lengths", "-1,1,-*"}}
                                 << face + face + "x" << QStringList {face + face + "x", face};
    QTest::newRow("chop from the start")
        << "Chop" << ParameterValues {{"Columns", first}, {"Length", 2}} << afb << QStringList {"b"};
    QTest::newRow("chop from the end")
        << "Chop" << ParameterValues {{"Columns", first}, {"Length", 1}, {"From", "End"}} << afb
        << QStringList {"a" + face};
    QTest::newRow("extract from the start")
        << "Extract" << ParameterValues {{"Columns", first}, {"Length", 1}, {"Offset", 1}} << afb
        << QStringList {face};
    QTest::newRow("extract from the end")
        << "Extract" << ParameterValues {{"Columns", first}, {"Length", 2}, {"Offset", 0}, {"From", "End"}}
        << afb << QStringList {face + "b"};
    // The face counts as one, so two zeros bring it to 3; counting units would add just one.
    QTest::newRow("pad") << "Pad" << ParameterValues {{"Columns", first}, {"Length", 3}} << face
                         << QStringList {"00" + face};
    QTest::newRow("pad long enough") << "Pad" << ParameterValues {{"Columns", first}, {"Length", 3}} << afb
                                     << QStringList {afb};
    QTest::newRow("calculate length")
        << "Calculate" << ParameterValues {{"Operation", "Length"}, {"Column1", "1"}} << afb
        << QStringList {afb, "3"};
    // The constant is the text sought and column 1 the text searched. Positions count from 1, so
    // "b" in afb is at 3, where units would give 4.
    const ParameterValues findB {{"Type1", "Constant"}, {"Constant1", "b"}, {"Column2", "1"}};
    QTest::newRow("calculate index of")
        << "Calculate" << ParameterValues {{"Operation", "IndexOf"}} + findB << afb << QStringList {afb, "3"};
    QTest::newRow("calculate last index of")
        << "Calculate" << ParameterValues {{"Operation", "LastIndexOf"}} + findB << afb + "b"
        << QStringList {afb + "b", "4"};
}

void TestCharacterPositions::wholeCharacters()
{
    QFETCH(QString, identifier);
    QFETCH(ParameterValues, values);
    QFETCH(QString, text);
    QFETCH(QStringList, row);

    const TransformRun run = runTransform(identifier, values, {table({"V"}, {{text}})});
    QCOMPARE(run.dataset.rowCount(), 1);
    // Compares the whole row, so an unexpected extra column fails too. Split and Calculate keep
    // the input cell in front, while Chop, Extract and Pad replace it.
    QCOMPARE(run.dataset.row(RowIndex(0)), row);
}

MORVANE_TEST(TestCharacterPositions)
#include "test_characterpositions.moc"
