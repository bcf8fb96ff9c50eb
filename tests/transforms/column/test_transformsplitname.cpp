/*
 * Checks the Split_Name transform, which cuts a name in one column into parts and appends them as
 * new columns. One group of tests builds a TransformSplitName directly and reads its parameters;
 * another hands its name and option values to runTransform and compares the cells, headers and
 * messages that come back. The word lists and the word cutter beneath the transform are tested
 * without it. Transforms are registered once before the tests and removed after the last, so the
 * tests share that registration but no tables or option values.
 */
#include "transforms/column/transformsplitname.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/column/namewords.h"
#include "transforms/parameter.h"
#include "transformvalues.h"

#include <QtTest>

namespace {

const QString SplitName = QStringLiteral("Split_Name");
// Headings of the new columns, in output order. The first differs from its option: the parameter
// Title switches the column Honorific.
const QStringList AllParts {"Honorific", "First", "Middle", "Last", "Suffix"};

using namespace TransformFixture;

} // namespace

// Qt Test calls the private slots itself, initTestCase first and cleanupTestCase last. A slot
// ending in _data fills a table, and the slot of the same name without that ending then runs once
// for each of its rows.
class TestTransformSplitName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameters();
    void enablement();
    void vocabulary_data();
    void vocabulary();
    void wordsCutAsTheExpressionCuts();

    void names_data();
    void names();
    void partsChosen_data();
    void partsChosen();
    void reportsEmptyParts();
    void nothingToDo_data();
    void nothingToDo();
};

void TestTransformSplitName::initTestCase()
{
    registerTestTransforms();
}

void TestTransformSplitName::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformSplitName::parameters()
{
    // Declared before the transform, so it is destroyed after it and the node given to
    // defineParameters outlives its user.
    FakeNode input(QStringList {"a"}, 1);
    TransformSplitName transform;
    transform.defineParameters({&input}, false);
    const QStringList names = parameterNames(transform);
    const QStringList labels = parameterLabels(transform);
    QStringList toolTips;
    for (const Parameter *parameter : transform.parameters())
        toolTips.append(parameter->toolTip());
    QCOMPARE(names,
             (QStringList {"Column", "Label", "Title", "Custom_Title", "First", "Middle", "Last", "Num_Last",
                           "Suffix", "Custom_Suffix"}));
    QCOMPARE(
        labels,
        (QStringList {"Column", "Names may contain", "honorific(s)", "Custom honorifics", "first name(s)",
                      "middle name(s)", "last name(s)", "Num last names", "suffix(es)", "Custom suffixes"}));
    // The indexes follow the list of names above: 6 is Last and 7 is Num_Last. Inserting a
    // parameter before them shifts both.
    QCOMPARE(toolTips.at(6), QStringLiteral("Check if names may contain last names/surnames (e.g. 'Smith'."));
    QCOMPARE(toolTips.at(7),
             QStringLiteral("The number of last names expected. E.g 2 is common for Spanish names."));
    QCOMPARE(transform.parameter("Label")->type(), ParameterType::Label);
    // Nothing here sets Column, so the 1 is what defineParameters chose for a node with a single
    // column.
    QCOMPARE(transform.parameter("Column")->columnIndexValue(), 1);
    const Parameter *numLast = transform.parameter("Num_Last");
    QCOMPARE(numLast->intValue(), 1);
    QCOMPARE(numLast->minimumInt(), 1);
    QCOMPARE(numLast->maximumInt(), 2);
    // An empty custom list is an ordinary setting, so neither field asks for attention when left
    // blank.
    QVERIFY(!transform.parameter("Custom_Title")->highlightIfEmpty());
    QVERIFY(!transform.parameter("Custom_Suffix")->highlightIfEmpty());
}

void TestTransformSplitName::enablement()
{
    TransformSplitName transform;
    // Before defineParameters there is nothing to enable, and the query must cope with that by
    // returning an empty list.
    QVERIFY(transform.parameterEnabledStates().isEmpty());
    transform.defineParameters({}, false);
    using States = QList<QPair<QString, bool>>;
    QCOMPARE(transform.parameterEnabledStates(),
             (States {{"Custom_Title", true}, {"Num_Last", true}, {"Custom_Suffix", true}}));
    // The three dependent fields follow the check boxes: with Title, Last and Suffix off, the
    // custom lists and the number of last names are disabled. First and Middle have no dependent
    // field and so no entry in the states.
    transform.parameter("Title")->setValue(false);
    transform.parameter("Last")->setValue(false);
    transform.parameter("Suffix")->setValue(false);
    QCOMPARE(transform.parameterEnabledStates(),
             (States {{"Custom_Title", false}, {"Num_Last", false}, {"Custom_Suffix", false}}));
}

void TestTransformSplitName::vocabulary_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("honorific");
    QTest::addColumn<bool>("suffix");
    QTest::addColumn<bool>("particle");

    QTest::newRow("honorific with a dot") << "Dr." << true << false << false;
    // A single closing dot is ignored in the lookup, so "Dr." is found. "Dr.." still ends in a dot
    // after that and is not.
    QTest::newRow("only one dot is dropped") << "Dr.." << false << false << false;
    QTest::newRow("non-ASCII honorific") << "Señora" << true << false << false;
    QTest::newRow("honorific with an inner dot") << "Sig.ra" << true << false << false;
    QTest::newRow("suffix with dots") << "Ph.D." << false << true << false;
    QTest::newRow("suffix in brackets") << "(Hons)" << false << true << false;
    QTest::newRow("roman numeral") << "V" << false << true << false;
    // The lists overlap, so a lookup alone cannot say which part such a word belongs to.
    QTest::newRow("in two lists") << "Ms" << true << true << false;
    QTest::newRow("particle") << "VAN" << false << false << true;
    // Case is ignored for particles, as "VAN" shows, but a closing dot is not dropped for them as
    // it is for honorifics.
    QTest::newRow("particle with a dot") << "van." << false << false << false;
    QTest::newRow("a name") << "Smith" << false << false << false;
}

void TestTransformSplitName::vocabulary()
{
    QFETCH(QString, word);
    QFETCH(bool, honorific);
    QFETCH(bool, suffix);
    QFETCH(bool, particle);

    // The sizes pin the lists, so adding or losing an entry fails every row here until the number
    // is changed too.
    QCOMPARE(honorificWords().size(), 168);
    QCOMPARE(nameSuffixWords().size(), 165);
    QCOMPARE(surnameParticleWords().size(), 15);
    QCOMPARE(isHonorific(word), honorific);
    QCOMPARE(isNameSuffix(word), suffix);
    QCOMPARE(isSurnameParticle(word), particle);
}

void TestTransformSplitName::wordsCutAsTheExpressionCuts()
{
    // The regular expression is the reference: nameWords must give the same words as splitting by
    // it and dropping the empty pieces.
    const auto byExpression
        = [](const QString &text) { return text.split(nameWordExpression(), Qt::SkipEmptyParts); };
    // Every code unit between words, doubled and at both ends.
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop
        // would never end.
        const QChar c(static_cast<char16_t>(unit));
        // Half of a surrogate pair is no character by itself; those units are tried in chosen
        // arrangements after the loop.
        if (c.isSurrogate())
            continue;
        // For a comma this is ",Ann,B,,Ø,", which falls into Ann, B and Ø. For the letter o it is
        // "oAnnoBooØo", a single word.
        const QString text = QString(c) + "Ann" + c + "B" + c + c + QString::fromUtf8("Ø") + c;
        QCOMPARE(nameWords(text), byExpression(text));
    }
    // Together the two halves encode U+1F600, one character held in two code units.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QString pair = QString(high) + low;
    // Covers a null string, separators alone, whole pairs inside and around a comma, and halves
    // that stand alone or in the wrong order, at the start, in the middle and at the end.
    for (const QString &text : {QString(), QString(" ,\t"), "Ann " + pair + " Lee", pair + "," + pair,
                                "Ann " + QString(high) + " Lee", "Ann " + QString(low) + " Lee",
                                "Ann Lee " + QString(high), QString(low) + high + " Ann"})
        QCOMPARE(nameWords(text), byExpression(text));
}

void TestTransformSplitName::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("parts");

    // Adds no options, so everything but Column stays at the transform's own defaults.
    const ParameterValues defaults;
    QTest::newRow("every part") << "Dr. John Paul Smith Jr." << defaults
                                << QStringList {"Dr.", "John", "Paul", "Smith", "Jr."};
    // Leading honorifics share one cell, joined by a space and with their dots kept, though the
    // lookup ignores the dot.
    QTest::newRow("two honorifics") << "Prof. Dr. Hans Müller" << defaults
                                    << QStringList {"Prof. Dr.", "Hans", "", "Müller", ""};
    // A particle belongs to the last name after it. Without that rule "van" would land in Middle.
    // The next row shows the same for a run of particles.
    QTest::newRow("particle") << "Anton van Derloo" << defaults
                              << QStringList {"", "Anton", "", "van Derloo", ""};
    QTest::newRow("two particles") << "Lise de la Marche" << defaults
                                   << QStringList {"", "Lise", "", "de la Marche", ""};
    // The comma does not mark a surname written first: "Smith" becomes First and "John" becomes
    // Last.
    QTest::newRow("a comma only separates")
        << "Smith, John" << defaults << QStringList {"", "Smith", "", "John", ""};
    QTest::newRow("suffixes keep their order")
        << "John Smith PhD, MBA" << defaults << QStringList {"", "John", "", "Smith", "PhD MBA"};
    QTest::newRow("numeral suffix") << "John Smith III" << defaults
                                    << QStringList {"", "John", "", "Smith", "III"};
    QTest::newRow("dotted suffix") << "Mary Jones Ph.D." << defaults
                                   << QStringList {"", "Mary", "", "Jones", "Ph.D."};
    // A last name counts together with its particles, so "Perez" and "de la Torre" make two
    // although they are four words. "del Rio" is left over for Middle.
    QTest::newRow("two last names") << "Ana del Rio Perez de la Torre" << ParameterValues {{"Num_Last", 2}}
                                    << QStringList {"", "Ana", "del Rio", "Perez de la Torre", ""};
    // A lone word is taken as the last name, not the first. That also decides the next two rows,
    // where one word remains once "Major" or "V" is taken away.
    QTest::newRow("one word") << "Smith" << defaults << QStringList {"", "", "", "Smith", ""};
    QTest::newRow("honorific before a name")
        << "Major Hill" << defaults << QStringList {"Major", "", "", "Hill", ""};
    QTest::newRow("single numeral") << "John V" << defaults << QStringList {"", "", "", "John", "V"};
    // The custom list is separated by commas and compared without case, while the cell keeps the
    // spelling found in the name.
    QTest::newRow("custom honorific without case")
        << "ING Kurt Weber" << ParameterValues {{"Custom_Title", "Ing, Mag"}}
        << QStringList {"ING", "Kurt", "", "Weber", ""};
    // The closing dot is not ignored for custom entries: "Ing" does not match "Ing.", which
    // therefore becomes First and pushes "Kurt" into Middle.
    QTest::newRow("custom honorific as written")
        << "Ing. Kurt Weber" << ParameterValues {{"Custom_Title", "Ing"}}
        << QStringList {"", "Ing.", "Kurt", "Weber", ""};
    QTest::newRow("custom suffix") << "Kurt Weber MSt" << ParameterValues {{"Custom_Suffix", "mst"}}
                                   << QStringList {"", "Kurt", "", "Weber", "MSt"};
    QTest::newRow("white space runs")
        << "  Anna \t Berg  " << defaults << QStringList {"", "Anna", "", "Berg", ""};
    QTest::newRow("empty") << "" << defaults << QStringList {"", "", "", "", ""};
}

void TestTransformSplitName::names()
{
    QFETCH(QString, name);
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, parts);

    // The second column shows that the other cells of a row are carried over and that the parts
    // come after them.
    const Dataset input = table({"Name", "Id"}, {{name, "7"}});
    const TransformRun run = runTransform(SplitName, ParameterValues {{"Column", "1"}} + values, {input});
    QCOMPARE(rowsOf(run.dataset), (Rows {QStringList {name, "7"} + parts}));
    QCOMPARE(run.dataset.headerList(), QStringList({"Name", "Id"}) + AllParts);
    // The input's columns keep their ids; only the columns behind them are new.
    QCOMPARE(run.dataset.columnIds().mid(0, 2), input.columnIds());
    // Five columns are added even when some or all of the parts are empty.
    QCOMPARE(run.resultText, QStringLiteral("5 cols added"));
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformSplitName::partsChosen_data()
{
    // The unchecked entries are parameter names, while the columns are headings, hence Title in
    // one list and Honorific in the other.
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("parts");

    // Parts that are switched off are not looked for, so "Dr." and "Jr." stay in the text and the
    // whole name goes to First.
    QTest::newRow("only first") << QStringList {"Title", "Middle", "Last", "Suffix"} << QStringList {"First"}
                                << QStringList {"Dr. John Paul Smith Jr."};
    QTest::newRow("only last") << QStringList {"Title", "First", "Middle", "Suffix"} << QStringList {"Last"}
                               << QStringList {"Dr. John Paul Smith Jr."};
    // With no name part chosen, the rest of the name appears in no new column.
    QTest::newRow("only honorific") << QStringList {"First", "Middle", "Last", "Suffix"}
                                    << QStringList {"Honorific"} << QStringList {"Dr."};
    // Without Middle, the words before the last name all go to First.
    QTest::newRow("no middle") << QStringList {"Middle"}
                               << QStringList {"Honorific", "First", "Last", "Suffix"}
                               << QStringList {"Dr.", "John Paul", "Smith", "Jr."};
    QTest::newRow("last and suffix") << QStringList {"Title", "First", "Middle"}
                                     << QStringList {"Last", "Suffix"}
                                     << QStringList {"Dr. John Paul Smith", "Jr."};
}

void TestTransformSplitName::partsChosen()
{
    QFETCH(QStringList, unchecked);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, parts);

    ParameterValues values {{"Column", "1"}};
    for (const QString &name : unchecked)
        values.append({name, false});
    const TransformRun run = runTransform(SplitName, values, {table({}, {{"Dr. John Paul Smith Jr."}})});
    QCOMPARE(rowsOf(run.dataset), (Rows {QStringList {"Dr. John Paul Smith Jr."} + parts}));
    // The table has no header, so its own column is listed by its position, "1", while the new
    // columns bring their names.
    QCOMPARE(run.dataset.headerList(), QStringList {"1"} + columns);
    QCOMPARE(run.resultText,
             QStringLiteral("%1 %2 added").arg(columns.size()).arg(columns.size() == 1 ? "col" : "cols"));
}

void TestTransformSplitName::reportsEmptyParts()
{
    const TransformRun run = runTransform(SplitName, {{"Column", "1"}},
                                          {table({"Name"}, {{"Prof. Dr. Hans Müller"}, {""}, {"Ann Lee"}})});
    // Empty cells are counted per part over three rows. The blank name adds one to each count;
    // "Ann Lee" adds to Honorific, Middle and Suffix, and the first name to Middle and Suffix,
    // giving 2, 1, 3, 1 and 3.
    QCOMPARE(run.info,
             (QStringList {"2 empty Honorific value(s)", "1 empty First value(s)", "3 empty Middle value(s)",
                           "1 empty Last value(s)", "3 empty Suffix value(s)"}));
    QCOMPARE(rowsOf(run.dataset).at(1), (QStringList {"", "", "", "", "", ""}));
}

void TestTransformSplitName::nothingToDo_data()
{
    QTest::addColumn<ParameterValues>("values");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("no column") << ParameterValues {{"Column", "0"}}
                               << QStringList {"1 option not set ('Column')"};
    // The table in nothingToDo has one column, so column 4 does not exist and is reported just
    // like an unset option.
    QTest::newRow("a vanished column")
        << ParameterValues {{"Column", "4"}} << QStringList {"1 option not set ('Column')"};
    // Here the column is set, so switching off every part is a valid choice: no warning, and no
    // change.
    QTest::newRow("no part") << ParameterValues {{"Column", "1"},   {"Title", false}, {"First", false},
                                                 {"Middle", false}, {"Last", false},  {"Suffix", false}}
                             << QStringList {};
}

void TestTransformSplitName::nothingToDo()
{
    QFETCH(ParameterValues, values);
    QFETCH(QStringList, warnings);

    const Dataset input = table({}, {{"Ann Lee"}});
    const TransformRun run = runTransform(SplitName, values, {input});
    QCOMPARE(run.dataset, input);
    // A table without a header must not gain one when nothing is added.
    QVERIFY(!run.dataset.hasHeader());
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
}

// Q_OBJECT is used in a class defined in this .cpp, so the moc output has to be included after it.
MORVANE_TEST(TestTransformSplitName)
#include "test_transformsplitname.moc"
