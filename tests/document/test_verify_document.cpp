/*
 * Checks that a verify rule and its severity survive saving and loading, and that the severity
 * decides whether the output gets its rows. The rule is set on one graph and saved; the document
 * then runs once in a new scene of this process and once in the program itself, and both must give
 * the same lines. The output file is removed before each of these runs, so an earlier result can't
 * pass for a new one.
 */
#include "document/documentreader.h"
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
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transforms/upstreamnode.h"
#include "transforms/verifyrules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The rule set below is given 6: of these amounts only Bob's 5 fails it, so the warning case
// expects the other two rows.
const QByteArray AmountsText = "name,amount\n"
                               "Anna,10\n"
                               "Bob,5\n"
                               "Carl,30\n";

// The item joins the scene before connectToScene is called with that scene. The test places both
// ends of a connection before it makes the Connection.
void place(GraphScene *scene, Node *node, double x)
{
    scene->addItem(node);
    node->setPos(x, 0);
    node->connectToScene(scene);
}

} // namespace

class TestVerifyDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test runs the _data slot first, then the test of the same name once for each row it
    // added.
    void errorFailsStopTheOutput_data();
    void errorFailsStopTheOutput();
};

void TestVerifyDocument::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestVerifyDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestVerifyDocument::errorFailsStopTheOutput_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("warning") << int(VerifySeverity::Warning) << 0
                             << QStringList {"name,amount", "Anna,10", "Carl,30"};
    // The empty list means that no output file may exist, which the last check of the test relies
    // on.
    QTest::newRow("error") << int(VerifySeverity::Error) << 4 << QStringList {};
}

// A rule's fail removes its row and leaves the item up to date; the same fail as an Error puts
// the item in error, so nothing downstream is written and the run says so in its exit status.
void TestVerifyDocument::errorFailsStopTheOutput()
{
    QFETCH(int, severity);
    QFETCH(int, exitCode);
    QFETCH(QStringList, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("in.csv"));
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("verify.transform"));
    QFile in(inPath);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(AmountsText);
    // Closing flushes the buffered bytes, so the input item finds the whole table on disk.
    in.close();

    QString error;
    {
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("in"));
        const Transform *prototype
            = findTransformPrototype(installedTransformPrototypes(), QStringLiteral("Verify"));
        QVERIFY(prototype);
        // The item gets a clone, so the rules set below belong to this item and leave the
        // installed prototype as it was.
        auto *verify = new TransformNode(prototype->clone());
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, input, 0);
        place(&scene, verify, 240);
        place(&scene, output, 480);
        scene.addItem(new Connection(input, verify));
        scene.addItem(new Connection(verify, output));
        scene.run(RunMode::All, true);
        verify->transform()->defineParameters(asUpstreamNodes(verify->upstreamNodes(true)), false);

        Parameter *rulesParameter = verify->transform()->parameter(QStringLiteral("Rules"));
        VerifyRules rules;
        const ColumnId amount = rulesParameter->columnIdForIndex(2);
        // The expected rows need a comparison by number: as text, 10 and 30 would both sort before
        // 6.
        rules.setColumnRuleValueType(amount, VerifyValueType::NumericInteger);
        rules.setColumnRule(amount, 11, 6, severity, true);
        rulesParameter->setValue(verifyRulesToVariant(rules));
        verify->transform()
            ->parameter(QStringLiteral("Keep_Remove_rows"))
            ->setValue(QStringLiteral("Remove rows with:"));
        verify->transform()->parameter(QStringLiteral("No_Fail"))->setValue(false);
        // The graph has not run since the rule was set, so the rule first takes effect after the
        // document is read back.
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // The run above had no rules, so a file left by it could still hold Bob's row.
    QFile::remove(outPath);

    // The rules come back from the document as they were written.
    {
        GraphScene scene;
        QString warnings;
        QVERIFY2(readDocument(&scene, nullptr, nullptr, documentPath, nullptr, &error, &warnings, nullptr,
                              nullptr),
                 qPrintable(error));
        scene.run(RunMode::All, true);
        QCOMPARE(fileLines(fileBytes(outPath)), written);
        QFile::remove(outPath);
    }

    const TestDriverRun run = runProgram({"-cli", documentPath});
    QVERIFY2(run.finished, qPrintable(run.output));
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(fileLines(fileBytes(outPath)), written);
    // This asks about the file itself and not its lines: the error case must leave no file, not
    // even an empty one.
    QCOMPARE(QFile::exists(outPath), !written.isEmpty());
}

MORVANE_TEST(TestVerifyDocument)
#include "test_verify_document.moc"
