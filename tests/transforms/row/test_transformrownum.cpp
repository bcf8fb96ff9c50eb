/*
 * Exercises a transform that appends a column of row numbers, worked out from a start, an
 * increment and how many rows share a number. Tables come from cellTable, go through runTransform
 * by type name, and are compared with the expected numbers, header and column identities.
 * Parameters, cloning, the number of inputs and progress are checked on a transform object made in
 * the test. The prototypes have to be registered in initTestCase before a test looks one up.
 */
#include "transforms/row/transformrownum.h"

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

const QString RowNum = QStringLiteral("Row_Num");

using TransformFixture::fixtureColumn;

// rowCount rows of columnCount cells; an empty header gives a table without one.
Dataset cellTable(const QStringList &header, int columnCount, int rowCount)
{
    Dataset dataset;
    dataset.setColumnCount(columnCount);
    if (!header.isEmpty())
        dataset.setHeader(header);
    for (int r = 0; r < rowCount; ++r) {
        // Each cell names its place counted from 0, such as r1c0, so a moved or swapped cell shows
        // up in a comparison.
        QStringList row;
        for (int c = 0; c < columnCount; ++c)
            row.append(QStringLiteral("r%1c%2").arg(r).arg(c));
        dataset.appendRow(row, false);
    }
    // The columns get the fixed identities of the fixture, so newColumn can tell which columns of
    // a result came from the input.
    QList<ColumnId> ids;
    for (int c = 0; c < columnCount; ++c)
        ids.append(fixtureColumn(c));
    dataset.setColumnIds(ids);
    return dataset;
}

} // namespace

// Qt Test calls these slots in order and pairs each _data slot with the one of the same name. The
// data slot only fills the table; the other fetches the columns by the names given there.
class TestTransformRowNum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void identityAndParameters();
    void cloneCarriesEveryParameter();

    void numbers_data();
    void numbers();
    void newColumn_data();
    void newColumn();
    void numbersBeyondThirtyTwoBits_data();
    void numbersBeyondThirtyTwoBits();
    void onlyOneInputRuns_data();
    void onlyOneInputRuns();
    void progressEveryThousandRows();
};

void TestTransformRowNum::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformRowNum::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformRowNum::identityAndParameters()
{
    const Transform *rowNum = findTransformPrototype(installedTransformPrototypes(), RowNum);
    QVERIFY(rowNum);
    QCOMPARE(rowNum->typeId(), 50);
    QCOMPARE(rowNum->displayName(), QStringLiteral("Row Num"));
    QCOMPARE(rowNum->category(), int(TransformCategory::Row));
    QVERIFY(!rowNum->isAdvanced());
    QVERIFY(!rowNum->canCompareChanges());
    QVERIFY(!rowNum->hasDrilldown());
    QVERIFY(!rowNum->hidesDisabledParameters());
    QVERIFY(!rowNum->usesDates());
    QCOMPARE(rowNum->minInputs(), 1);
    QCOMPARE(rowNum->maxInputs(), 1);
    QCOMPARE(rowNum->description(), QStringLiteral("Add a new column with the row number."));
    QVERIFY(rowNum->keywords().contains(QStringLiteral("numbering")));

    TransformRowNum transform;
    // No input is needed, as none of the four parameters refers to a column.
    transform.defineParameters({}, true);
    QStringList names;
    QStringList labels;
    QList<QVariant> values;
    QList<QPair<int, int>> limits;
    QStringList remembered;
    for (const Parameter *parameter : transform.parameters()) {
        names.append(parameter->name());
        labels.append(parameter->label());
        values.append(parameter->value());
        // Only whole number parameters have limits to collect, so the name is skipped and the
        // three pairs stand for start, increment and every, in that order. The lowest value of 1
        // for the last keeps it usable as a divisor.
        if (parameter->type() == ParameterType::Int)
            limits.append({parameter->minimumInt(), parameter->maximumInt()});
        if (parameter->isRemembered())
            remembered.append(parameter->name());
    }
    QCOMPARE(names, (QStringList {"New_Name", "Start_At", "Increment", "Every"}));
    QCOMPARE(labels, (QStringList {"New column name", "Start at", "Increment", "Every"}));
    QCOMPARE(values, (QList<QVariant> {"Row Num", 1, 1, 1}));
    const QList<QPair<int, int>> expectedLimits {{-999999999, 999999999}, {-999999, 999999}, {1, 999999999}};
    QCOMPARE(limits, expectedLimits);
    // The new column's name is the one value not remembered.
    QCOMPARE(remembered, (QStringList {"Start_At", "Increment", "Every"}));
    QCOMPARE(transform.parameter("Every")->toolTip(),
             QStringLiteral("How often to increment (e.g. set to 5 to increment once every 5 rows."));
    // No parameter depends on the choice made in another, so there are no states to report.
    QVERIFY(transform.parameterEnabledStates().isEmpty());
}

void TestTransformRowNum::cloneCarriesEveryParameter()
{
    TransformRowNum rowNum;
    rowNum.defineParameters({}, false);
    const QList<QPair<QString, QVariant>> changed {
        {"New_Name", "Id"}, {"Start_At", -4}, {"Increment", 7}, {"Every", 3}};
    for (const auto &value : changed)
        rowNum.parameter(value.first)->setValue(value.second);

    const std::unique_ptr<Transform> copy(rowNum.clone());
    QVERIFY(qobject_cast<TransformRowNum *>(copy.get()));
    // The count fails when a parameter is added to the transform but not to the list above, which
    // would otherwise leave it untested.
    QCOMPARE(copy->parameters().size(), changed.size());
    for (const auto &value : changed) {
        const Parameter *copied = copy->parameter(value.first);
        QVERIFY(copied && copied != rowNum.parameter(value.first));
        QCOMPARE(copied->value(), value.second);
    }
}

// Counting rows r from 0, the number is start + increment * (r / every), with the division rounded
// down. In "every third row" the seventh row has r = 6, so it gets 1 + 1 * 2 = 3. The last row of
// the countdown gets 10 - 2 * 7 = -4.
void TestTransformRowNum::numbers_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("every");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("defaults") << 3 << 1 << 1 << 1 << QStringList {"1", "2", "3"} << "3 rows numbered";
    QTest::newRow("counting down past zero")
        << 8 << 10 << -2 << 1 << QStringList {"10", "8", "6", "4", "2", "0", "-2", "-4"} << "8 rows numbered";
    QTest::newRow("every third row") << 7 << 1 << 1 << 3 << QStringList {"1", "1", "1", "2", "2", "2", "3"}
                                     << "7 rows numbered";
    QTest::newRow("no increment") << 3 << 5 << 0 << 1 << QStringList {"5", "5", "5"} << "3 rows numbered";
    QTest::newRow("one row") << 1 << 1 << 1 << 1 << QStringList {"1"} << "1 row numbered";
    QTest::newRow("no rows") << 0 << 1 << 1 << 1 << QStringList() << "0 rows numbered";
    // Values stored outside the limits are read as the editor shows them.
    QTest::newRow("every 0 counts as 1")
        << 3 << 1 << 1 << 0 << QStringList {"1", "2", "3"} << "3 rows numbered";
    // The start is cut to 999999999 and the increment to -999999, so the second number is
    // 999999999 - 999999 = 999000000.
    QTest::newRow("limits clamp the stored values")
        << 2 << 2000000000 << -5000000 << 1 << QStringList {"999999999", "999000000"} << "2 rows numbered";
    QTest::newRow("plain digits without group separators")
        << 2 << 1000 << 1000 << 1 << QStringList {"1000", "2000"} << "2 rows numbered";
}

void TestTransformRowNum::numbers()
{
    QFETCH(int, rowCount);
    QFETCH(int, startAt);
    QFETCH(int, increment);
    QFETCH(int, every);
    QFETCH(QStringList, numbers);
    QFETCH(QString, resultText);

    const Dataset input = cellTable({"a", "b"}, 2, rowCount);
    const TransformRun run
        = runTransform(RowNum, {{"Start_At", startAt}, {"Increment", increment}, {"Every", every}}, {input});

    // The expected table is the input plus one column, so the comparison also shows that the
    // input's cells are left alone. appendColumn has to come first, because lastColumn must then
    // mean the new column. With no rows the column is still added.
    Dataset expected = input;
    expected.appendColumn();
    expected.setColumnName(expected.lastColumn(), QStringLiteral("Row Num"));
    expected.setColumnValues(expected.lastColumn(), numbers);
    QCOMPARE(run.dataset, expected);
    QCOMPARE(run.resultText, resultText);
    QCOMPARE(run.warnings, QStringList());
    QCOMPARE(run.info, QStringList());
}

void TestTransformRowNum::newColumn_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QStringList>("newHeader");

    QTest::newRow("named after the header")
        << QStringList {"a", "b"} << "Line" << QStringList {"a", "b", "Line"};
    // A table without a header gets one as soon as the new column is named; the columns already
    // there are then called by their position, counted from 1.
    QTest::newRow("a name gives a header with column numbers")
        << QStringList() << "Line" << QStringList {"1", "2", "Line"};
    // An empty name is kept as an empty entry and not replaced by the default "Row Num" or by a
    // position.
    QTest::newRow("empty name leaves the entry empty")
        << QStringList {"a", "b"} << "" << QStringList {"a", "b", ""};
}

void TestTransformRowNum::newColumn()
{
    QFETCH(QStringList, header);
    QFETCH(QString, newName);
    QFETCH(QStringList, newHeader);

    const Dataset input = cellTable(header, 2, 2);
    const TransformRun run = runTransform(RowNum, {{"New_Name", newName}}, {input});
    QVERIFY(run.dataset.hasHeader());
    QCOMPARE(run.dataset.headerList(), newHeader);
    // The input's columns keep their identities; the item gives the new one its own.
    QCOMPARE(run.dataset.columnIds(),
             (QList<ColumnId> {fixtureColumn(0), fixtureColumn(1), ColumnId(run.nodeId, 1)}));
}

// Start and increment are at their limits, so neither is cut. The last of 3000 rows gets 999999999
// + 2999 * 999999 = 3998997000, past the 2147483647 a signed 32-bit number can hold; a sum kept in
// an int would overflow after about 1150 rows. The second case does the same below zero.
void TestTransformRowNum::numbersBeyondThirtyTwoBits_data()
{
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("increment");
    QTest::addColumn<QString>("last");

    QTest::newRow("upwards") << 999999999 << 999999 << "3998997000";
    QTest::newRow("downwards") << -999999999 << -999999 << "-3998997000";
}

void TestTransformRowNum::numbersBeyondThirtyTwoBits()
{
    QFETCH(int, startAt);
    QFETCH(int, increment);
    QFETCH(QString, last);

    const TransformRun run = runTransform(RowNum, {{"Start_At", startAt}, {"Increment", increment}},
                                          {cellTable({"a"}, 1, 3000)});
    QCOMPARE(run.dataset.rowCount(), 3000);
    // Row 2999 is the last one counted from 0, and column 1 is the added one beside the single
    // input column. The cell holds plain digits, while the result text groups them, as in 3,000.
    QCOMPARE(run.dataset.cell(RowIndex(2999), ColumnIndex(1)), last);
    QCOMPARE(run.resultText, QStringLiteral("3,000 rows numbered"));
}

void TestTransformRowNum::onlyOneInputRuns_data()
{
    QTest::addColumn<int>("inputCount");
    QTest::newRow("no input") << 0;
    QTest::newRow("two inputs") << 2;
}

// With none or two inputs execute gives back a table without columns and leaves both the error
// flag and the result text unset.
void TestTransformRowNum::onlyOneInputRuns()
{
    QFETCH(int, inputCount);
    FakeNode first(QStringList {"a"}, 2);
    FakeNode second(QStringList {"a"}, 2);
    const QList<UpstreamNode *> upstream = QList<UpstreamNode *> {&first, &second}.mid(0, inputCount);
    TransformRowNum rowNum;
    rowNum.defineParameters(upstream, false);
    bool error = false;
    const Dataset result = rowNum.execute(upstream, &error);
    QVERIFY(!result.hasColumns());
    QVERIFY(!error);
    QVERIFY(rowNum.resultText().isEmpty());
}

void TestTransformRowNum::progressEveryThousandRows()
{
    FakeNode input(QStringList {"a"}, 2500);
    TransformRowNum rowNum;
    rowNum.defineParameters({&input}, false);
    QList<double> reported;
    rowNum.setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    rowNum.execute({&input}, &error);
    // Reports come at rows 0, 1000 and 2000 of 2500, which gives 0 / 2500, 1000 / 2500 = 0.4 and
    // 2000 / 2500 = 0.8. There is no closing report of 1.0.
    QCOMPARE(reported, (QList<double> {0.0, 0.4, 0.8}));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
MORVANE_TEST(TestTransformRowNum)
#include "test_transformrownum.moc"
