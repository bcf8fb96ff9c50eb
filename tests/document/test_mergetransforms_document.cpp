/*
 * Checks transforms that combine two inputs, first in a scene and then by running the saved
 * document with the program itself. Each data row names a transform and gives its input files, its
 * options and the expected lines. The test writes the inputs, connects them to a clone of the
 * prototype, runs once to learn the columns, sets the options and runs again. It then saves the
 * document, deletes the output file and expects the command line run to write the same bytes.
 */
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "test_documentfixture.h"
#include "testdriver.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transforms/upstreamnode.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Column options as column numbers of their inputs; other options as values.
using Options = QList<QPair<QString, QVariant>>;

// The first input of four of the rows. Their second inputs lack some of the ids 1 to 3, so both
// matching and non-matching rows occur.
const QByteArray People = "id,name\n1,Ann\n2,Bob\n3,Cy\n";

} // namespace

class TestMergeTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runsFromTheCommandLine_data();
    void runsFromTheCommandLine();
};

void TestMergeTransformsDocument::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestMergeTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestMergeTransformsDocument::runsFromTheCommandLine_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QList<QByteArray>>("inputs");
    QTest::addColumn<Options>("options");
    QTest::addColumn<QStringList>("expected");

    // Id 3 has no city but stays, with an empty cell, because of Include_Non_Matching_1. Id 4
    // exists only in the second input and is dropped. The rows keep the order of the first input.
    QTest::newRow("Join") << "Join" << QList<QByteArray> {People, "id,city\n2,Oslo\n1,Rome\n4,Nice\n"}
                          << Options {{"Column_1", 1}, {"Column_2", 1}, {"Include_Non_Matching_1", true}}
                          << QStringList {"id,name,city", "1,Ann,Rome", "2,Bob,Oslo", "3,Cy,"};
    // Id 2 has no price and gets the text "none". The new column is named after the transform and
    // the value column.
    QTest::newRow("Lookup") << "Lookup" << QList<QByteArray> {People, "code,price\n1,10\n3,30\n"}
                            << Options {{"Top_Lookup_Column", 1},
                                        {"Bottom_Lookup_Column", 1},
                                        {"Bottom_Value_Column", 2},
                                        {"Non_Matching_Value", "none"}}
                            << QStringList {"id,name,Lookup price", "1,Ann,10", "2,Bob,none", "3,Cy,30"};
    // The second input has its columns the other way round, so "Bob,2" becoming "2,Bob" shows that
    // columns are matched by name and not by position.
    QTest::newRow("Stack") << "Stack" << QList<QByteArray> {"id,name\n1,Ann\n", "name,id\nBob,2\n"}
                           << Options() << QStringList {"id,name", "1,Ann", "2,Bob"};
    // The second input lists 3 before 2, yet the result follows the order of the first.
    QTest::newRow("Intersect") << "Intersect" << QList<QByteArray> {People, "id\n3\n2\n"}
                               << Options {{"Column_1", 1}, {"Column_2", 1}}
                               << QStringList {"id,name", "2,Bob", "3,Cy"};
    // Same inputs and options as for Intersect, so the two results together make up the whole of
    // People.
    QTest::newRow("Subtract") << "Subtract" << QList<QByteArray> {People, "id\n3\n2\n"}
                              << Options {{"Column_1", 1}, {"Column_2", 1}}
                              << QStringList {"id,name", "1,Ann"};
    // Two rows by two rows give four, with the first input changing slowest.
    QTest::newRow("Cross") << "Cross" << QList<QByteArray> {"a\n1\n2\n", "b\nx\ny\n"} << Options()
                           << QStringList {"a,b", "1,x", "1,y", "2,x", "2,y"};
    // 5 lies halfway between the samples 0 and 10, hence 50. 15 is past the last sample and keeps
    // its value of 100 instead of being extended to 150.
    QTest::newRow("Interpolate") << "Interpolate" << QList<QByteArray> {"x\n5\n15\n", "x,y\n0,0\n10,100\n"}
                                 << Options {{"Top_Sample_Column", 1},
                                             {"Bottom_Sample_Column", 1},
                                             {"Bottom_Value_Column", 2}}
                                 << QStringList {"x,Interpolate y", "5,50", "15,100"};
}

void TestMergeTransformsDocument::runsFromTheCommandLine()
{
    QFETCH(QString, identifier);
    QFETCH(QList<QByteArray>, inputs);
    // The alias is needed here: the comma in QPair<QString, QVariant> would otherwise split the
    // macro's arguments.
    QFETCH(Options, options);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("merge.transform"));
    QString error;
    {
        GraphScene scene;
        const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
        QVERIFY(prototype);
        // The node gets a copy, as the prototype stays installed for the rows that follow.
        auto *merge = new TransformNode(prototype->clone());
        place(&scene, merge, 240, 0);
        for (int i = 0; i < inputs.size(); ++i) {
            const QString inPath = dir.filePath(QStringLiteral("in%1.csv").arg(i + 1));
            QVERIFY(writeBytes(inPath, inputs.at(i)));
            auto *input = new InputNode(FileType::DelimitedText, inPath, QString(),
                                        QStringLiteral("in%1").arg(i + 1));
            // Height (0, then 150) and order of connection both follow the list of inputs. The
            // expected lines rely on this: the first entry is the one that the Top_ options refer
            // to.
            place(&scene, input, 0, 150.0 * i);
            scene.addItem(new Connection(input, merge));
        }
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, output, 480, 0);
        scene.addItem(new Connection(merge, output));
        // The options are set up once the inputs have their columns.
        scene.run(RunMode::All, true);
        Transform *transform = merge->transform();
        transform->defineParameters(asUpstreamNodes(merge->upstreamNodes(true)), false);
        for (const auto &option : options) {
            Parameter *parameter = transform->parameter(option.first);
            // Stops at a misspelt option name before the pointer is used.
            QVERIFY(parameter);
            // A number means a column only if the parameter refers to columns: 1 for Column_1
            // becomes the variant for the first column, while true for Include_Non_Matching_1 is
            // passed on as it is.
            parameter->setValue(parameter->refersToColumns() ? parameter->columnVariant(option.second.toInt())
                                                             : option.second);
        }
        scene.run(RunMode::All, true);
        QCOMPARE(fileLines(fileBytes(outPath)), expected);
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // Raw bytes rather than lines, so that quoting and line ends must agree as well.
    const QByteArray written = fileBytes(outPath);
    // Without this, a program that wrote nothing would still pass, as the file from the scene
    // would be compared with itself.
    QVERIFY(QFile::remove(outPath));

    // The scene is gone by now, so the program has only the document and the input files to work
    // from.
    const TestDriverRun run = runProgram({"-cli", documentPath});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(fileBytes(outPath), written);
}

MORVANE_TEST(TestMergeTransformsDocument)
#include "test_mergetransforms_document.moc"
