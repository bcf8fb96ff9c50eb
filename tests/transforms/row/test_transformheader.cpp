/*
 * Tests the Header transform, which moves the top rows of a table into its column names, either
 * replacing the existing names or appending to them. Most of the behaviour is described by the
 * data rows of moveRows_data(), which moveRows() runs once on a plain table and once on the same
 * table in text blocks, expecting the same answer. The remaining tests work on a TransformHeader
 * directly and cover its parameters, cloning and wrong numbers of inputs. The prototypes
 * registered in initTestCase() are needed for the lookup by name.
 */
#include "core/datasetstorage.h"
#include "transforms/row/transformheader.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

const QString Header = QStringLiteral("Header");

using namespace TransformFixture;

} // namespace

class TestTransformHeader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void enablement_data();
    void enablement();
    void cloneCarriesEveryParameter();

    void moveRows_data();
    void moveRows();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
};

void TestTransformHeader::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformHeader::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformHeader::identityAndParameters()
{
    // Looked up among the installed prototypes, so a missing registration fails here as well.
    const Transform *header = findTransformPrototype(installedTransformPrototypes(), Header);
    QVERIFY(header);
    QCOMPARE(header->typeId(), 22);
    QCOMPARE(header->displayName(), Header);
    QCOMPARE(header->category(), int(TransformCategory::Row));
    QVERIFY(header->isAdvanced());
    QVERIFY(!header->canCompareChanges());
    QVERIFY(!header->hasDrilldown());
    QVERIFY(!header->hidesDisabledParameters());
    QVERIFY(!header->usesDates());
    QCOMPARE(header->minInputs(), 1);
    QCOMPARE(header->maxInputs(), 1);
    QCOMPARE(header->description(), QStringLiteral("Move rows to the header."));
    QVERIFY(header->keywords().contains(QStringLiteral("overwrites")));
    QVERIFY(header->keywords().contains(QStringLiteral("appends")));

    TransformHeader transform;
    transform.defineParameters({}, true);
    QStringList names;
    QStringList labels;
    QList<QVariant> values;
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        values.append(parameter->value());
        // Unlike in the Filter transform, all parameters are remembered. The name is passed along
        // so that a failure tells which one is not.
        QVERIFY2(parameter->isRemembered(), qPrintable(parameter->name()));
    }
    QCOMPARE(names, (QStringList {"Num_Rows", "Mode", "Delimiter"}));
    QCOMPARE(labels, (QStringList {"Top rows to move", "Existing header", "Delimiter"}));
    // By default one row replaces the header and nothing is put between joined texts.
    QCOMPARE(values, (QList<QVariant> {1, "Overwrite", QString()}));

    const Parameter *numRows = transform.parameter("Num_Rows");
    QCOMPARE(numRows->type(), ParameterType::Int);
    QCOMPARE(numRows->minimumInt(), 0);
    QCOMPARE(numRows->maximumInt(), 999999999);
    QCOMPARE(transform.parameter("Mode")->choices().toStringList(), (QStringList {"Overwrite", "Append"}));
    QCOMPARE(
        transform.parameter("Delimiter")->toolTip(),
        QStringLiteral("Text to separate elements of each header if moving multiple rows or appending."));

    // No delimiter is a choice; no rows to move is not.
    transform.checkRequiredParameters();
    QVERIFY(!transform.hasWarningMessages());
    // 0 lies within the allowed range, as the minimum above shows, yet counts as an option not
    // set.
    transform.parameter("Num_Rows")->setValue(0);
    transform.checkRequiredParameters();
    QCOMPARE(transform.warningMessages(), QStringList {"1 option not set ('Top rows to move')"});
}

void TestTransformHeader::enablement_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("numRows");
    QTest::addColumn<bool>("delimiterEnabled");

    // The delimiter matters only when at least two texts can meet in one name. Overwriting with a
    // single row joins nothing, while appending has the old name in front.
    QTest::newRow("overwrite with one row") << "Overwrite" << 1 << false;
    QTest::newRow("overwrite with two rows") << "Overwrite" << 2 << true;
    QTest::newRow("append with one row") << "Append" << 1 << true;
    QTest::newRow("append with no row") << "Append" << 0 << true;
}

void TestTransformHeader::enablement()
{
    QFETCH(QString, mode);
    QFETCH(int, numRows);
    QFETCH(bool, delimiterEnabled);

    TransformHeader transform;
    transform.defineParameters({}, false);
    transform.parameter("Mode")->setValue(mode);
    transform.parameter("Num_Rows")->setValue(numRows);
    const QList<QPair<QString, bool>> expected {{"Delimiter", delimiterEnabled}};
    QCOMPARE(transform.parameterEnabledStates(), expected);
}

void TestTransformHeader::cloneCarriesEveryParameter()
{
    TransformHeader header;
    header.defineParameters({}, false);
    // Each value differs from its default (1, "Overwrite" and an empty text), so a clone that
    // merely defined its parameters afresh would be noticed.
    const QList<QPair<QString, QVariant>> changed {{"Num_Rows", 3}, {"Mode", "Append"}, {"Delimiter", "/"}};
    for (const auto &value : changed)
        header.parameter(value.first)->setValue(value.second);

    const std::unique_ptr<Transform> copy(header.clone());
    QVERIFY(qobject_cast<TransformHeader *>(copy.get()));
    // A parameter added to the transform fails this count until it gets an entry in the list
    // above.
    QCOMPARE(copy->parameters().size(), changed.size());
    for (const auto &value : changed) {
        const Parameter *copied = copy->parameter(value.first);
        // The clone needs parameter objects of its own; with shared ones a change to the copy
        // would also change the original.
        QVERIFY(copied && copied != header.parameter(value.first));
        QCOMPARE(copied->value(), value.second);
    }
}

void TestTransformHeader::moveRows_data()
{
    // The values of a data row are streamed in the order of these columns and have to match their
    // types. newHeader and names differ only where a stored name is empty.
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("numRows");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("newHeader"); // as stored
    QTest::addColumn<QStringList>("names"); // as displayed
    QTest::addColumn<Rows>("newRows");
    QTest::addColumn<QString>("resultText");
    QTest::addColumn<QStringList>("warnings");

    const Rows units {{"Unit", "m", ""}, {"Length", "", "x"}, {"1", "2", "3"}};
    // Cells are joined down each column: "Unit" and "Length" become "Unit Length". The other two
    // columns have one empty cell each and get just "m" and "x", with no stray space before or
    // after.
    QTest::newRow("two rows joined, empty cells add nothing")
        << QStringList {"a", "b", "c"} << units << 2 << "Overwrite"
        << " " << QStringList {"Unit Length", "m", "x"} << QStringList {"Unit Length", "m", "x"}
        << Rows {{"1", "2", "3"}} << "Header names updated, 2 rows removed" << QStringList();
    QTest::newRow("no delimiter by default")
        << QStringList {"a", "b", "c"} << units << 2 << "Overwrite"
        << "" << QStringList {"UnitLength", "m", "x"} << QStringList {"UnitLength", "m", "x"}
        << Rows {{"1", "2", "3"}} << "Header names updated, 2 rows removed" << QStringList();
    // The second column has nothing to append, so "Qty" stays as it is and does not become "Qty_".
    QTest::newRow("append keeps the name in front")
        << QStringList {"Price", "Qty"} << Rows {{"USD", ""}, {"5", "6"}} << 1 << "Append"
        << "_" << QStringList {"Price_USD", "Qty"} << QStringList {"Price_USD", "Qty"} << Rows {{"5", "6"}}
        << "Header names updated, 1 row removed" << QStringList();
    // Columns without a header are called by their numbers, counted from 1, and appending builds
    // on those: "1" and "X" give "1-X".
    QTest::newRow("append without a header starts from the numbers")
        << QStringList() << Rows {{"X", "Y"}, {"5", "6"}} << 1 << "Append"
        << "-" << QStringList {"1-X", "2-Y"} << QStringList {"1-X", "2-Y"} << Rows {{"5", "6"}}
        << "Header names updated, 1 row removed" << QStringList();
    // The number stands in only for the name that is empty; the second column keeps its "b". The
    // single row is used up, so the result has no rows.
    QTest::newRow("append to an empty name starts from its number")
        << QStringList {"", "b"} << Rows {{"X", "Y"}} << 1 << "Append"
        << "." << QStringList {"1.X", "b.Y"} << QStringList {"1.X", "b.Y"} << Rows()
        << "Header names updated, 1 row removed" << QStringList();
    // Overwriting does not fall back to the old name "a". The stored name is empty, and the column
    // is displayed by its number, "1".
    QTest::newRow("only empty cells give an empty name")
        << QStringList {"a", "b"} << Rows {{"", "B"}, {"5", "6"}} << 1 << "Overwrite"
        << "" << QStringList {"", "B"} << QStringList {"1", "B"} << Rows {{"5", "6"}}
        << "Header names updated, 1 row removed" << QStringList();
    // The moved row repeats the existing names, so the result text mentions only the removed row
    // and not an update of the header.
    QTest::newRow("same names, rows removed")
        << QStringList {"a", "b"} << Rows {{"a", "b"}, {"5", "6"}} << 1 << "Overwrite"
        << "" << QStringList {"a", "b"} << QStringList {"a", "b"} << Rows {{"5", "6"}} << "1 row removed"
        << QStringList();
    // Asking for 5 rows of 2 takes both and is no error; the count in the result text is that of
    // the rows really removed.
    QTest::newRow("more rows asked than there are")
        << QStringList {"a"} << Rows {{"x"}, {"y"}} << 5 << "Overwrite"
        << "+" << QStringList {"x+y"} << QStringList {"x+y"} << Rows()
        << "Header names updated, 2 rows removed" << QStringList();
    // With 0 rows the table passes through unchanged, but the run warns of the unset option.
    QTest::newRow("no rows to move") << QStringList {"a", "b"} << Rows {{"x", "y"}} << 0 << "Overwrite"
                                     << "" << QStringList {"a", "b"} << QStringList {"a", "b"}
                                     << Rows {{"x", "y"}} << "No changes"
                                     << QStringList {"1 option not set ('Top rows to move')"};
    // The option is set here, so there is no warning. Without a row to take, the names stay as
    // they are, even when appending.
    QTest::newRow("input without rows")
        << QStringList {"a", "b"} << Rows() << 1 << "Append"
        << "-" << QStringList {"a", "b"} << QStringList {"a", "b"} << Rows() << "No changes" << QStringList();
}

void TestTransformHeader::moveRows()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(int, numRows);
    QFETCH(QString, mode);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, newHeader);
    QFETCH(QStringList, names);
    QFETCH(Rows, newRows);
    QFETCH(QString, resultText);
    QFETCH(QStringList, warnings);

    const Dataset source = table(header, rows);
    const TransformRun run
        = runTransform(Header, {{"Num_Rows", numRows}, {"Mode", mode}, {"Delimiter", delimiter}}, {source});
    QCOMPARE(run.dataset.headerList(), newHeader);
    QCOMPARE(run.dataset.headers(), names);
    // Holds also for the case that starts without a header, since moving rows creates one.
    QVERIFY(run.dataset.hasHeader());
    QCOMPARE(rowsOf(run.dataset), newRows);
    // Renaming leaves the identity of the columns alone, so whatever refers to a column by its id
    // still finds it.
    QCOMPARE(run.dataset.columnIds(), source.columnIds());
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.info, QStringList());
    // Rows read from a file stay in their blocks, picked alike.
    const TransformRun blocks = runTransform(
        Header, {{"Num_Rows", numRows}, {"Mode", mode}, {"Delimiter", delimiter}}, {inTextBlocks(source)});
    QCOMPARE(rowsOf(blocks.dataset), rowsOf(run.dataset));
    QCOMPARE(blocks.dataset.headerList(), run.dataset.headerList());
    QCOMPARE(blocks.resultText, run.resultText);
    // Some cases move the last row away, and a result left empty need not hold blocks.
    QVERIFY(DatasetStorage::holdsTextBlocks(blocks.dataset) || blocks.dataset.isEmpty());
}

void TestTransformHeader::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

void TestTransformHeader::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    // Takes none or both of the nodes, the two counts around the single input the transform
    // accepts.
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformHeader header;
    header.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = header.execute(upstream, &error);
    // Neither count is an error: the run gives a dataset without columns and no result text.
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(header.resultText().isEmpty());
}

MORVANE_TEST(TestTransformHeader)
#include "test_transformheader.moc"
