/*
 * Runs transform items in small graphs and checks what becomes of their data, status, messages,
 * options and painted marks. Transforms made for the purpose record or reshape what they are
 * given, and fake inputs supply data of a chosen size. Most tests build a Graph, connect its
 * items, call process() and read the items afterwards. The first argument of process() passes the
 * run on to the items below, the second lets upstream data go once it is used. The stop flag, the
 * status reader and the settings outlive a single test, so cleanup() resets those that would
 * disturb the next one.
 */
#include "fakenode.h"
#include "fakeprompts.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "platform/processmemory.h"
#include "runtransform.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/row/transformdedupe.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// Stands for a transform without an upper limit on its inputs.
constexpr int anyNumber = std::numeric_limits<int>::max();

// Passes its first input on with new columns before and after the input's and, when keepRows is
// set, only that many rows. Records the names of the inputs of every run.
class ShapeTransform : public Transform
{
public:
    int columnsBefore = 0;
    int columnsAfter = 0;
    // -1 leaves the rows alone; 0 is a real value and would remove them all.
    int keepRows = -1;
    // Returned by minInputs() and maxInputs(), so a test can try different input counts without a
    // class for each.
    int minimum = 1;
    int maximum = 1;
    // Gets one entry per call of execute(), so its size tells how often the transform ran, and an
    // empty entry stands for a run without inputs. Tests read it through the pointer they keep
    // after handing the transform to an item.
    QList<QStringList> runs;

    Transform *clone() const override
    {
        // Takes over the settings but not the recorded runs, so a clone starts with none. A
        // setting added to this class has to be copied here as well.
        auto *copy = new ShapeTransform;
        copy->columnsBefore = columnsBefore;
        copy->columnsAfter = columnsAfter;
        copy->keepRows = keepRows;
        copy->minimum = minimum;
        copy->maximum = maximum;
        return cloneParametersInto(copy);
    }
    QString displayName() const override { return QStringLiteral("Shape"); }
    QString identifier() const override { return QStringLiteral("Shape"); }
    QString description() const override { return QStringLiteral("Reshapes its first input."); }
    int minInputs() const override { return minimum; }
    int maxInputs() const override { return maximum; }
    bool usesDates() const override { return false; }

    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override
    {
        // Recorded before the check for inputs, so that a run without inputs counts too;
        // missingInputsWarn() relies on that.
        QStringList names;
        for (UpstreamNode *node : upstream)
            names.append(node->nodeObject()->objectName());
        runs.append(names);
        if (upstream.isEmpty()) {
            *error = true;
            return Dataset();
        }
        // Reshapes a copy of the first input's data; further inputs are recorded by name and
        // otherwise ignored.
        Dataset result = upstream.first()->dataset();
        for (int i = 0; i < columnsBefore; ++i)
            result.prependColumn();
        for (int i = 0; i < columnsAfter; ++i)
            result.appendColumn();
        // The minimum keeps this from adding rows: a setting of 5 on an input of 3 rows leaves 3.
        if (keepRows >= 0)
            result.setRowCount(std::min(keepRows, result.rowCount()));
        // Leaves a mark that resultKeepsOnlyWhatTheTransformOffers() looks for afterwards. The
        // mark belongs to row 0, so there has to be one.
        if (result.hasRows())
            result.mutableMarks().addDrilldownRow(RowIndex(0), ColumnIndex(-1), RowIndex(0));
        m_resultText = QStringLiteral("Shaped");
        return result;
    }
};

// Picks one column of its input: a column option bound to the input, the way a transform of the
// program defines its parameters.
class PickColumnTransform : public Transform
{
public:
    Transform *clone() const override { return cloneParametersInto(new PickColumnTransform); }
    QString displayName() const override { return QStringLiteral("Pick Column"); }
    QString identifier() const override { return QStringLiteral("Pick_Column"); }
    QString description() const override { return QStringLiteral("Keeps one column."); }
    int minInputs() const override { return 1; }
    int maxInputs() const override { return 1; }
    bool usesDates() const override { return false; }

    void defineParameters(const QList<UpstreamNode *> &upstream, bool remember) override
    {
        // The base class goes first, then the two options of this class are added. value(0) gives
        // a null pointer when nothing is connected, and the column option is then created without
        // an input to count in.
        Transform::defineParameters(upstream, remember);
        auto *column = new Parameter(ParameterType::SingleColumn, QStringLiteral("Column"),
                                     QStringLiteral("Column"), upstream.value(0));
        addParameter(column);
        // Its text becomes the result text of the run, which shows that a plain option reaches
        // execute() as well.
        addParameter(new Parameter(ParameterType::Text, QStringLiteral("Result"), QStringLiteral("Result")));
    }

    Dataset execute(const QList<UpstreamNode *> &upstream, bool *error) override
    {
        const Parameter *column = parameter(QStringLiteral("Column"));
        // The option counts columns from 1 and ColumnIndex from 0, hence the number - 1 further
        // down. With columns a, b, c the option "2" gives number 2, index 1 and so column b. Less
        // than 1 is treated as no column chosen.
        const int number = column->columnIndexValue();
        // Has to come before first(), which must not be called on an empty list.
        if (upstream.isEmpty() || number < 1) {
            *error = true;
            m_warningMessages.append(QStringLiteral("No column"));
            return Dataset();
        }
        const Dataset &input = upstream.first()->dataset();
        Dataset result;
        result.setColumnCount(1);
        result.setHeader({input.columnName(ColumnIndex(number - 1))});
        // Carries the id over from the input, so that the result column is still known as the
        // input's and not as one created by this item.
        result.setColumnId(ColumnIndex(0), input.columnId(ColumnIndex(number - 1)));
        for (int r = 0; r < input.rowCount(); ++r)
            result.appendRow({input.cell(RowIndex(r), ColumnIndex(number - 1))}, true);
        m_resultText = parameter(QStringLiteral("Result"))->stringValue();
        m_infoMessages.append(QStringLiteral("Picked %1").arg(number));
        return result;
    }
};

// Hides its disabled options from the summary when asked to.
class HidingPassThrough : public PassThroughTransform
{
public:
    explicit HidingPassThrough(bool hides)
        : m_hides(hides)
    { }
    bool hidesDisabledParameters() const override { return m_hides; }

private:
    bool m_hides;
};

// A transform item on a fill colour of the test's choice.
class FilledTransformNode : public TransformNode
{
public:
    FilledTransformNode(Transform *transform, const QColor &fill)
        : TransformNode(transform)
        , m_fill(fill)
    { }
    // Gives the same colour whatever the argument, so that the expected shade of a chevron can be
    // fixed in advance.
    QColor fillColor(bool) const override { return m_fill; }

private:
    QColor m_fill;
};

// Items in a scene that owns them all; inputs are up-to-date fake inputs.
struct Graph
{
    GraphScene scene;

    // Columns are named after the item: input("I", 0) holds I1 and I2 with three rows. All inputs
    // stand at x 0, which leaves y alone to order them.
    FakeNode *input(const QString &name, double y, int columns = 2, int rows = 3)
    {
        QStringList names;
        for (int c = 1; c <= columns; ++c)
            names.append(name + QString::number(c));
        auto *node = new FakeNode(names, rows);
        node->setObjectName(name);
        node->setItemType(InputNodeType);
        node->setPos(0, y);
        scene.addItem(node);
        return node;
    }

    // Returns the type it was given, so a caller can go on using what a subclass adds. The object
    // name set here is what ShapeTransform records and what the order of runs is read from.
    template<typename T>
    T *add(T *node, const QString &name, double x, double y)
    {
        node->setObjectName(name);
        node->setPos(x, y);
        scene.addItem(node);
        return node;
    }

    TransformNode *transform(Transform *transform, const QString &name, double x, double y)
    {
        return add(new TransformNode(transform), name, x, y);
    }

    // The order of these calls is the order of connection, which some tests set against the order
    // by position. The returned pointer lets a test remove the connection again.
    Connection *connect(Node *from, Node *to)
    {
        auto *connection = new Connection(from, to);
        scene.addItem(connection);
        return connection;
    }
};

PassThroughTransform *passThrough(int minimum, int maximum)
{
    auto *transform = new PassThroughTransform;
    transform->setInputCounts(minimum, maximum);
    return transform;
}

// Paints the item directly, not through its scene, so its own origin falls on the image's top left
// corner. The badges end near x 175.2 (160.848 + 14.4) and y 62.3 (47.88 + 14.4), which 200 by 100
// pixels can hold.
QImage renderedNode(TransformNode &node)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    node.paint(&painter, &option, nullptr);
    return image;
}

// Whether every changed pixel lies in one of the rectangles and every rectangle's middle, where
// a chevron is drawn, holds a changed pixel.
bool changesOnlyIn(const QImage &before, const QImage &after, const QList<QRectF> &rects)
{
    // Holds one flag per rectangle. Without rectangles the first changed pixel fails the check and
    // two equal images pass, which is how the absence of chevrons is tested. Both images need the
    // same size, as the loops take theirs from the first.
    QVector<bool> touched(rects.size(), false);
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y))
                continue;
            const QRectF pixel(x, y, 1, 1);
            bool inside = false;
            for (int i = 0; i < rects.size(); ++i) {
                const QRectF &rect = rects.at(i);
                // Allows one more pixel on each side, since antialiased edges can spill over the
                // border.
                if (rect.adjusted(-1, -1, 1, 1).contains(pixel)) {
                    inside = true;
                    // Cuts a fifth from each side: a badge 14.4 wide loses 2.88 left and right,
                    // which leaves a middle of 8.64. A change near the border alone therefore does
                    // not pass for a chevron.
                    const double insetX = 0.2 * rect.width();
                    const double insetY = 0.2 * rect.height();
                    if (rect.adjusted(insetX, insetY, -insetX, -insetY).intersects(pixel))
                        touched[i] = true;
                }
            }
            if (!inside)
                return false;
        }
    }
    return !touched.contains(false);
}

} // namespace

class TestTransformNode : public QObject
{
    Q_OBJECT

private slots:
    // runTransformReportsFailure() asks for its transforms by identifier, so they are registered
    // before the first test and taken away after the last.
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }
    void cleanup();

    void missingInputsWarn_data();
    void missingInputsWarn();
    void createdColumnsGetTheItemsIds();
    void inputsArriveInPositionOrder();
    void runReachesEveryStaleItemDepthFirst();
    void releaseUpstreamKeepsDataUntilTheLastConsumerRan();
    void waitsWhileAnInputIsNotUpToDate();
    void upToDateItemPassesTheRequestOn();
    void stopFlagLeavesTheItemAlone();
    void stopDuringARunEndsItAtTheNextProgressReport();
    void resultKeepsOnlyWhatTheTransformOffers();
    void messagesJoinTheItemsAndTheTransforms();
    void totalRowsProcessedGrowsAndIsStoredByRuns();
    void memoryCheckRunsOnlyDuringExecute();
    void disconnectingUnbindsButKeepsValues();
    void pendingValueWaitsForItsUpstreamItem();
    void optionItemsLeaveOutLabelsAndHiddenOptions_data();
    void optionItemsLeaveOutLabelsAndHiddenOptions();
    void cloneKeepsSettingsButNoData();
    void changeIndicatorDrawsEachKind_data();
    void changeIndicatorDrawsEachKind();
    void badgeRects_data();
    void badgeRects();
    void paintShowsChangeChevrons_data();
    void paintShowsChangeChevrons();
    void runTransformResolvesColumnOptions();
    void runTransformReportsFailure();
};

// Qt Test calls this after each test and each data row, even when a failed check returned early. A
// reset at the end of a test body would be skipped in that case and the stop flag could hold up
// the tests that follow.
void TestTransformNode::cleanup()
{
    setStopRequested(false);
    Platform::setProcessStatusReader(nullptr);
    appSettings()->setShowChanges(false);
}

void TestTransformNode::missingInputsWarn_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("one input, none connected")
        << 1 << 1 << 0 << QStringList {"1 upstream connection expected"};
    QTest::newRow("two inputs, none connected")
        << 2 << 2 << 0 << QStringList {"2 upstream connections expected"};
    // The text names the full number expected, not how many are still to be connected.
    QTest::newRow("two inputs, one connected")
        << 2 << 2 << 1 << QStringList {"2 upstream connections expected"};
    QTest::newRow("one or more, none connected")
        << 1 << anyNumber << 0 << QStringList {"At least 1 upstream connections expected"};
    // Once minimum and maximum differ, the text gives the minimum alone, so a limit of three reads
    // the same as no limit.
    QTest::newRow("one to three, none connected")
        << 1 << 3 << 0 << QStringList {"At least 1 upstream connections expected"};
    QTest::newRow("one input, connected") << 1 << 1 << 1 << QStringList();
}

void TestTransformNode::missingInputsWarn()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, inputs);
    QFETCH(QStringList, warnings);

    Graph graph;
    auto *shape = new ShapeTransform;
    shape->minimum = minimum;
    shape->maximum = maximum;
    TransformNode *node = graph.transform(shape, "T", 300, 0);
    for (int i = 0; i < inputs; ++i)
        graph.connect(graph.input(QString("I%1").arg(i), 200 * i), node);

    // With both arguments false this item runs alone and the inputs keep their data.
    node->process(false, false);
    // The transform runs even without its inputs.
    QCOMPARE(shape->runs.size(), 1);
    QVERIFY(node->isProcessed());
    QCOMPARE(node->warnings(), warnings);
}

void TestTransformNode::createdColumnsGetTheItemsIds()
{
    Graph graph;
    FakeNode *input = graph.input("I", 0, 2, 2);
    auto *shape = new ShapeTransform;
    shape->columnsBefore = 1;
    shape->columnsAfter = 2;
    TransformNode *node = graph.add(new TransformNode(500, QString(), shape), "T", 300, 0);
    graph.connect(input, node);

    node->process(false, false);
    // Created columns carry the item's id, 500, and are numbered from left to right across the
    // whole result: 1 in front, then 2 and 3 at the end. The two columns between them keep the ids
    // they came with and use up no number.
    const QList<ColumnId> expected {ColumnId(500, 1), ColumnId(input->id(), 1), ColumnId(input->id(), 2),
                                    ColumnId(500, 2), ColumnId(500, 3)};
    QCOMPARE(node->constDataset().columnIds(), expected);
}

void TestTransformNode::inputsArriveInPositionOrder()
{
    Graph graph;
    FakeNode *lower = graph.input("lower", 300);
    FakeNode *upper = graph.input("upper", 100);
    auto *shape = new ShapeTransform;
    shape->minimum = shape->maximum = 2;
    TransformNode *node = graph.transform(shape, "T", 300, 200);
    // The lower input is connected first on purpose: the recorded run has to follow y, 100 before
    // 300, and not the order of connection.
    graph.connect(lower, node);
    graph.connect(upper, node);

    node->process(false, false);
    QCOMPARE(shape->runs, QList<QStringList>({{"upper", "lower"}}));
}

void TestTransformNode::runReachesEveryStaleItemDepthFirst()
{
    // A feeds B (upper) and C (lower); both feed the two-input D; E hangs below B.
    Graph graph;
    FakeNode *a = graph.input("A", 0);
    a->setStatus(NodeStatus::NeedsUpdating);
    TransformNode *b = graph.transform(passThrough(1, 1), "B", 300, 0);
    TransformNode *c = graph.transform(passThrough(1, 1), "C", 300, 200);
    TransformNode *d = graph.transform(passThrough(2, 2), "D", 600, 100);
    TransformNode *e = graph.transform(passThrough(1, 1), "E", 600, -100);
    // A is connected to C before B, yet B has to start first because it stands higher. Below B the
    // same rule puts E at y -100 ahead of D at y 100.
    graph.connect(a, c);
    graph.connect(a, b);
    graph.connect(b, d);
    graph.connect(c, d);
    graph.connect(b, e);

    // Notes each start by name, so the list shows the order and also that no item ran twice.
    QStringList started;
    for (Node *node : QList<Node *> {a, b, c, d, e})
        QObject::connect(node, &Node::processingStart,
                         [&started](Node *n) { started.append(n->objectName()); });

    a->process(true, false);
    // D waits after B, as C is still stale, and runs once C has.
    QCOMPARE(started, QStringList({"A", "B", "E", "C", "D"}));
    for (Node *node : QList<Node *> {a, b, c, d, e})
        QCOMPARE(node->status(), NodeStatus::UpToDate);
}

void TestTransformNode::releaseUpstreamKeepsDataUntilTheLastConsumerRan()
{
    Graph graph;
    FakeNode *a = graph.input("A", 0);
    a->setStatus(NodeStatus::NeedsUpdating);
    TransformNode *b = graph.transform(passThrough(1, 1), "B", 300, 0);
    TransformNode *c = graph.transform(passThrough(1, 1), "C", 300, 200);
    graph.connect(a, b);
    graph.connect(a, c);

    // Set at the moment C starts. B has run by then, so this shows whether A still holds its two
    // columns for C; a remaining -1 would mean that C never started.
    int columnsWhenCStarted = -1;
    QObject::connect(c, &Node::processingStart, [&] { columnsWhenCStarted = a->columnCount(); });
    a->process(true, true);

    QCOMPARE(columnsWhenCStarted, 2);
    // Both consumers have run, so A is emptied. B and C keep their results, as nothing below them
    // has used those.
    QCOMPARE(a->columnCount(), 0);
    QCOMPARE(b->columnCount(), 2);
    QCOMPARE(c->columnCount(), 2);
}

void TestTransformNode::waitsWhileAnInputIsNotUpToDate()
{
    Graph graph;
    FakeNode *good = graph.input("good", 0);
    FakeNode *failed = graph.input("failed", 200);
    failed->setStatus(NodeStatus::Error);
    auto *shape = new ShapeTransform;
    shape->minimum = shape->maximum = 2;
    TransformNode *node = graph.transform(shape, "T", 300, 100);
    auto *below = graph.add(new FakeNode, "below", 600, 100);
    below->setStatus(NodeStatus::NeedsUpdating);
    graph.connect(good, node);
    graph.connect(failed, node);
    graph.connect(node, below);

    node->process(true, false);
    QVERIFY(shape->runs.isEmpty());
    // The item stays stale instead of ending in error, and the request stops here, so the item
    // below is not run either. Both inputs are connected, so there is no warning about missing
    // ones.
    QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
    QVERIFY(node->warnings().isEmpty());
    QCOMPARE(below->status(), NodeStatus::NeedsUpdating);
}

void TestTransformNode::upToDateItemPassesTheRequestOn()
{
    Graph graph;
    FakeNode *input = graph.input("I", 0);
    auto *shape = new ShapeTransform;
    TransformNode *node = graph.transform(shape, "T", 300, 0);
    auto *below = graph.add(new FakeNode, "below", 600, 0);
    graph.connect(input, node);
    graph.connect(node, below);

    // Brings the item up to date, so that the second call finds nothing to do in it and has to go
    // on to the stale item below without another run of the transform.
    node->process(false, false);
    QCOMPARE(shape->runs.size(), 1);
    below->setStatus(NodeStatus::NeedsUpdating);

    node->process(true, false);
    QCOMPARE(shape->runs.size(), 1);
    QCOMPARE(below->status(), NodeStatus::UpToDate);
}

void TestTransformNode::stopFlagLeavesTheItemAlone()
{
    Graph graph;
    FakeNode *input = graph.input("I", 0);
    auto *shape = new ShapeTransform;
    TransformNode *node = graph.transform(shape, "T", 300, 0);
    graph.connect(input, node);

    // Requested before the run begins, so the item does not get as far as its transform and stays
    // stale for a later run.
    setStopRequested(true);
    node->process(true, false);
    QVERIFY(shape->runs.isEmpty());
    QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
}

void TestTransformNode::stopDuringARunEndsItAtTheNextProgressReport()
{
    Graph graph;
    // Gives the transform enough rows to report progress while it works, as the stop below is
    // requested from such a report.
    FakeNode *input = graph.input("I", 0, 2, 5000);
    auto *dedupe = new TransformDedupe;
    dedupe->defineParameters({input}, false);
    TransformNode *node = graph.transform(dedupe, "T", 300, 0);
    graph.connect(input, node);
    auto *output = graph.add(new FakeNode, "O", 600, 0);
    output->setItemType(OutputNodeType);
    output->setStatus(NodeStatus::NeedsUpdating);
    graph.connect(node, output);
    node->updateFromUpstream(true);
    // The option is looked up by name after updateFromUpstream(), so the value goes to the
    // parameter the transform has at that point. Both input columns are chosen.
    dedupe->parameter("Columns")->setValue(ColumnId::listToVariant(input->dataset().columnIds()));

    int reports = 0;
    // Asks for the stop from inside the run, at the first report. Another report would raise the
    // count to 2, so the count of 1 below shows that the run went no further.
    const QMetaObject::Connection stopper = QObject::connect(dedupe, &Transform::processed, [&reports] {
        ++reports;
        setStopRequested(true);
    });
    node->process(true, false);
    // The flag and the handler both have to go before the second run: the flag would keep the item
    // from starting, and the handler would stop it again at its first report.
    setStopRequested(false);
    QObject::disconnect(stopper);

    QCOMPARE(reports, 1);
    // A stopped run is not an error: the item is stale again, its partial result is dropped and
    // the output below has not run.
    QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(node->rowCount(), 0);
    QCOMPARE(output->status(), NodeStatus::NeedsUpdating);

    // Nothing is left behind that keeps the next run from finishing.
    node->process(true, false);
    QCOMPARE(node->status(), NodeStatus::UpToDate);
    // The input's rows all differ, so a complete run finds none to remove.
    QCOMPARE(node->resultText(), QStringLiteral("No changes"));
}

void TestTransformNode::resultKeepsOnlyWhatTheTransformOffers()
{
    // The test transform leaves a drilldown row, but offers no drilldown.
    Graph graph;
    FakeNode *input = graph.input("I", 0);
    TransformNode *node = graph.transform(new ShapeTransform, "T", 300, 0);
    graph.connect(input, node);

    node->process(false, false);
    // Asks for the same row and column that execute() marked, so an empty answer means the mark
    // was taken out of the result.
    QVERIFY(node->constDataset().marks().drilldownRows(RowIndex(0), ColumnIndex(-1)).isEmpty());
    QCOMPARE(node->resultText(), QString("Shaped"));
}

void TestTransformNode::messagesJoinTheItemsAndTheTransforms()
{
    Graph graph;
    auto *transform = new ErrorTransform;
    TransformNode *node = graph.transform(transform, "T", 300, 0);

    // Nothing is connected, so the item adds a warning of its own to that of the transform. The
    // item's comes first in the joined text.
    node->process(false, false);
    QCOMPARE(node->status(), NodeStatus::Error);
    QVERIFY(node->hasWarnings());
    QVERIFY(!node->hasInfo());
    QCOMPARE(node->warningsText(true), QString("1 upstream connection expected\nFailed on purpose"));

    // A rerun starts from empty lists rather than adding to the last run's.
    node->setStatus(NodeStatus::NeedsUpdating, false);
    node->process(false, false);
    QCOMPARE(node->warningsText(false), QString("1 upstream connection expected\nFailed on purpose"));
}

void TestTransformNode::totalRowsProcessedGrowsAndIsStoredByRuns()
{
    Graph graph;
    FakeNode *input = graph.input("I", 0, 2, 7);
    TransformNode *node = graph.transform(passThrough(1, 1), "T", 300, 0);
    graph.connect(input, node);

    // Lies above 4294967295, the largest 32-bit number, so a narrower counter would lose the
    // total. The 7 rows of the input bring it to 5000000007.
    appSettings()->setTotalRowsProcessed(5000000000ULL);
    node->process(false, false);
    QCOMPARE(appSettings()->totalRowsProcessed(), 5000000007ULL);

    // Counted in memory: the store is written when a run ends, not once per item.
    const QString key = QStringLiteral("total_rows_processed");
    QCOMPARE(appSettings()->value(key).toULongLong(), 5000000000ULL);
    // The item is up to date by now, so this run adds no rows to the total and just writes it to
    // the store.
    graph.scene.run(RunMode::Changes, true);
    QCOMPARE(appSettings()->value(key).toULongLong(), 5000000007ULL);
}

void TestTransformNode::memoryCheckRunsOnlyDuringExecute()
{
    // Makes a reader that answers in the form of the Linux process status, in kB: 5.0 gives 5 *
    // 1048576 = 5242880 kB. The number is captured by value because the reader is called after
    // this function has returned.
    const auto usage = [](double gib) {
        return
            [gib] { return QByteArray("RssAnon:\t") + QByteArray::number(qint64(gib * 1048576)) + " kB\n"; };
    };
    FakePrompts prompts;
    // The process claims 5 GB, above the ceiling of 4 set below and under the 6 that the prompt
    // answers.
    prompts.memoryAnswer = 6.0;
    appSettings()->setMaxMemoryUsage(4.0);
    Platform::setProcessStatusReader(usage(5.0));

    Graph graph;
    // Has enough rows to bring progress reports during the run, since the memory check hangs on
    // them.
    FakeNode *input = graph.input("I", 0, 1, 2500);
    auto *transform = passThrough(1, 1);
    TransformNode *node = graph.transform(transform, "T", 300, 0);
    graph.connect(input, node);

    node->process(false, false);
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().kind, FakePrompts::Kind::MemoryCeiling);
    QCOMPARE(appSettings()->maxMemoryUsage(), 6.0);
    // The item that met the ceiling ends in error with nothing kept; the question came after, as
    // what it let go did not bring the process back under the ceiling.
    QCOMPARE(node->status(), NodeStatus::Error);
    QCOMPARE(node->rowCount(), 0);
    QVERIFY(node->warningsText(true).contains("passed the memory ceiling of 4 GB"));

    // Outside a run the transform's progress no longer reaches the check.
    Platform::setProcessStatusReader(usage(7.0));
    // 7 GB is above even the raised ceiling of 6, so a check made here would ask a second time.
    // The count staying at 1 shows that there was none.
    transform->emitProgress(0.5);
    QCOMPARE(prompts.prompts.size(), 1);
    // cleanup() does not reset the ceiling, so this test puts it back itself.
    appSettings()->setMaxMemoryUsage(4.0);
}

void TestTransformNode::disconnectingUnbindsButKeepsValues()
{
    Graph graph;
    FakeNode *upper = graph.input("upper", 0);
    FakeNode *lower = graph.input("lower", 200);
    auto *transform = passThrough(2, 2);
    // Each option is bound to a different input, which lets the test tell the option that loses
    // its item from the one that must not be touched.
    auto *fromUpper = new Parameter(ParameterType::SingleColumn, "Key1", "Key 1", upper);
    auto *fromLower = new Parameter(ParameterType::SingleColumn, "Key2", "Key 2", lower);
    transform->addParameter(fromUpper);
    transform->addParameter(fromLower);
    TransformNode *node = graph.transform(transform, "T", 300, 100);
    Connection *upperConnection = graph.connect(upper, node);
    graph.connect(lower, node);
    fromUpper->setValue(fromUpper->columnVariant(2));
    const QVariant value = fromUpper->value();
    QCOMPARE(node->columnParameterCount(), 2);
    QVERIFY(node->hasMultipleInputs());

    upperConnection->remove();
    // The option loses its item but keeps its value. The option on the other input stays bound,
    // and with one connection left the item no longer counts as having several.
    QCOMPARE(fromUpper->node(), nullptr);
    QCOMPARE(fromUpper->value(), value);
    QCOMPARE(fromLower->node(), lower);
    QVERIFY(!node->hasMultipleInputs());
}

void TestTransformNode::pendingValueWaitsForItsUpstreamItem()
{
    // I feeds A, A feeds B; B's option counts in A's columns, as a document with auto-run off
    // leaves it.
    Graph graph;
    FakeNode *input = graph.input("I", 0, 3, 2);
    TransformNode *a = graph.transform(passThrough(1, 1), "A", 300, 0);
    auto *transform = passThrough(1, 1);
    auto *column = new Parameter(ParameterType::SingleColumn, "Column", "Column", a);
    transform->addParameter(column);
    TransformNode *b = graph.transform(transform, "B", 600, 0);
    graph.connect(input, a);
    graph.connect(a, b);
    // Names the third column as text. A has not run and has no columns yet, so the text cannot be
    // turned into a column id at this point.
    column->setPendingText("3", -1);

    b->applyPendingParameters();
    QVERIFY(column->isPending());

    // Runs A alone. B does not run and stays stale, but its option is resolved as soon as A has
    // columns. A hands columns on with their ids, so the third is still known by the id of the
    // input.
    a->process(false, false);
    QCOMPARE(b->status(), NodeStatus::NeedsUpdating);
    QVERIFY(!column->isPending());
    QCOMPARE(column->columnIdValue(), ColumnId(input->id(), 3));
}

void TestTransformNode::optionItemsLeaveOutLabelsAndHiddenOptions_data()
{
    QTest::addColumn<bool>("hidesDisabled");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("disabled shown") << false << QStringList {"Shown <b>", "Off"};
    QTest::newRow("disabled hidden") << true << QStringList {"Shown <b>"};
}

void TestTransformNode::optionItemsLeaveOutLabelsAndHiddenOptions()
{
    QFETCH(bool, hidesDisabled);
    QFETCH(QStringList, labels);

    auto *transform = new HidingPassThrough(hidesDisabled);
    // Covers one case each: a label, which is text without a value, an option whose label and
    // value hold characters special to HTML, and an option that is disabled.
    transform->addParameter(new Parameter(ParameterType::Label, "Note", "Read this"));
    transform->addParameter(new Parameter(ParameterType::Text, "Shown", "Shown <b>", QString("a&b\nc")));
    transform->addParameter(new Parameter(ParameterType::Text, "Off", "Off", QString("x")));
    // Names match exactly: "off" is not "Off".
    transform->setEnabledStates({{"Off", false}, {"Shown", true}, {"off", true}});
    TransformNode node(transform);

    const KeyValueList items = node.optionItems(false);
    QStringList shown;
    for (const auto &item : items)
        shown.append(item.first);
    QCOMPARE(shown, labels);
    // The value comes out as HTML, with the ampersand escaped and the line break turned into a
    // tag, while the label compared above keeps its angle brackets as they are.
    QCOMPARE(items.first().second, QString("a&amp;b<br>c"));
}

void TestTransformNode::cloneKeepsSettingsButNoData()
{
    Graph graph;
    FakeNode *input = graph.input("I", 0);
    auto *transform = passThrough(1, 1);
    transform->addParameter(new Parameter(ParameterType::Text, "Text", "Text", QString("kept")));
    TransformNode *node = graph.add(new TransformNode(77, "a comment", transform), "T", 310, 40);
    graph.connect(input, node);
    node->process(false, false);
    // Makes sure there is data that could be copied, as an empty clone would otherwise prove
    // nothing.
    QVERIFY(node->rowCount() > 0);

    // The clone is in no scene that would delete it, so the test has to own it.
    std::unique_ptr<Node> copy(node->clone());
    auto *clone = qobject_cast<TransformNode *>(copy.get());
    QVERIFY(clone);
    // Even the id is taken over, so the id alone does not tell the original and its clone apart.
    QCOMPARE(clone->id(), 77);
    QCOMPARE(clone->comment(), QString("a comment"));
    QCOMPARE(clone->alias(), QString());
    QCOMPARE(clone->pos(), QPointF(310, 40));
    // The clone needs a transform object of its own, with the values copied; a shared one would
    // let a change in one item show up in the other.
    QVERIFY(clone->transform() != transform);
    QCOMPARE(clone->transform()->parameter("Text")->stringValue(), QString("kept"));
    QCOMPARE(clone->status(), NodeStatus::NeedsUpdating);
    QCOMPARE(clone->columnCount(), 0);
    QVERIFY(!clone->hasWarnings());
    QVERIFY(clone->connections(ConnectionDirection::All).isEmpty());
}

void TestTransformNode::changeIndicatorDrawsEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QPoint>("apex");
    QTest::addColumn<QPoint>("open");
    QTest::addColumn<QColor>("expected");

    // In the rectangle (0.5, 0.5, 50, 50) the chevrons span 10.5 to 40.5; the apex is painted and
    // the opposite side stays open.
    const QColor light(240, 240, 240);
    const QColor dark(30, 30, 60);
    // Up and right use the cyan tone, down and left the magenta one. A dark fill gets the lighter
    // shade, with 170 in place of the 128 of Qt's dark colours.
    QTest::newRow("up, light fill") << 0 << light << QPoint(25, 10) << QPoint(25, 40) << QColor(Qt::darkCyan);
    QTest::newRow("down, light fill")
        << 1 << light << QPoint(25, 40) << QPoint(25, 10) << QColor(Qt::darkMagenta);
    QTest::newRow("left, light fill")
        << 2 << light << QPoint(10, 25) << QPoint(40, 25) << QColor(Qt::darkMagenta);
    QTest::newRow("right, light fill")
        << 3 << light << QPoint(40, 25) << QPoint(10, 25) << QColor(Qt::darkCyan);
    QTest::newRow("up, dark fill") << 0 << dark << QPoint(25, 10) << QPoint(25, 40) << QColor(0, 170, 170);
    QTest::newRow("down, dark fill") << 1 << dark << QPoint(25, 40) << QPoint(25, 10) << QColor(170, 0, 170);
    QTest::newRow("left, dark fill") << 2 << dark << QPoint(10, 25) << QPoint(40, 25) << QColor(170, 0, 170);
    QTest::newRow("right, dark fill") << 3 << dark << QPoint(40, 25) << QPoint(10, 25) << QColor(0, 170, 170);
}

void TestTransformNode::changeIndicatorDrawsEachKind()
{
    QFETCH(int, kind);
    QFETCH(QColor, fill);
    QFETCH(QPoint, apex);
    QFETCH(QPoint, open);
    QFETCH(QColor, expected);

    FilledTransformNode node(passThrough(1, 1), fill);
    // The rectangle ends at 50.5, so 52 pixels in each direction hold it completely.
    QImage image(52, 52, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    node.drawChangeIndicator(&painter, QRectF(0.5, 0.5, 50, 50), kind);
    // The painter comes back as it was given.
    QCOMPARE(painter.pen().color(), QColor(Qt::black));
    QVERIFY(!painter.testRenderHint(QPainter::Antialiasing));
    painter.end();

    // Antialiasing can leave a pixel of the stroke partly transparent, and blending rounds its
    // colour, hence 200 instead of 255 and a tolerance of 3 per channel.
    const QColor painted = image.pixelColor(apex);
    QVERIFY2(painted.alpha() > 200, qPrintable(QString::number(painted.alpha())));
    QVERIFY(qAbs(painted.red() - expected.red()) <= 3);
    QVERIFY(qAbs(painted.green() - expected.green()) <= 3);
    QVERIFY(qAbs(painted.blue() - expected.blue()) <= 3);
    QCOMPARE(image.pixelColor(open).alpha(), 0);
}

void TestTransformNode::badgeRects_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QRectF>("rect");

    // The squares are 14.4 high but start just 10.08 apart, so the middle one overlaps both
    // others, while upper and lower leave a gap of 5.76 between them. That is why the middle is
    // used alone and the other two as a pair.
    QTest::newRow("upper") << 0 << QRectF(160.848, 27.72, 14.4, 14.4);
    QTest::newRow("middle") << 1 << QRectF(160.848, 37.8, 14.4, 14.4);
    QTest::newRow("lower") << 2 << QRectF(160.848, 47.88, 14.4, 14.4);
    // Position 3 gives a rectangle of double height around the same centre as the middle one: 30.6
    // + 14.4 and 37.8 + 7.2 are both 45.
    QTest::newRow("other") << 3 << QRectF(160.848, 30.6, 14.4, 28.8);
}

void TestTransformNode::badgeRects()
{
    QFETCH(int, position);
    QFETCH(QRectF, rect);

    TransformNode node(passThrough(1, 1));
    const QRectF badge = node.badgeRect(position);
    QVERIFY2(
        qAbs(badge.x() - rect.x()) < 1e-9 && qAbs(badge.y() - rect.y()) < 1e-9
            && qAbs(badge.width() - rect.width()) < 1e-9 && qAbs(badge.height() - rect.height()) < 1e-9,
        qPrintable(
            QString("%1 %2 %3 %4").arg(badge.x()).arg(badge.y()).arg(badge.width()).arg(badge.height())));
}

void TestTransformNode::paintShowsChangeChevrons_data()
{
    QTest::addColumn<int>("columnsAfter");
    QTest::addColumn<int>("keepRows");
    QTest::addColumn<bool>("showChanges");
    QTest::addColumn<QList<int>>("positions");

    // One kind of change is shown in the middle, two kinds in the upper and lower places. The
    // input has 3 rows, so a keepRows of 1 removes two of them and -1 removes none.
    QTest::newRow("rows removed") << 0 << 1 << true << QList<int> {1};
    QTest::newRow("column added, rows removed") << 1 << 1 << true << QList<int> {0, 2};
    QTest::newRow("column added") << 1 << -1 << true << QList<int> {1};
    QTest::newRow("same size") << 0 << -1 << true << QList<int>();
    // Rows and columns both change here, so the setting alone accounts for the missing chevrons.
    QTest::newRow("changes not shown") << 1 << 1 << false << QList<int>();
}

void TestTransformNode::paintShowsChangeChevrons()
{
    QFETCH(int, columnsAfter);
    QFETCH(int, keepRows);
    QFETCH(bool, showChanges);
    QFETCH(QList<int>, positions);

    Graph graph;
    FakeNode *input = graph.input("I", 0, 2, 3);
    auto *shape = new ShapeTransform;
    shape->columnsAfter = columnsAfter;
    shape->keepRows = keepRows;
    auto *node = graph.add(new FilledTransformNode(shape, Qt::white), "T", 300, 0);
    graph.connect(input, node);
    // The item needs a result before its size can differ from that of its input.
    node->process(false, false);

    // Taken while the setting is off, as cleanup() leaves it. Both pictures show the same item in
    // the same state, so a difference between them comes from the setting.
    const QImage plain = renderedNode(*node);
    appSettings()->setShowChanges(showChanges);
    const QImage marked = renderedNode(*node);
    QList<QRectF> rects;
    for (int position : positions)
        rects.append(node->badgeRect(position));
    QVERIFY(changesOnlyIn(plain, marked, rects));
}

void TestTransformNode::runTransformResolvesColumnOptions()
{
    Dataset input = FakeNode::makeDataset({"a", "b", "c"}, 2);
    // The options are given by name, the column as text counted from 1: "2" picks b, and the
    // second row of that column reads r2c2.
    const TransformRun run
        = runTransform(PickColumnTransform(), {{"Column", "2"}, {"Result", QString("done")}}, {input});
    QCOMPARE(run.status, NodeStatus::UpToDate);
    QCOMPARE(run.dataset.headers(), QStringList({"b"}));
    QCOMPARE(run.dataset.row(RowIndex(1)), QStringList({"r2c2"}));
    // The picked column is still identified as the second column of the input, as execute() copies
    // its id.
    QCOMPARE(run.dataset.columnIds(), QList<ColumnId>({ColumnId(run.inputIds.value(0), 2)}));
    QCOMPARE(run.resultText, QString("done"));
    QCOMPARE(run.info, QStringList({"Picked 2"}));
    QVERIFY(run.warnings.isEmpty());
}

void TestTransformNode::runTransformReportsFailure()
{
    // Without inputs the item's own warning and that of the transform both reach the caller, in
    // the same order as in a graph.
    const TransformRun run = runTransform("Error", {}, {});
    QCOMPARE(run.status, NodeStatus::Error);
    QCOMPARE(run.warnings, QStringList({"1 upstream connection expected", "Failed on purpose"}));

    // Compared with data built afresh, so that a change to the passed data during the run could
    // not go unnoticed.
    const TransformRun passed = runTransform("Pass_Through", {}, {FakeNode::makeDataset({"x", "y"}, 4)});
    QCOMPARE(passed.status, NodeStatus::UpToDate);
    QCOMPARE(passed.dataset, FakeNode::makeDataset({"x", "y"}, 4));
}

MORVANE_TEST(TestTransformNode)
#include "test_transformnode.moc"
