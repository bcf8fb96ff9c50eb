/*
 * Runs column transforms in a graph and then again through the program's command line, expecting
 * the same output lines both times. A data row names the transform, the input text, a function
 * that sets the parameters and the expected lines. The test joins an input, the transform and an
 * output in a scene, runs it so that the upstream columns are known, applies the parameters and
 * runs it again. The scene is then saved as a document, which the program has to run by itself
 * with the same result.
 */
#include "document/documentreader.h"
#include "document/documentwriter.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "graph/transformnode.h"
#include "test_documentfixture.h"
#include "testdriver.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/transform.h"
#include "transforms/transformprototypes.h"
#include "transformsetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class TestColumnTransformsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void runsFromTheCommandLine_data();
    void runsFromTheCommandLine();
};

void TestColumnTransformsDocument::initTestCase()
{
    // transformItem() clones an installed prototype, so the prototypes have to be there before the
    // first data row runs.
    registerTestTransforms();
}

void TestColumnTransformsDocument::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestColumnTransformsDocument::runsFromTheCommandLine_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QByteArray>("input");
    // The setup is a function and not a list of values, because columns are looked up in the
    // transform's own parameters, which are defined again once the transform is connected.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    const QByteArray prices = "item,price,qty\npen,1.5,4\ncup,3,2\n";
    // Columns are numbered from 1, so 2 and 3 are price and qty. Both products are 6: 1.5 times 4
    // and 3 times 2.
    QTest::newRow("Calculate") << "Calculate" << prices << Setup([](Transform &transform) {
        setValue(transform, "Operation", QStringLiteral("* Multiply"));
        setColumn(transform, "Column1", 2);
        setColumn(transform, "Column2", 3);
    }) << QStringList {"item,price,qty,price*qty", "pen,1.5,4,6", "cup,3,2,6"};
    QTest::newRow("If") << "If" << prices << Setup([](Transform &transform) {
        // The condition holds a column id, which the parameter looks up for column 3, qty. For the
        // pen 4 is greater than 2, so the branch applies and $(item) is replaced by the row's own
        // item. For the cup 2 is not greater than 2, so the else value is used.
        Parameter *conditions = transform.parameter(QStringLiteral("If"));
        IfBranch many;
        many.conditions = {ColumnCondition(conditions->columnIdForIndex(3), ValueOperator::GreaterThan,
                                           QStringLiteral("2"))};
        many.value = QStringLiteral("many $(item)s");
        IfConditions value;
        value.branches = {many};
        value.elseValue = QStringLiteral("few");
        conditions->setValue(ifConditionsToVariant(value));
        setValue(transform, "New_Name", QStringLiteral("amount"));
    }) << QStringList {"item,price,qty,amount", "pen,1.5,4,many pens", "cup,3,2,few"};
    // The longest split decides the number of new columns, here two for "red;blue". The single
    // part "green" leaves the second one empty, hence the comma at the end of its line.
    QTest::newRow("Split Col") << "Split" << QByteArray("tags,id\nred;blue,1\ngreen,2\n")
                               << Setup([](Transform &transform) {
                                      setColumn(transform, "Columns", 1);
                                      setValue(transform, "Delimiter", QStringLiteral(";"));
                                  })
                               << QStringList {"tags,id,tags1,tags2", "red;blue,1,red,blue",
                                               "green,2,green,"};
    // The columns are given as 2 and 1, yet the header and the texts are joined in table order. An
    // empty last name brings no delimiter: the result is "Bo" and not "Bo-".
    QTest::newRow("Concat Cols") << "Concat" << QByteArray("first,last\nAnn,Lee\nBo,\n")
                                 << Setup([](Transform &transform) {
                                        setColumns(transform, "Columns", {2, 1});
                                        setValue(transform, "Delimiter", QStringLiteral("-"));
                                    })
                                 << QStringList {"first,last,first + last", "Ann,Lee,Ann-Lee", "Bo,,Bo"};
    // With Middle switched off there is no column for it, and "Paul" stays with the first name.
    QTest::newRow("Split Name") << "Split_Name" << QByteArray("name\nDr. John Paul Smith Jr.\n")
                                << Setup([](Transform &transform) {
                                       setColumn(transform, "Column", 1);
                                       setValue(transform, "Middle", false);
                                   })
                                << QStringList {"name,Honorific,First,Last,Suffix",
                                                "Dr. John Paul Smith Jr.,Dr.,John Paul,Smith,Jr."};
    QTest::newRow("Compare Cols") << "Compare_Cols" << prices << Setup([](Transform &transform) {
        setColumn(transform, "Column1", 2);
        setColumn(transform, "Column2", 3);
        setValue(transform, "Comparison", QStringLiteral(">   Greater than"));
    }) << QStringList {"item,price,qty,price > qty", "pen,1.5,4,false", "cup,3,2,true"};
    QTest::newRow("New Col") << "New_Col" << prices << Setup([](Transform &transform) {
        setValue(transform, "New_Name", QStringLiteral("note"));
        setValue(transform, "New_Value", QStringLiteral("n/a"));
    }) << QStringList {"item,price,qty,note", "pen,1.5,4,n/a", "cup,3,2,n/a"};
    // Copies counts the added columns and not the total, so 2 makes item appear three times.
    QTest::newRow("Copy Cols") << "Copy" << prices << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Copies", 2);
    }) << QStringList {"item,price,qty,item,item", "pen,1.5,4,pen,pen", "cup,3,2,cup,cup"};
    QTest::newRow("Remove Cols") << "Remove" << prices << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1, 3});
    }) << QStringList {"item,qty", "pen,4", "cup,2"};
    QTest::newRow("Rename Cols") << "Rename_Cols" << prices << Setup([](Transform &transform) {
        // A rename is stored with the id of its column, so the id of column 2, price, is looked up
        // first.
        Parameter *renames = transform.parameter(QStringLiteral("RenameColumns"));
        renames->setValue(renameColumnsToVariant({{renames->columnIdForIndex(2), QStringLiteral("cost")}}));
    }) << QStringList {"item,cost,qty", "pen,1.5,4", "cup,3,2"};
    // The listed columns move to the front in the order given, 3 before 1, and the unlisted price
    // follows them.
    QTest::newRow("Reorder Cols") << "Reorder" << prices << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {3, 1});
    }) << QStringList {"qty,item,price", "4,pen,1.5", "2,cup,3"};
    // At one column wide, the two rows of three cells are laid out row by row as six lines, under
    // the first header name alone.
    QTest::newRow("Reshape") << "Reshape" << prices
                             << Setup([](Transform &transform) { setValue(transform, "New_Size", 1); })
                             << QStringList {"item", "pen", "1.5", "4", "cup", "3", "2"};
    // The first row has one value for an interval of two. Calculated from what is available it
    // gives 4, and the second row gives 4 + 2 = 6.
    QTest::newRow("Moving") << "Moving" << prices << Setup([](Transform &transform) {
        setColumn(transform, "Column", 3);
        setValue(transform, "Calculation", QStringLiteral("Sum"));
        setValue(transform, "Interval", 2);
        setValue(transform, "Incomplete", QStringLiteral("Calculate from available"));
    }) << QStringList {"item,price,qty,Moving Sum qty", "pen,1.5,4,4", "cup,3,2,6"};
    // Moving item up by one puts "cup" in the first row; wraparound brings "pen", pushed out at
    // the top, back at the bottom. The other two columns stay where they are.
    QTest::newRow("Offset") << "Offset" << prices << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {1});
        setValue(transform, "Offset_Amount", 1);
        setValue(transform, "Offset_Direction", QStringLiteral("Up"));
        setValue(transform, "Wraparound", true);
    }) << QStringList {"item,price,qty", "cup,1.5,4", "pen,3,2"};
    // Equal texts share a pseudonym, so both rows read ID-1.
    QTest::newRow("Pseudonym") << "Pseudonym" << QByteArray("name\nAnn\nAnn\n")
                               << Setup([](Transform &transform) { setColumn(transform, "Column", 1); })
                               << QStringList {"name,name-Pseudonym", "Ann,ID-1", "Ann,ID-1"};
    // A row is written for each gathered column of each input row, 2 times 2 = 4 rows, with the
    // column's name under k and its cell under v.
    QTest::newRow("Gather") << "Gather" << prices << Setup([](Transform &transform) {
        setColumns(transform, "Columns", {2, 3});
        setValue(transform, "Key_Column", QStringLiteral("k"));
        setValue(transform, "Value_Column", QStringLiteral("v"));
    }) << QStringList {"item,k,v", "pen,price,1.5", "pen,qty,4", "cup,price,3", "cup,qty,2"};
    // The keys a and b become columns, and the two rows with id 1 merge into one. Id 2 has no b,
    // so that cell takes the missing value m.
    QTest::newRow("Spread") << "Spread" << QByteArray("id,k,v\n1,a,x\n1,b,y\n2,a,z\n")
                            << Setup([](Transform &transform) {
                                   setColumn(transform, "Key_Column", 2);
                                   setColumn(transform, "Value_Column", 3);
                                   setValue(transform, "Missing_Value", QStringLiteral("m"));
                               })
                            << QStringList {"id,a,b", "1,x,y", "2,z,m"};
}

void TestColumnTransformsDocument::runsFromTheCommandLine()
{
    QFETCH(QString, identifier);
    QFETCH(QByteArray, input);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString inPath = dir.filePath(QStringLiteral("in.csv"));
    const QString outPath = dir.filePath(QStringLiteral("out.csv"));
    const QString documentPath = dir.filePath(QStringLiteral("columns.transform"));
    QVERIFY(writeBytes(inPath, input));

    QString error;
    {
        // The scene ends with this block, before the program is started, so the second output can
        // come from the saved document alone.
        GraphScene scene;
        auto *source = new InputNode(FileType::DelimitedText, inPath, QString(), QStringLiteral("in"));
        TransformNode *item = transformItem(identifier);
        QVERIFY(item);
        auto *output = new OutputNode(FileType::DelimitedText, outPath, QString(), QStringLiteral("out"));
        place(&scene, source, 0, 0);
        place(&scene, item, 240, 0);
        place(&scene, output, 480, 0);
        scene.addItem(new Connection(source, item));
        scene.addItem(new Connection(item, output));
        // The order matters: the first run makes the input's columns known, defineParameters()
        // then builds the parameters against the upstream nodes, and only after that can setup()
        // choose columns in them.
        scene.run(RunMode::All, true);
        item->transform()->defineParameters(asUpstreamNodes(item->upstreamNodes(true)), false);
        setup(*item->transform());
        // This run uses the values just set. Its output is checked before saving, so a wrong
        // result of the transform itself fails here and is not mistaken for a loss in the
        // document.
        scene.run(RunMode::All, true);
        QCOMPARE(fileLines(fileBytes(outPath)), expected);
        QVERIFY2(writeDocument(&scene, QString(), nullptr, documentPath, false, &error), qPrintable(error));
    }
    // A program run that wrote nothing would otherwise pass on the file left by the scene.
    QVERIFY(QFile::remove(outPath));

    const TestDriverRun run = runProgram({"-cli", documentPath});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(fileLines(fileBytes(outPath)), expected);
}

// The moc output is included after this because the Q_OBJECT class is defined in this source file
// and not in a header.
MORVANE_TEST(TestColumnTransformsDocument)
#include "test_columntransforms_document.moc"
