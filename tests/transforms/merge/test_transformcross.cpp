/*
 * Checks the Cross transform, which joins each row of one input to each row of the next, the last
 * input changing fastest. Most tests build small datasets whose columns carry an owner number, run
 * them through runTransform and compare rows, header, column identities, result text and warnings.
 * The same inputs are also run as texts, as text blocks and in ranges on threads, and must give
 * equal results. The last test drives a TransformCross directly, because it looks at the input
 * order the object keeps between calls.
 */
#include "fakenode.h"
#include "mergefixture.h"
#include "runtransform.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/merge/transformcross.h"

#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

const QString Cross = QStringLiteral("Cross");

using namespace MergeFixture;
using TransformFixture::rowsOf;

// Builds a one-column table without a header, holding the texts 0 to rowCount - 1. It keeps large
// inputs cheap to write, and the owner decides the column's identity: two tables with the same
// owner share it, which everyCombination uses on purpose.
Dataset ownedNumbers(int owner, int rowCount)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    for (int r = 0; r < rowCount; ++r)
        dataset.appendRow({QString::number(r)}, false);
    dataset.setColumnIds(ownedIds(owner, {1}));
    return dataset;
}

} // namespace

class TestTransformCross : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyCombination();
    void threeInputs();
    void awkwardCellsFromBlocksAndRows();
    void rangesOnThreadsAsOnePass_data();
    void rangesOnThreadsAsOnePass();
    void emptyInputs_data();
    void emptyInputs();
    void header_data();
    void header();
    void tooManyRows_data();
    void tooManyRows();
    void oneInputPassesThrough();
    void reorderInputsComparesWithTheLastRun();
};

void TestTransformCross::initTestCase()
{
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
    registerTestTransforms();
}

void TestTransformCross::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestTransformCross::everyCombination()
{
    // The inputs differ in both row count and column count, so swapping them or mixing up the
    // loops would show. 2 rows by 3 rows give 6, and 1 column plus 2 give 3.
    const TransformRun run = runTransform(Cross, {},
                                          {ownedTable(71, {}, {{"a1"}, {"a2"}}),
                                           ownedTable(72, {}, {{"b1", "x1"}, {"b2", "x2"}, {"b3", "x3"}})});
    QCOMPARE(rowsOf(run.dataset),
             (Rows {{"a1", "b1", "x1"},
                    {"a1", "b2", "x2"},
                    {"a1", "b3", "x3"},
                    {"a2", "b1", "x1"},
                    {"a2", "b2", "x2"},
                    {"a2", "b3", "x3"}}));
    QVERIFY(!run.dataset.hasHeader());
    // Columns keep the identities they had in their inputs, in input order, as long as none
    // repeats.
    QCOMPARE(run.dataset.columnIds(), ownedIds(71, {1}) + ownedIds(72, {1, 2}));
    QCOMPARE(run.resultText, QStringLiteral("Crossed 2 inputs"));
    QCOMPARE(run.warnings, QStringList());

    // Inputs from one source: the repeated identity is replaced by a fresh one of the item.
    const TransformRun same = runTransform(Cross, {}, {ownedNumbers(71, 2), ownedNumbers(71, 2)});
    QCOMPARE(same.dataset.columnIds(), ownedIds(71, {1}) + ownedIds(same.nodeId, {1}));
}

void TestTransformCross::threeInputs()
{
    const Rows two {{"0"}, {"1"}};
    const TransformRun run = runTransform(
        Cross, {}, {ownedTable(71, {}, two), ownedTable(72, {}, two), ownedTable(73, {}, two)});
    Rows expected;
    // Reads i as three binary digits, the first input being the highest. For i = 6 the row is 6 /
    // 4 = 1, 6 / 2 % 2 = 1 and 6 % 2 = 0, so the third input changes on each row and the first
    // only after four.
    for (int i = 0; i < 8; ++i)
        expected.append({QString::number(i / 4), QString::number(i / 2 % 2), QString::number(i % 2)});
    QCOMPARE(rowsOf(run.dataset), expected);
    QCOMPARE(run.resultText, QStringLiteral("Crossed 3 inputs"));
}

// Empty, long and astral cells cross to the same rows from rows of texts, from blocks of text and
// from rows picked from blocks in another order.
void TestTransformCross::awkwardCellsFromBlocksAndRows()
{
    // The distinct ending shows whether a cell of 1104 characters was cut short.
    const QString longCell = QString(1100, QLatin1Char('l')) + QStringLiteral(" end");
    // Both symbols lie outside the basic plane and take two UTF-16 units each, so this text of
    // three characters has a size of 5. Code that counts or splits by unit would damage it.
    const QString astral = QStringLiteral("\U0001F600 \U0001D11E");
    const Dataset top = ownedTable(71, {"a", "é"}, {{astral, ""}, {"東京", longCell}});
    const Dataset bottom = ownedTable(72, {"b"}, {{""}, {astral}, {"x"}});
    const Rows expected {{astral, "", ""},       {astral, "", astral},       {astral, "", "x"},
                         {"東京", longCell, ""}, {"東京", longCell, astral}, {"東京", longCell, "x"}};
    const TransformRun plain = runTransform(Cross, {}, {top, bottom});
    QCOMPARE(rowsOf(plain.dataset), expected);
    const TransformRun blocks = runTransform(
        Cross, {}, {TransformFixture::inTextBlocks(top), TransformFixture::inTextBlocks(bottom)});
    QCOMPARE(rowsOf(blocks.dataset), expected);
    QCOMPARE(blocks.dataset.headerList(), plain.dataset.headerList());
    QCOMPARE(blocks.dataset.columnIds(), plain.dataset.columnIds());
    const TransformRun picked = runTransform(
        Cross, {},
        {TransformFixture::reversedInTextBlocks(top), TransformFixture::reversedInTextBlocks(bottom)});
    Rows reversed = expected;
    // Reversing both inputs reverses the whole product: the outer rows run backwards and so do the
    // inner rows within each. The row with 東京 and x, last in expected, therefore comes first.
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(rowsOf(picked.dataset), reversed);
}

void TestTransformCross::rangesOnThreadsAsOnePass_data()
{
    QTest::addColumn<bool>("inBlocks");
    QTest::addColumn<int>("otherRows");
    QTest::addColumn<int>("rangeRows");
    QTest::addColumn<int>("threads");
    // Each of the 23 first-input rows becomes a range of its own, far more ranges than threads, so
    // the order in which they finish need not be the row order.
    QTest::newRow("rows of texts, ranges of 1 on 3 threads") << false << 3 << 1 << 3;
    // 23 rows split into ranges of 7, 7, 7 and 2, which covers a short last range.
    QTest::newRow("blocks, ranges of 7 on 2 threads") << true << 2 << 7 << 2;
    // With no rows on the other side each range yields nothing, yet header and identities must
    // still match.
    QTest::newRow("an empty input") << true << 0 << 5 << 4;
}

// The combinations of ranges of the first input's rows, written on threads, join the result in
// row order, as one pass writes them.
void TestTransformCross::rangesOnThreadsAsOnePass()
{
    QFETCH(bool, inBlocks);
    QFETCH(int, otherRows);
    QFETCH(int, rangeRows);
    QFETCH(int, threads);
    const Dataset first = TransformFixture::awkwardTable(23);
    TransformFixture::Rows rows;
    for (int r = 0; r < otherRows; ++r)
        rows.append({QStringLiteral("\U0001D11E%1").arg(r), QString()});
    const Dataset second = ownedTable(72, {"b", "c"}, rows);
    const QList<Dataset> inputs {inBlocks ? TransformFixture::inTextBlocks(first) : first,
                                 inBlocks ? TransformFixture::reversedInTextBlocks(second) : second};
    RunContext::ParallelRowPasses never;
    // No input reaches this minimum, so the reference run is done in one pass.
    never.minimumRows = std::numeric_limits<int>::max();
    TransformRun onePass;
    {
        // The inner block ends this scope object before the next one is made, so the two settings
        // never overlap. onePass is declared outside it to outlive the block.
        const RowPassesScope passes(never);
        onePass = runTransform(Cross, {}, inputs);
    }
    // A minimum of 0 lets even this 23-row table be split into ranges.
    const RowPassesScope passes({0, rangeRows, threads});
    const TransformRun inRanges = runTransform(Cross, {}, inputs);
    QCOMPARE(rowsOf(inRanges.dataset), rowsOf(onePass.dataset));
    QCOMPARE(inRanges.dataset.headerList(), onePass.dataset.headerList());
    QCOMPARE(inRanges.dataset.columnIds(), onePass.dataset.columnIds());
    QCOMPARE(inRanges.resultText, onePass.resultText);
    // The comparisons above would also hold for two equally short results, so the size is checked
    // on its own: 69, 46 and 0 rows for the three cases.
    QCOMPARE(onePass.dataset.rowCount(), 23 * otherRows);
}

void TestTransformCross::emptyInputs_data()
{
    QTest::addColumn<bool>("withColumns");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QStringList>("header");

    // 1 row by 0 rows gives no rows, but the 1 + 2 columns and their names stay.
    QTest::newRow("one input without rows") << true << 3 << QStringList {"a", "b", "c"};
    QTest::newRow("no columns at all") << false << 0 << QStringList();
}

void TestTransformCross::emptyInputs()
{
    QFETCH(bool, withColumns);
    QFETCH(int, columnCount);
    QFETCH(QStringList, header);

    // Both branches spell out QList<Dataset> because a bare braced list cannot be an operand of
    // the conditional operator.
    const QList<Dataset> inputs = withColumns
        ? QList<Dataset> {ownedTable(71, {"a"}, {{"1"}}), ownedTable(72, {"b", "c"}, {})}
        : QList<Dataset> {Dataset(), Dataset()};
    const TransformRun run = runTransform(Cross, {}, inputs);
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.columnCount(), columnCount);
    QCOMPARE(run.dataset.headerList(), header);
    QCOMPARE(run.resultText, QStringLiteral("Crossed 2 inputs"));
}

void TestTransformCross::header_data()
{
    QTest::addColumn<QStringList>("firstHeader");
    QTest::addColumn<QStringList>("secondHeader");
    QTest::addColumn<QStringList>("header");

    // Once one input has a header the result has one too, and the columns of the input without
    // names are called by number.
    QTest::newRow("only the second has one")
        << QStringList() << QStringList {"x", "y"} << QStringList {"1", "2", "x", "y"};
    // A blank name inside an existing header is filled the same way: the second column becomes 2.
    QTest::newRow("both") << QStringList {"a", ""} << QStringList {"x", "y"}
                          << QStringList {"a", "2", "x", "y"};
    QTest::newRow("neither") << QStringList() << QStringList() << QStringList();
}

void TestTransformCross::header()
{
    QFETCH(QStringList, firstHeader);
    QFETCH(QStringList, secondHeader);
    QFETCH(QStringList, header);

    const TransformRun run = runTransform(
        Cross, {}, {ownedTable(71, firstHeader, {{"1", "2"}}), ownedTable(72, secondHeader, {{"3", "4"}})});
    QCOMPARE(run.dataset.headerList(), header);
    // When neither input has a header none is made up, so numbers do not appear as names there.
    QCOMPARE(run.dataset.hasHeader(), !header.isEmpty());
}

void TestTransformCross::tooManyRows_data()
{
    QTest::addColumn<QList<int>>("rowCounts");

    // The product is 2,500,000,000, above the 2,147,483,647 that a signed 32-bit count can hold.
    QTest::newRow("two of 50,000") << QList<int> {50000, 50000};
    // Multiplied in 32 bits the product would wrap to 65,536.
    QTest::newRow("product wrapping 32 bits") << QList<int> {65536, 65537};
    // Multiplied in 64 bits the product of these would wrap too.
    QTest::newRow("five of 100,000") << QList<int> {100000, 100000, 100000, 100000, 100000};
}

void TestTransformCross::tooManyRows()
{
    QFETCH(QList<int>, rowCounts);

    QList<Dataset> inputs;
    // A different owner for each input keeps the identities apart, so the row count is the only
    // thing out of the ordinary.
    for (int i = 0; i < rowCounts.size(); ++i)
        inputs.append(ownedNumbers(71 + i, rowCounts.at(i)));
    const TransformRun run = runTransform(Cross, {}, inputs);
    // The result is dropped whole, columns included, rather than cut at some limit.
    QCOMPARE(run.dataset.rowCount(), 0);
    QCOMPARE(run.dataset.columnCount(), 0);
    QCOMPARE(run.resultText, QStringLiteral("Too many rows"));
    QCOMPARE(run.warnings, QStringList {"Too many rows"});
}

void TestTransformCross::oneInputPassesThrough()
{
    const Dataset input = ownedTable(71, {"a"}, {{"1"}});
    const TransformRun run = runTransform(Cross, {}, {input});
    // Compares the entire dataset, so a single input must come back unchanged and not merely with
    // the same rows.
    QCOMPARE(run.dataset, input);
    QCOMPARE(run.resultText, QStringLiteral("No changes"));
    QCOMPARE(run.warnings, QStringList {"At least 2 upstream connections expected"});
}

void TestTransformCross::reorderInputsComparesWithTheLastRun()
{
    // The third argument is the number that inputOrder() later reports for the node.
    FakeNode first({"a"}, 1, 11);
    FakeNode second({"b"}, 1, 12);
    TransformCross cross;
    QVERIFY(!cross.reorderInputs({&first}));
    // Nothing has run yet.
    QVERIFY(cross.reorderInputs({&first, &second}));
    // Asking about an order does not record it; that is left to execute().
    QVERIFY(cross.inputOrder().isEmpty());

    bool error = false;
    const Dataset result = cross.execute({&first, &second}, &error);
    QCOMPARE(result.headerList(), (QStringList {"a", "b"}));
    // execute() has stored the node numbers in the order given, and the next calls compare against
    // them.
    QCOMPARE(cross.inputOrder(), (QList<int> {11, 12}));
    QVERIFY(!cross.reorderInputs({&first, &second}));
    QVERIFY(cross.reorderInputs({&second, &first}));
    // The swapped order was reported as different, but the stored one still describes the last
    // run.
    QCOMPARE(cross.inputOrder(), (QList<int> {11, 12}));

    const std::unique_ptr<Transform> copy(cross.clone());
    // A clone starts without a stored order, as if it had never run. The unique_ptr owns it and
    // frees it at the end of the test.
    QVERIFY(qobject_cast<TransformCross *>(copy.get())->inputOrder().isEmpty());
}

MORVANE_TEST(TestTransformCross)
#include "test_transformcross.moc"
