/*
 * Builds small graphs from CSV input through one transform to a CSV output, checks the written
 * lines, saves the graph as a document and hands that document on to be run again. Each test runs
 * the scene twice: once with the transform not yet set up, then again after its parameters have
 * been defined from the upstream nodes and filled in. The transforms come from prototypes
 * registered once before the first test and removed after the last.
 */
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "test_documentfixture.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// North has two rows for 2020, so a pivot has something to add up, and South has none for 2021,
// which leaves a gap to fill.
const QByteArray SalesText = "Region,Year,Amount\n"
                             "North,2020,10\n"
                             "North,2021,5\n"
                             "South,2020,7\n"
                             "North,2020,3\n";

// Compared with the table above, South comes first and has 8 instead of 7, and only one North row
// remains.
const QByteArray LaterSalesText = "Region,Year,Amount\n"
                                  "South,2020,8\n"
                                  "North,2020,10\n";

} // namespace

class TestAnalysisTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pivotRunsAfterReading();
    void differenceKeepsItsInputsApart();
};

void TestAnalysisTransformsDocument::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd"));
    // Has to come before the tests, since they look up their transforms by name and stop when none
    // is found.
    registerTestTransforms();
}

void TestAnalysisTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestAnalysisTransformsDocument::pivotRunsAfterReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("sales.csv"));
    const QString outPath = dir.filePath(QStringLiteral("pivot.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("pivot.transform"));
    QVERIFY(writeBytes(inPath, SalesText));

    QString error;
    {
        // The inner scope ends the scene before the document is run again, so that check cannot
        // lean on the live graph.
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("sales"));
        TransformNode *pivot = transformItem(QStringLiteral("Pivot"));
        QVERIFY(pivot);
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, input, 0, 0);
        place(&scene, pivot, 240, 0);
        place(&scene, output, 480, 0);
        scene.addItem(new Connection(input, pivot));
        scene.addItem(new Connection(pivot, output));
        scene.run(RunMode::All, true);
        // The columns offered by the parameters come from the upstream nodes, so this must precede
        // the lookups by index below.
        pivot->transform()->defineParameters(asUpstreamNodes(pivot->upstreamNodes(true)), false);
        Transform *transform = pivot->transform();
        Parameter *rows = transform->parameter(QStringLiteral("Columns"));
        // Indexes start at 1: Region is 1, Year 2 and Amount 3. The parameter named Columns gets
        // Region, whose values run down the left side of the expected result.
        rows->setValue(sortColumnsToVariant({{rows->columnIdForIndex(1), true}}));
        Parameter *columns = transform->parameter(QStringLiteral("Rows"));
        columns->setValue(sortColumnsToVariant({{columns->columnIdForIndex(2), true}}));
        Parameter *values = transform->parameter(QStringLiteral("Sum"));
        values->setValue(values->columnVariant(3));
        scene.run(RunMode::All, true);
        // North in 2020 is 10 + 3 = 13. South has no row for 2021 and shows 0, not an empty field.
        QCOMPARE(fileLines(fileBytes(outPath)),
                 (QStringList {"Region,2020,2021,Grand Sum", "North,13,5,18", "South,7,0,7",
                               "Grand Sum,20,5,25"}));
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    checkDocumentRunsAgain(documentPath, outPath);
}

void TestAnalysisTransformsDocument::differenceKeepsItsInputsApart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString topPath = dir.filePath(QStringLiteral("before.csv"));
    const QString bottomPath = dir.filePath(QStringLiteral("after.csv"));
    const QString outPath = dir.filePath(QStringLiteral("changes.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("changes.transform"));
    QVERIFY(writeBytes(topPath, SalesText));
    QVERIFY(writeBytes(bottomPath, LaterSalesText));

    QString error;
    {
        GraphScene scene;
        auto *top = new InputNode(FileType::DelimitedText, topPath, QString(), QStringLiteral("before"));
        auto *bottom = new InputNode(FileType::DelimitedText, bottomPath, QString(), QStringLiteral("after"));
        TransformNode *difference = transformItem(QStringLiteral("Difference"));
        QVERIFY(difference);
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, top, 0, 0);
        place(&scene, bottom, 0, 200);
        place(&scene, difference, 240, 100);
        place(&scene, output, 480, 100);
        // The lower input is connected first, yet the expected lines still treat before.csv as the
        // top one, so the order of connecting must not decide which input is which.
        scene.addItem(new Connection(bottom, difference));
        scene.addItem(new Connection(top, difference));
        scene.addItem(new Connection(difference, output));
        scene.run(RunMode::All, true);
        Transform *transform = difference->transform();
        transform->defineParameters(asUpstreamNodes(difference->upstreamNodes(true)), false);
        transform->parameter(QStringLiteral("By"))->setValue(QStringLiteral("Key columns"));
        for (const QString &name : {QStringLiteral("Top_Key_Column"), QStringLiteral("Bottom_Key_Column")}) {
            Parameter *key = transform->parameter(name);
            // Column 1 is Region in both files, so rows are matched by region name although the
            // names repeat in the upper file.
            key->setValue(key->columnVariant(1));
        }
        // Sorting puts the North lines before South, although South comes first in the lower file.
        transform->parameter(QStringLiteral("Sort_by_Key"))->setValue(true);
        scene.run(RunMode::All, true);
        // The first North row equals the one left in the lower file and is not listed. Rows 2 and
        // 4 find no partner, and South, row 3 above and row 1 below, changes from 7 to 8 in column
        // 3.
        QCOMPARE(
            fileLines(fileBytes(outPath)),
            (QStringList {"Change,Column,Top row,Bottom row,Top value,Bottom value,Key",
                          "Row in top only,N/A,2,N/A,North…,N/A,North",
                          "Row in top only,N/A,4,N/A,North…,N/A,North", "Value change,3,3,1,7,8,South"}));
        // Saved only after the lines have been checked, so the document holds a graph that is
        // known to give this result.
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    checkDocumentRunsAgain(documentPath, outPath);
}

MORVANE_TEST(TestAnalysisTransformsDocument)
#include "test_analysistransforms_document.moc"
