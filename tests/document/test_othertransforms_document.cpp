/*
 * Checks a mixed set of transforms that take one input, in a scene and again from the saved
 * document. Each data row holds the input text, a function that sets the options, the expected
 * lines and, where the output changes from run to run, a function that evens it out. The test runs
 * the scene once so that the transform knows its columns, applies the options, runs again,
 * compares and saves. Rows with steady output then go to checkDocumentRunsAgain, while the others
 * are run with the program and compared here after the same evening out.
 */
#include "document/documentwriter.h"
#include "test_documentfixture.h"
#include "testdriver.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/unitindex.h"
#include "transformsetup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <random>

namespace {

// Puts a fixed text in place of what differs from run to run.
using Normalise = std::function<QStringList(QStringList)>;

} // namespace

// Lets the function type travel through the QVariant of a data column. The macro has to stand
// outside any namespace, and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(Normalise)

class TestOtherTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runsFromTheCommandLine_data();
    void runsFromTheCommandLine();
};

void TestOtherTransformsDocument::initTestCase()
{
    buildUnitIndex();
    registerTestTransforms();
}

void TestOtherTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestOtherTransformsDocument::runsFromTheCommandLine_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Normalise>("normalise");

    // Column a has one far value, 100, and column b one gap, next to 12, so the same text serves
    // both Impute and Outliers.
    const QByteArray values = "a,b\n10,x\n11,y\n12,\n13,y\n14,z\n15,y\n100,w\n";
    // The gap is filled with y, the most frequent text of the column: three of its six values.
    QTest::newRow("Impute") << "Impute" << values
                            << Setup([](Transform &transform) { setColumns(transform, "Columns", {2}); })
                            << QStringList {"a,b", "10,x", "11,y", "12,y", "13,y", "14,z", "15,y", "100,w"}
                            << Normalise();
    // 100 comes down to 21, which agrees with an upper limit of 1.5 quartile ranges above the
    // upper quartile: 15 + 1.5 * (15 - 11). The other values lie within the limits and stay.
    QTest::newRow("Outliers") << "Outliers" << values
                              << Setup([](Transform &transform) { setColumns(transform, "Column", {1}); })
                              << QStringList {"a,b", "10,x", "11,y", "12,", "13,y", "14,z", "15,y", "21,w"}
                              << Normalise();

    // The standard fixes the numbers that this generator gives for a seed, so the expected column
    // can be computed here instead of being stored.
    std::seed_seq sequence {42u};
    std::mt19937 generator(sequence);
    QStringList dice {"a,b,Die"};
    // One number is drawn for each row, in row order. Multiplying by 6 in 64 bits and dropping the
    // low 32 gives 0 to 5, and adding 1 gives 1 to 6: a draw of 2^31 becomes 3, then 4.
    for (const char *row : {"10,x", "11,y", "12,", "13,y", "14,z", "15,y", "100,w"})
        dice.append(QLatin1String(row) + "," + QString::number(1 + ((quint64(6) * generator()) >> 32)));
    QTest::newRow("Random") << "Random" << values << Setup([](Transform &transform) {
        setValue(transform, "New_Name", QStringLiteral("Die"));
        setValue(transform, "Type", QStringLiteral("Integer"));
        // The seed and the two limits below must agree with the 42, 1 and 6 used for the expected
        // column above.
        setValue(transform, "Seed", 42);
        setValue(transform, "Minimum_Int", 1);
        setValue(transform, "Maximum_Int", 6);
    }) << dice << Normalise();

    const QByteArray small = "a,b\n1.5,abc\n2,x\n";
    QTest::newRow("Stamp") << "Stamp" << small << Setup([](Transform &transform) {
        // The added row has one exclamation mark for the two in the format, and an empty second
        // field to fill up the row.
        setValue(transform, "Format", QStringLiteral("'done'!!"));
        setValue(transform, "Position", QStringLiteral("At end"));
    }) << QStringList {"a,b", "1.5,abc", "2,x", "done!,"}
                           << Normalise();
    QTest::newRow("Javascript") << "Javascript" << small << Setup([](Transform &transform) {
        // a counts as a number and b as text: 1.5 * 2 + 3 is 6 and 2 * 2 + 1 is 5.
        setValue(transform, "Script", QStringLiteral("return $(a) * 2 + $(b).length;"));
    }) << QStringList {"a,b,Javascript", "1.5,abc,6", "2,x,5"}
                                << Normalise();
    QTest::newRow("Units") << "Units" << small << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Dimension", QStringLiteral("Length"));
        // The unit to convert from is left at its default, which the result shows to be metres:
        // 1.5 becomes 150.
        setValue(transform, "UnitsTo3", QStringLiteral("Centimeters"));
    }) << QStringList {"a,b", "150,abc", "200,x"}
                           << Normalise();
    // The digests are those of the bare cell texts "abc" and "x", with no quotes or line end
    // included.
    QTest::newRow("Hash") << "Hash" << small << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {2});
        setValue(transform, "Hashing", QStringLiteral("MD5"));
    }) << QStringList {"a,b", "1.5,900150983cd24fb0d6963f7d28e17f72", "2,9dd4e461268c8034f5c8564e155c67a6"}
                          << Normalise();
    QTest::newRow("Substitute") << "Substitute" << small << Setup([](Transform &transform) {
        // A column can be given by its name or by its number, counted from 1, so $(1) is column a.
        setValue(transform, "Script", QStringLiteral("$(b):$(1)"));
    }) << QStringList {"a,b,Substitute", "1.5,abc,abc:1.5", "2,x,x:2"}
                                << Normalise();
    QTest::newRow("UUID") << "UUID" << small << Setup([](Transform &transform) {
        setValue(transform, "Format", QStringLiteral("Without braces"));
    }) << QStringList {"a,b,UUID", "1.5,abc,<uuid>", "2,x,<uuid>"}
                          << Normalise([](QStringList lines) {
                                 // Accepts only the form of a random UUID: version digit 4, then
                                 // 8, 9, a or b at the start of the fourth group. As the pattern
                                 // is tied to the line end, a closing brace would stop the match
                                 // and fail the test.
                                 lines.replaceInStrings(
                                     QRegularExpression(QStringLiteral(
                                         "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                         "[0-9a-f]{12}$")),
                                     QStringLiteral("<uuid>"));
                                 return lines;
                             });
    // The header line becomes the first column, so three lines of two fields turn into two lines
    // of three.
    QTest::newRow("Transpose") << "Transpose" << small
                               << Setup([](Transform &transform) { setValue(transform, "Header", true); })
                               << QStringList {"a,1.5,2", "b,abc,x"} << Normalise();
    QTest::newRow("Clone") << "Clone" << small << Setup([](Transform &) {})
                           << QStringList {"a,b", "1.5,abc", "2,x"} << Normalise();
}

void TestOtherTransformsDocument::runsFromTheCommandLine()
{
    QFETCH(QString, identifier);
    QFETCH(QByteArray, input);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    QFETCH(Normalise, normalise);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("in.csv"));
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("other.transform"));
    QVERIFY(writeBytes(inPath, input));
    // Reads the file afresh at each call, so it serves for the scene's output and later for the
    // program's. An empty normaliser counts as false and leaves the lines alone.
    const auto written = [&] {
        const QStringList lines = fileLines(fileBytes(outPath));
        return normalise ? normalise(lines) : lines;
    };

    QString error;
    {
        GraphScene scene;
        auto *source = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("in"));
        TransformNode *item = transformItem(identifier);
        QVERIFY(item);
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, source, 0, 0);
        place(&scene, item, 240, 0);
        place(&scene, output, 480, 0);
        connectNodes(&scene, source, item);
        connectNodes(&scene, item, output);
        scene.run(RunMode::All, true);
        // This has to come between the two runs: the first makes the columns known, and the setup
        // functions need the parameters defined from them.
        item->transform()->defineParameters(asUpstreamNodes(item->upstreamNodes(true)), false);
        setup(*item->transform());
        scene.run(RunMode::All, true);
        QCOMPARE(written(), expected);
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // Output that differs between runs can't be compared with an earlier file, so rows with a
    // normaliser are checked below against the expected lines.
    if (!normalise) {
        checkDocumentRunsAgain(documentPath, outPath);
        return;
    }
    // Removes the scene's output, so the lines read afterwards can only come from the program.
    QVERIFY(QFile::remove(outPath));
    const TestDriverRun run = runProgram({"-cli", documentPath});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(written(), expected);
}

MORVANE_TEST(TestOtherTransformsDocument)
#include "test_othertransforms_document.moc"
