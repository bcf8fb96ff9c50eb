/*
 * Builds a graph of input, filter, sort and output items over a small CSV, checks the file it
 * writes and saves the graph as a document for the fixture to check again. The graph runs twice:
 * first with no options set, so that the transforms learn their upstream columns, then with the
 * filter terms and sort levels in place.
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
#include "transforms/filterterms.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Anna and Eve share city and amount, so their order in the result shows whether the sort keeps
// equal rows in place. Bob and Finn carry n: if the filter did nothing, Finn's 40 would lead the
// Bergen rows.
const QByteArray FlaggedRowsText = "name,city,amount,flag\n"
                                   "Anna,Oslo,10,y\n"
                                   "Bob,Bergen,5,n\n"
                                   "Carl,Oslo,30,y\n"
                                   "Dora,Bergen,7,y\n"
                                   "Eve,Oslo,10,y\n"
                                   "Finn,Bergen,40,n\n";

// Flagged rows by city ascending, then amount descending; equal rows keep their order.
const QStringList SortedFlaggedLines {"name,city,amount,flag", "Dora,Bergen,7,y", "Carl,Oslo,30,y",
                                      "Anna,Oslo,10,y", "Eve,Oslo,10,y"};

} // namespace

class TestRowTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last.
    void initTestCase();
    void cleanupTestCase();

    void filterThenSortRunsAfterReading();
};

void TestRowTransformsDocument::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestRowTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestRowTransformsDocument::filterThenSortRunsAfterReading()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("in.csv"));
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("rows.transform"));
    QVERIFY(writeBytes(inPath, FlaggedRowsText));

    QString error;
    {
        GraphScene scene;
        auto *input = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("in"));
        TransformNode *filter = transformItem(QStringLiteral("Filter"));
        TransformNode *sort = transformItem(QStringLiteral("Sort"));
        // Both pointers are dereferenced below; QVERIFY leaves the test here if either is null.
        QVERIFY(filter && sort);
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, input, 0, 0);
        place(&scene, filter, 240, 0);
        place(&scene, sort, 480, 0);
        place(&scene, output, 720, 0);
        scene.addItem(new Connection(input, filter));
        scene.addItem(new Connection(filter, sort));
        scene.addItem(new Connection(sort, output));
        // The options are set up once the input has its columns.
        scene.run(RunMode::All, true);
        for (TransformNode *node : {filter, sort})
            node->transform()->defineParameters(asUpstreamNodes(node->upstreamNodes(true)), false);

        Parameter *terms = filter->transform()->parameter(QStringLiteral("Columns"));
        FilterTerms keepFlagged;
        // Column indexes count from 1, so 4 is flag. The term keeps Anna, Carl, Dora and Eve.
        keepFlagged.conditions
            = {ColumnCondition(terms->columnIdForIndex(4), ValueOperator::EqualTo, QStringLiteral("y"))};
        terms->setValue(filterTermsToVariant(keepFlagged));
        // City (index 2, true for ascending) decides first, and amount (index 3, false for
        // descending) orders the rows within a city. Carl's 30 thus comes before the 10s of Anna
        // and Eve.
        Parameter *levels = sort->transform()->parameter(QStringLiteral("Columns"));
        // The filter has not run with its terms yet; its result keeps the input's column ids.
        levels->setValue(
            sortColumnsToVariant({{terms->columnIdForIndex(2), true}, {terms->columnIdForIndex(3), false}}));
        scene.run(RunMode::All, true);
        QCOMPARE(fileLines(fileBytes(outPath)), SortedFlaggedLines);
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // The scene is destroyed by now, so this check starts from the saved document and not from the
    // live graph.
    checkDocumentRunsAgain(documentPath, outPath);
}

MORVANE_TEST(TestRowTransformsDocument)
#include "test_rowtransforms_document.moc"
