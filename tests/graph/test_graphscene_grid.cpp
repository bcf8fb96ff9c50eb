/*
 * Checks the geometry of the scene's grid, with columns 239.4 apart and rows 119.7 apart, and the
 * naming of new items. The data rows cover snapping, the places proposed for new inputs, items and
 * notes, alias numbering and the painted dots. Layouts are given as item centres, not positions,
 * and results are compared as text with two decimals, which hides rounding errors. Held modifier
 * keys change where a new item goes, so init() releases them before each test.
 */
#include "fakeshell.h"
#include "test_graphscene_fixture.h"
#include "testregistry.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Items "A 0 0; B 239.4 119.7" (name, centre x, centre y) of the kind given.
void addByCentre(SceneGraph &graph, const QString &layout, const QString &kind = QStringLiteral("i"))
{
    // Empty parts are skipped, so an empty layout adds nothing; several data rows rely on that.
    for (const QString &entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.simplified().split(QLatin1Char(' '));
        Node *node = graph.add(parts.at(0), kind, 0, 0);
        // The item is first added at (0, 0) and then moved, because the layout gives its centre.
        node->setCentre(QPointF(parts.at(1).toDouble(), parts.at(2).toDouble()));
    }
}

// "A 0.00,0.00; B …" of the named items' centres.
QString centres(const SceneGraph &graph, const QString &names)
{
    QStringList entries;
    // The entries follow the order of the names passed in, not the item order of the scene.
    for (const QString &name : names.split(QLatin1Char(' ')))
        entries.append(name + QLatin1Char(' ') + pointText(graph.node(name)->centre()));
    return entries.join(QStringLiteral("; "));
}

} // namespace

class TestGraphSceneGrid : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row too, so a key left down by a failed test does not
    // reach the next one.
    void init() { releaseModifiers(); }
    void snapping_data();
    void snapping();
    void placement_data();
    void placement();
    void newNodePositionWithCtrl();
    void noteBeside_data();
    void noteBeside();
    void uniqueAlias_data();
    void uniqueAlias();
    void gridDots_data();
    void gridDots();
};

// The moved column names the items that snapNodesToGrid returns, in order; those left in place
// must not be among them.
void TestGraphSceneGrid::snapping_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("moved");

    // 239.6 is 0.2 from the column at 239.4, which still counts as on the grid, so the item is
    // neither moved nor reported.
    QTest::newRow("0.2 off stays") << "A 239.6 119.7"
                                   << "A 239.60,119.70"
                                   << "";
    // Here x and y are each 0.3 off, which is beyond the tolerance.
    QTest::newRow("0.3 off snaps") << "A 239.7 119.4"
                                   << "A 239.40,119.70"
                                   << "A";
    // 130 / 239.4 is about 0.54 and rounds to column 1; -70 / 119.7 is about -0.58 and rounds to
    // row -1.
    QTest::newRow("far off snaps to nearest") << "A 130 -70"
                                              << "A 239.40,-119.70"
                                              << "A";
    // Items sharing a point are spread by 11.97, a tenth of a row, in both directions. The last
    // one keeps the point.
    QTest::newRow("two on one point") << "A 0 0; B 0 0"
                                      << "A 11.97,11.97; B 0.00,0.00"
                                      << "A";
    // Taken in order: A leaves for 11.97, B finds both 0 and 11.97 occupied and goes on to 23.94,
    // and C is then alone at 0.
    QTest::newRow("three on one point") << "A 0 0; B 0 0; C 0 0"
                                        << "A 11.97,11.97; B 23.94,23.94; C 0.00,0.00"
                                        << "A B";
    QTest::newRow("neighbours apart stay") << "A 0 0; B 239.4 0"
                                           << "A 0.00,0.00; B 239.40,0.00"
                                           << "";
}

void TestGraphSceneGrid::snapping()
{
    QFETCH(QString, layout);
    QFETCH(QString, expected);
    QFETCH(QString, moved);

    SceneGraph graph;
    addByCentre(graph, layout);
    QList<Node *> items;
    QStringList names;
    for (const QString &entry : layout.split(QLatin1Char(';'))) {
        names.append(entry.simplified().section(QLatin1Char(' '), 0, 0));
        items.append(graph.node(names.last()));
    }
    const QList<Node *> result = graph.scene->snapNodesToGrid(items);
    QCOMPARE(centres(graph, names.join(QLatin1Char(' '))), expected);
    QCOMPARE(SceneGraph::names(result).join(QLatin1Char(' ')), moved);
}

void TestGraphSceneGrid::placement_data()
{
    QTest::addColumn<QString>("layout"); // item centres
    // For "place" this column lists the items to ignore, not a selection.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");

    QTest::newRow("input on empty scene") << ""
                                          << ""
                                          << "input"
                                          << "0.00,0.00";
    // A new input goes two rows below the lowest item: 50 + 2 x 119.7 = 289.40.
    QTest::newRow("input below one item") << "A 100 50"
                                          << ""
                                          << "input"
                                          << "100.00,289.40";
    // x comes from the leftmost item, C, and y from the lowest one, B: 400 + 239.4 = 639.40.
    QTest::newRow("input left and below all") << "A 100 50; B 300 400; C -20 10"
                                              << ""
                                              << "input"
                                              << "-20.00,639.40";
    // One column right of the rightmost selected item, 239.4 + 239.4 = 478.80, and halfway between
    // the selected rows, 119.7 / 2 = 59.85. C is not selected and has no say.
    QTest::newRow("node right of selection middle") << "A 0 0; B 239.4 119.7; C 800 800"
                                                    << "A B"
                                                    << "node"
                                                    << "478.80,59.85";
    // For an arrow the place is one column right of its start A. That is where B already sits;
    // finding a free spot is the job of placeNewNode.
    QTest::newRow("node right of arrow start") << "A 0 0; B 239.4 0"
                                               << "A>B"
                                               << "node"
                                               << "239.40,0.00";
    // The new item N starts at (0, 0).
    QTest::newRow("place free spot kept") << ""
                                          << ""
                                          << "place"
                                          << "0.00,0.00";
    QTest::newRow("place one row below") << "X 0 0"
                                         << ""
                                         << "place"
                                         << "0.00,119.70";
    // The row below is tried before the row above, so Y has to block it first.
    QTest::newRow("place one row above") << "X 0 0; Y 0 119.7"
                                         << ""
                                         << "place"
                                         << "0.00,-119.70";
    // F makes the difference from the next row: with an item far below, N goes two rows down, 2 x
    // 119.7 = 239.40, while without it N moves to the next column.
    QTest::newRow("place two rows below") << "X 0 0; Y 0 119.7; Z 0 -119.7; F 0 600"
                                          << ""
                                          << "place"
                                          << "0.00,239.40";
    QTest::newRow("place next column") << "X 0 0; Y 0 119.7; Z 0 -119.7"
                                       << ""
                                       << "place"
                                       << "239.40,0.00";
    QTest::newRow("place ignores listed items") << "X 0 0"
                                                << "X"
                                                << "place"
                                                << "0.00,0.00";
}

void TestGraphSceneGrid::placement()
{
    QFETCH(QString, layout);
    QFETCH(QString, selection);
    QFETCH(QString, operation);
    QFETCH(QString, expected);

    SceneGraph graph;
    // Results such as 59.85, half a row, are meant to lie off the grid.
    graph.scene->setSnapToGrid(false);
    addByCentre(graph, layout);
    if (operation == QLatin1String("input")) {
        QCOMPARE(pointText(graph.scene->newInputPosition()), expected);
    } else if (operation == QLatin1String("node")) {
        if (selection.contains(QLatin1Char('>'))) {
            const QStringList ends = selection.split(QLatin1Char('>'));
            // The arrow must exist before it can be selected by its "A>B" name.
            graph.connect(ends.at(0), ends.at(1));
        }
        graph.select(selection);
        QCOMPARE(pointText(graph.scene->newNodePosition()), expected);
    } else {
        QList<Node *> ignored;
        for (const QString &name : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ignored.append(graph.node(name));
        // N is in the scene before it is placed, so it must not count as an obstacle to itself;
        // the "free spot kept" row shows this.
        Node *node = graph.add(QStringLiteral("N"), QStringLiteral("o"), 0, 0);
        node->setCentre(QPointF(0, 0));
        graph.scene->placeNewNode(node, ignored);
        QCOMPARE(pointText(node->centre()), expected);
    }
}

// With Ctrl held the selected C is passed over: x is that of the leftmost item, 100, and y is one
// row below the lowest, 400 + 119.7 = 519.70.
void TestGraphSceneGrid::newNodePositionWithCtrl()
{
    SceneGraph graph;
    addByCentre(graph, "A 100 0; B 300 400; C 500 -20");
    graph.select("C");
    QWidget widget;
    QTest::keyPress(&widget, Qt::Key_Control, Qt::ControlModifier);
    const QPointF position = graph.scene->newNodePosition();
    // Released before any check, because a failing check returns from the function and would leave
    // the key down.
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::NoModifier);
    if (!(QGuiApplication::keyboardModifiers() == Qt::NoModifier))
        QFAIL("Ctrl still held");
    QCOMPARE(pointText(position), QStringLiteral("100.00,519.70"));
}

void TestGraphSceneGrid::noteBeside_data()
{
    QTest::addColumn<QString>("anchorKind");
    QTest::addColumn<QString>("blockers"); // centres around the anchor at (0, 0)
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("arrow");

    // The arrow points from the note back to its item, so a note on the left gets a Right arrow.
    // The first side tried depends on the kind of item.
    QTest::newRow("input: left") << "i"
                                 << ""
                                 << "-239.40,0.00" << int(NoteArrowType::Right);
    QTest::newRow("input: above when left taken") << "i"
                                                  << "X -239.4 0"
                                                  << "0.00,-119.70" << int(NoteArrowType::Down);
    QTest::newRow("output: right") << "o"
                                   << ""
                                   << "239.40,0.00" << int(NoteArrowType::Left);
    QTest::newRow("transform: above") << "t"
                                      << ""
                                      << "0.00,-119.70" << int(NoteArrowType::Down);
    QTest::newRow("transform: below when above taken") << "t"
                                                       << "X 0 -119.7"
                                                       << "0.00,119.70" << int(NoteArrowType::Up);
    // With all four sides taken the note keeps its starting point (5, 5) and gets no arrow.
    QTest::newRow("no side free: stays") << "t"
                                         << "W 0 -119.7; X 0 119.7; Y 239.4 0; Z -239.4 0"
                                         << "5.00,5.00" << int(NoteArrowType::None);
}

void TestGraphSceneGrid::noteBeside()
{
    QFETCH(QString, anchorKind);
    QFETCH(QString, blockers);
    QFETCH(QString, expected);
    QFETCH(int, arrow);

    SceneGraph graph;
    graph.scene->setSnapToGrid(false);
    addByCentre(graph, QStringLiteral("A 0 0"), anchorKind);
    addByCentre(graph, blockers);
    auto *note = static_cast<NoteNode *>(graph.add(QStringLiteral("N"), QStringLiteral("n"), 0, 0));
    // No anchor is passed to placeNoteBeside: the note lies over A and is matched to it. (5, 5) is
    // also none of the expected sides, so a note that did not move is noticed.
    note->setCentre(QPointF(5, 5));
    graph.scene->placeNoteBeside(note);
    QCOMPARE(pointText(note->centre()), expected);
    QCOMPARE(note->arrow(), arrow);
}

void TestGraphSceneGrid::uniqueAlias_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    // The alias is the file name up to its first dot, so ".2024" is dropped along with the
    // extension.
    QTest::newRow("free") << "/data/sales.2024.csv" << QStringList() << "sales";
    QTest::newRow("numbered") << "/data/sales.2024.csv" << QStringList {"sales", "sales1"} << "sales2";
    // "Sales" and "sales" are different aliases, so no number is added.
    QTest::newRow("case counts") << "/data/sales.csv" << QStringList {"Sales"} << "sales";
    // The name has 36 characters and is cut to 30, which is taken. The number is added after the
    // cut, so the result may be 31 long.
    QTest::newRow("cut before numbering")
        << "/data/abcdefghijklmnopqrstuvwxyz0123456789.csv" << QStringList {"abcdefghijklmnopqrstuvwxyz0123"}
        << "abcdefghijklmnopqrstuvwxyz01231";
}

void TestGraphSceneGrid::uniqueAlias()
{
    QFETCH(QString, path);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);

    SceneGraph graph;
    for (int i = 0; i < taken.size(); ++i)
        graph.add(QStringLiteral("N%1").arg(i), QStringLiteral("i"), i * 300.0, 0)->setAlias(taken.at(i));
    QCOMPARE(graph.scene->uniqueAlias(path), expected);
}

void TestGraphSceneGrid::gridDots_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<bool>("dot");

    QTest::newRow("snapping with an item") << true << true << true;
    QTest::newRow("snapping off") << false << true << false;
    QTest::newRow("empty scene") << true << false << false;
}

void TestGraphSceneGrid::gridDots()
{
    QFETCH(bool, snap);
    QFETCH(bool, withItem);
    QFETCH(bool, dot);

    SceneGraph graph;
    // Off while the item is added, so that it can stand off the grid until snapping is switched on
    // below.
    graph.scene->setSnapToGrid(false);
    graph.scene->setBackgroundBrush(Qt::white);
    Node *item = nullptr;
    if (withItem) {
        item = graph.add(QStringLiteral("A"), QStringLiteral("i"), 0, 0);
        item->setCentre(QPointF(1000.4, 1002.0));
    }
    graph.scene->setSnapToGrid(snap);
    // 1000.4 / 239.4 is about 4.18, so column 4 at 957.6; 1002 / 119.7 is about 8.37, so row 8,
    // also at 957.6. The item stays far from the area painted below and cannot cover the dot.
    if (item) {
        // Turning snapping on puts the items on the lattice.
        QCOMPARE(pointText(item->centre()),
                 snap ? QStringLiteral("957.60,957.60") : QStringLiteral("1000.40,1002.00"));
    }

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target are both 20 by 20, so nothing is scaled, and the grid point (239.4, 119.7)
    // lands on pixel (10, 10).
    graph.scene->render(&painter, QRectF(0, 0, 20, 20), QRectF(229.4, 109.7, 20, 20));
    painter.end();
    QCOMPARE(QColor(image.pixel(10, 10)) == QColor(Qt::lightGray), dot);
    // A pixel away from the grid point stays white, so a grey background cannot pass for a dot.
    QCOMPARE(QColor(image.pixel(2, 2)), QColor(Qt::white));
}

MORVANE_TEST(TestGraphSceneGrid)
#include "test_graphscene_grid.moc"
