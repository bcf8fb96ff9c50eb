/*
 * Runs four transforms that rewrite cells in a chain, from one delimited text file to another, and
 * checks that the result survives saving the graph as a document. The test sets up the transforms
 * one by one, running the scene before each so that its input columns are known, then compares the
 * output file with the expected lines. It writes the document while the scene still exists and
 * hands its path to checkDocumentRunsAgain once the scene is gone.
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
#include "transforms/transform.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each row gives some transform work: outer and double spaces in the first, a tab, an empty city
// and a one-digit day in the second.
const QByteArray InputText = "name,city,amount,date\n"
                             "\"  anna   lee \",Oslo,10,31/12/2023\n"
                             "bob\tng,,5,1/02/2024\n"
                             "carl,Bergen,30,15/03/2024\n";

// Names tidied and in title case, the empty city filled from above, dates in ISO form.
const QStringList ExpectedLines {"name,city,amount,date", "Anna Lee,Oslo,10,2023-12-31",
                                 "Bob Ng,Oslo,5,2024-02-01", "Carl,Bergen,30,2024-03-15"};

} // namespace

class TestFormatTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rewritesRunAfterReading();
};

void TestFormatTransformsDocument::initTestCase()
{
    // The order counts: the test expects the first format as the one found in the input and the
    // second as the one to write.
    appSettings()->setDateFormats(QStringLiteral("d/MM/yyyy\nyyyy-MM-dd"));
    registerTestTransforms();
}

void TestFormatTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestFormatTransformsDocument::rewritesRunAfterReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("in.csv"));
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("format.transform"));
    QVERIFY(writeBytes(inPath, InputText));

    QString error;
    {
        // The scene lives only inside this block, so it is destroyed before the document is run
        // again.
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("in"));
        // This is also the order of the chain, and the positions here are the indexes used for the
        // column list and the checks below.
        const QStringList identifiers {"Whitespace", "Case", "Fill", "Date_Format"};
        QList<TransformNode *> transforms;
        for (const QString &identifier : identifiers) {
            transforms.append(transformItem(identifier));
            QVERIFY(transforms.last());
        }
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, input, 0, 0);
        Node *previous = input;
        // Each transform is joined to the one before it and placed 240 further right, at 240, 480,
        // 720 and 960, which leaves 1200 for the output.
        for (int i = 0; i < transforms.size(); ++i) {
            place(&scene, transforms.at(i), 240 * (i + 1), 0);
            scene.addItem(new Connection(previous, transforms.at(i)));
            previous = transforms.at(i);
        }
        place(&scene, output, 240 * (transforms.size() + 1), 0);
        scene.addItem(new Connection(previous, output));
        // Each item's options are set up once the item before it has its columns.
        const QList<int> selected {1, 1, 2, 4};
        // Columns count from 1, so 1, 1, 2, 4 pick name, name, city and date. The scene runs again
        // in each round because a transform's columns depend on the ones before it.
        for (int i = 0; i < transforms.size(); ++i) {
            scene.run(RunMode::All, true);
            Transform *transform = transforms.at(i)->transform();
            transform->defineParameters(asUpstreamNodes(transforms.at(i)->upstreamNodes(true)), false);
            Parameter *columns = transform->parameter(QStringLiteral("Columns"));
            columns->setValue(columns->columnsVariant({selected.at(i)}));
        }
        // Turns "anna lee", as left by the whitespace step, into "Anna Lee".
        transforms.at(1)
            ->transform()
            ->parameter(QStringLiteral("Case"))
            ->setValue(QStringLiteral("Title case"));
        // The date column and the other format of the preferences' list were found upstream.
        QCOMPARE(transforms.at(3)->transform()->parameter(QStringLiteral("Input"))->stringValue(),
                 QStringLiteral("d/MM/yyyy"));
        QCOMPARE(transforms.at(3)->transform()->parameter(QStringLiteral("Output"))->stringValue(),
                 QStringLiteral("yyyy-MM-dd"));
        // The last run in the loop came before the date columns and the title case were set, so
        // the output file is out of date until this one.
        scene.run(RunMode::All, true);
        QCOMPARE(fileLines(fileBytes(outPath)), ExpectedLines);
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // Only the two paths are passed on: the saved document has to carry every option set above.
    checkDocumentRunsAgain(documentPath, outPath);
}

MORVANE_TEST(TestFormatTransformsDocument)
#include "test_formattransforms_document.moc"
