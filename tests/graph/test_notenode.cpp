/*
 * Tests the note node both through its getters and through its pixels, by painting a note alone
 * into an image and sampling single points. The drawing tests share one geometry, a 180 by 90 box
 * whose border pen leaves the rectangle (1, 1, 178, 88), so a change of default size or pen width
 * moves the expected points in several tests. Painting also has an effect that the tests rely on:
 * it stores the fitted text size, which setComment() and setArrow() then reset to -1.
 */
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "testregistry.h"

#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

Q_DECLARE_METATYPE(QPolygonF)

namespace {

// The note drawn alone into a transparent image of its size.
QImage renderedNote(NoteNode &note)
{
    QImage image(180, 90, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; clearing it lets a test read alpha 0 as 'nothing was
    // drawn here'.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The style option is null, so selection and hover can reach the drawing only through the note
    // and its scene.
    note.paint(&painter, nullptr, nullptr);
    return image;
}

QString repeated(int count)
{
    return QString(count, QLatin1Char('x'));
}

} // namespace

// The sticky note: its defaults, colours, shape, text fitting and what sets it apart from the
// data items.
class TestNoteNode : public QObject
{
    Q_OBJECT

private slots:
    void newNoteIsAWhiteUpToDateNoteWithoutArrow();
    void noteColorsInMenuOrder();
    void shape_data();
    void shape();
    void arrowIsDrawnOutsideTheBody_data();
    void arrowIsDrawnOutsideTheBody();
    void selectedNoteIsOutlinedInTheHighlight();
    void hoveredNoteHasTheWiderOutline();
    void shownAndTipTextsAreCut_data();
    void shownAndTipTextsAreCut();
    void fittedSizeIsKeptUntilTextOrArrowChange();
    void fittingStopsAtSevenOrLess();
    void cloneAndComparison();
    void runsNeverChangeANote();
};

void TestNoteNode::newNoteIsAWhiteUpToDateNoteWithoutArrow()
{
    NoteNode note;
    QCOMPARE(note.color(), QColor(QStringLiteral("#ffffff")));
    QCOMPARE(note.arrow(), int(NoteArrowType::None));
    QVERIFY(note.comment().isEmpty());
    QVERIFY(note.alias().isEmpty());
    QCOMPARE(note.status(), NodeStatus::UpToDate);
    // Custom item types in Qt start at QGraphicsItem::UserType, 65536; the note is 4 above it.
    QCOMPARE(note.type(), 65540);
    // -1 stands for no fitted size: nothing has been painted yet.
    QCOMPARE(note.cachedTextSize(), -1);
    QCOMPARE(note.name(), QStringLiteral("Note"));
    QCOMPARE(note.helpText(), QStringLiteral("Add a useful comment."));
    QCOMPARE(note.helpTopic(), QStringLiteral("Comments"));
    QCOMPARE(int(note.statusIcon()), 6);
    QVERIFY(!note.isDataItem());
    QVERIFY(!note.hasDataset());
    QCOMPARE(note.maxInputs(), 0);
    QCOMPARE(note.maxOutputs(), 0);
    QVERIFY(note.resultText().isEmpty());
    QVERIFY(note.descriptionItems(false, true).isEmpty());
    QVERIFY(note.optionItems(false).isEmpty());

    // A plain rectangle: corners filled, the border in the note border colour.
    NoteNode yellow(-1, QString(), int(NoteArrowType::None), QColor(QStringLiteral("#ffffb3")));
    const QImage image = renderedNote(yellow);
    // The border is 2 wide and covers x 0 to 2 and 178 to 180, so (4, 4) and (175, 85) are just
    // inside it and (1, 45) is on it.
    QCOMPARE(image.pixelColor(4, 4), QColor(QStringLiteral("#ffffb3")));
    QCOMPARE(image.pixelColor(175, 85), QColor(QStringLiteral("#ffffb3")));
    QCOMPARE(image.pixelColor(1, 45).rgb(), GraphScene::schemeColor(ColourRole::NoteBorder, true).rgb());
}

void TestNoteNode::noteColorsInMenuOrder()
{
    const QStringList expected
        = {"White #ffffff",          "Yellow #ffffb3",    "Mauve #bebada",        "Red #fb8072",
           "Orange #fdb462",         "Magenta #bc80bd",   "Cyan #75c6ff",         "Turquoise #71f5b7",
           "Gray #d9d9d9",           "Dark Red #d50000",  "Dark Magenta #8e24aa", "Dark Cyan #3288c1",
           "Dark Turquoise #25bda8", "Dark Gray #616161", "Black #000000"};
    QStringList actual;
    for (const auto &entry : noteColors()) {
        // name() gives #rrggbb without the alpha, so opacity needs its own check.
        QCOMPARE(entry.first.alpha(), 255);
        actual.append(entry.second + QLatin1Char(' ') + entry.first.name());
    }
    QCOMPARE(actual, expected);
}

void TestNoteNode::shape_data()
{
    // The default box less the pen: (1, 1, 178, 88); a sixth of the height is int(88 / 6) = 14.
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QRectF>("body");
    QTest::addColumn<QPolygonF>("polygon");
    // Points are compared in order: clockwise from the body's top left, without repeating the
    // first at the end.
    QTest::newRow("none") << 0 << QRectF(1, 1, 178, 88) << QPolygonF({{1, 1}, {179, 1}, {179, 89}, {1, 89}});
    // The body gives up 14 at the top: y is 1 + 14 = 15 and the height 88 - 14 = 74. The tip is
    // halfway along the side, at x = 1 + 178 / 2 = 90.
    QTest::newRow("up") << 1 << QRectF(1, 15, 178, 74)
                        << QPolygonF({{1, 15}, {90, 1}, {179, 15}, {179, 89}, {1, 89}});
    // Sideways arrows take the same 14, from the height and not from the width: 178 - 14 = 164.
    QTest::newRow("right") << 2 << QRectF(1, 1, 164, 88)
                           << QPolygonF({{1, 1}, {165, 1}, {179, 45}, {165, 89}, {1, 89}});
    QTest::newRow("down") << 3 << QRectF(1, 1, 178, 74)
                          << QPolygonF({{1, 1}, {179, 1}, {179, 75}, {90, 89}, {1, 75}});
    QTest::newRow("left") << 4 << QRectF(15, 1, 164, 88)
                          << QPolygonF({{15, 1}, {179, 1}, {179, 89}, {15, 89}, {1, 45}});
    QTest::newRow("unknown is none") << 7 << QRectF(1, 1, 178, 88)
                                     << QPolygonF({{1, 1}, {179, 1}, {179, 89}, {1, 89}});
}

void TestNoteNode::shape()
{
    QFETCH(int, arrow);
    QFETCH(QRectF, body);
    QFETCH(QPolygonF, polygon);
    const QRectF r(1, 1, 178, 88);
    QCOMPARE(NoteNode::bodyRect(r, arrow), body);
    QCOMPARE(NoteNode::shapePolygon(r, arrow), polygon);
}

void TestNoteNode::arrowIsDrawnOutsideTheBody_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QPoint>("spike");
    QTest::addColumn<QPoint>("besideSpike");
    // At x = 10 the slanted edge from (1, 15) to (90, 1) runs at about y = 13.6, so (10, 6) is
    // inside the box but outside the shape.
    QTest::newRow("up") << 1 << QPoint(90, 6) << QPoint(10, 6);
    QTest::newRow("right") << 2 << QPoint(173, 45) << QPoint(173, 10);
    QTest::newRow("down") << 3 << QPoint(90, 83) << QPoint(10, 83);
    QTest::newRow("left") << 4 << QPoint(6, 45) << QPoint(6, 10);
}

void TestNoteNode::arrowIsDrawnOutsideTheBody()
{
    QFETCH(int, arrow);
    QFETCH(QPoint, spike);
    QFETCH(QPoint, besideSpike);
    const QColor red(QStringLiteral("#fb8072"));
    NoteNode note(-1, QString(), arrow, red);
    const QImage image = renderedNote(note);
    QCOMPARE(image.pixelColor(spike), red);
    QCOMPARE(image.pixelColor(besideSpike).alpha(), 0);
    QCOMPARE(image.pixelColor(90, 45), red);
}

void TestNoteNode::selectedNoteIsOutlinedInTheHighlight()
{
    GraphScene scene;
    auto *note = new NoteNode;
    scene.addItem(note);
    // Qt ignores setSelected() on an item that is not selectable.
    note->setFlag(QGraphicsItem::ItemIsSelectable);
    note->setSelected(true);
    const QImage image = renderedNote(*note);
    // The outline is 6 wide: still on it 2 pixels in.
    QColor outline = scene.highlightColor();
    // x = 2 is just past the plain outline, which covers x 0 to 2, so a match here needs the wider
    // one.
    QCOMPARE(image.pixelColor(2, 45).rgb(), outline.rgb());
    // Inside, the highlight lies over the white fill at alpha 128.
    QColor inside = image.pixelColor(90, 20);
    QVERIFY(inside != QColor(Qt::white));
}

void TestNoteNode::hoveredNoteHasTheWiderOutline()
{
    GraphScene scene;
    auto *note = new NoteNode;
    scene.addItem(note);
    // The pixel must differ from this colour before the hover event and match it afterwards, so a
    // note that showed it all the time would fail.
    const QColor outline = note->outlineColor(true);
    // The plain outline is 2 wide, the hovered one 4: 3 pixels in is on the hovered outline only.
    QVERIFY(renderedNote(*note).pixelColor(3, 45).rgb() != outline.rgb());
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    scene.sendEvent(note, &enter);
    QCOMPARE(renderedNote(*note).pixelColor(3, 45).rgb(), outline.rgb());
}

void TestNoteNode::shownAndTipTextsAreCut_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("shownLength");
    QTest::addColumn<int>("tipLength");
    QTest::addColumn<int>("detailedTipLength");
    QTest::newRow("long, no arrow") << repeated(600) << 0 << 128 << 256 << 512;
    // With an arrow the shown text is cut at 100 in place of 128; the tip limits, 256 and 512,
    // stay the same.
    QTest::newRow("long, arrow") << repeated(600) << 2 << 100 << 256 << 512;
    QTest::newRow("300, detailed whole") << repeated(300) << 0 << 128 << 256 << 300;
    // The shown text is trimmed to 5 characters, while the tip keeps all 9 with the spaces.
    QTest::newRow("short") << QStringLiteral("  hello  ") << 1 << 5 << 9 << 9;
}

void TestNoteNode::shownAndTipTextsAreCut()
{
    QFETCH(QString, comment);
    QFETCH(int, arrow);
    QFETCH(int, shownLength);
    QFETCH(int, tipLength);
    QFETCH(int, detailedTipLength);
    NoteNode note(-1, comment, arrow, Qt::white);
    const QString shown = NoteNode::displayText(note.comment(), note.arrow());
    QCOMPARE(shown.size(), shownLength);
    // The ellipsis counts towards the limit: 600 characters are shown as 127 and the ellipsis, 128
    // in all.
    QCOMPARE(shown.endsWith(QChar(0x2026)), comment.trimmed().size() > shownLength);
    QCOMPARE(note.toolTipText(false).size(), tipLength);
    QCOMPARE(note.toolTipText(true).size(), detailedTipLength);
    QCOMPARE(note.toolTipText(false).endsWith(QChar(0x2026)), comment.size() > tipLength);
}

void TestNoteNode::fittedSizeIsKeptUntilTextOrArrowChange()
{
    NoteNode note(-1, QStringLiteral("Check the totals"), 0, Qt::white);
    // Painted for its side effect: drawing fits the text and stores the size.
    renderedNote(note);
    const int fitted = note.cachedTextSize();
    // Text area height 88 - 2 * 4.4 = 79.2: the fitting starts at 39 pixels.
    QVERIFY(fitted > 7);
    QVERIFY(fitted <= 39);

    // Colour affects neither the text nor its area, so the fitted size stays valid.
    note.setColor(QColor(QStringLiteral("#bebada")));
    QCOMPARE(note.cachedTextSize(), fitted);
    note.setComment(repeated(120));
    QCOMPARE(note.cachedTextSize(), -1);
    renderedNote(note);
    QVERIFY(note.cachedTextSize() < fitted);
    // An arrow narrows the body from 178 to 164, so the old size can't be kept.
    note.setArrow(int(NoteArrowType::Left));
    QCOMPARE(note.cachedTextSize(), -1);
}

void TestNoteNode::fittingStopsAtSevenOrLess()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    const QRectF area(0, 0, 170, 79.2);
    // 39, 33, 28, 23, 19, 16, 13, 11, 9, 7: a text that never fits ends at the first size not above 7.
    const QString huge = QStringLiteral("overflowing ").repeated(200);
    // The start size is half the area height cut to a whole number, 79.2 / 2 = 39.6 giving 39.
    // Each size in the list is the one before times 0.85, cut again: 39 * 0.85 = 33.15 gives 33.
    QCOMPARE(NoteNode::fitTextPixelSize(huge, area, font), 7);
    QCOMPARE(NoteNode::fitTextPixelSize(QStringLiteral("Hi"), area, font), 39);
    // An area too low to start above 7 keeps its start size.
    QCOMPARE(NoteNode::fitTextPixelSize(huge, QRectF(0, 0, 170, 14), font), 7);
    // Half of 10 is 5, already not above 7, so it is returned without shrinking: 7 ends the
    // shrinking but is no minimum.
    QCOMPARE(NoteNode::fitTextPixelSize(huge, QRectF(0, 0, 170, 10), font), 5);
}

void TestNoteNode::cloneAndComparison()
{
    NoteNode note(41, QStringLiteral("look here"), int(NoteArrowType::Down),
                  QColor(QStringLiteral("#75c6ff")));
    note.setPos(12.5, -30);
    std::unique_ptr<Node> copy(note.clone());
    auto *clone = qobject_cast<NoteNode *>(copy.get());
    QVERIFY(clone);
    QCOMPARE(clone->id(), 41);
    QCOMPARE(clone->comment(), note.comment());
    QCOMPARE(clone->arrow(), note.arrow());
    QCOMPARE(clone->color(), note.color());
    QCOMPARE(clone->pos(), note.pos());
    QCOMPARE(clone->comparisonValues(), note.comparisonValues());

    clone->setColor(QColor(QStringLiteral("#75c6fe")));
    QVERIFY(clone->comparisonValues() != note.comparisonValues());
    // The colour goes back first, so the arrow alone makes the difference.
    clone->setColor(note.color());
    clone->setArrow(int(NoteArrowType::Up));
    QVERIFY(clone->comparisonValues() != note.comparisonValues());
}

void TestNoteNode::runsNeverChangeANote()
{
    NoteNode note;
    note.setComment(QStringLiteral("keep"));
    // A note drops the status it is given, so it does not come to wait for a run.
    note.setStatus(NodeStatus::Error, false);
    QCOMPARE(note.status(), NodeStatus::UpToDate);
    QVERIFY(!note.readyToProcess());
    note.process(true, true);
    QCOMPARE(note.comment(), QStringLiteral("keep"));
    QCOMPARE(note.status(), NodeStatus::UpToDate);
}

MORVANE_TEST(TestNoteNode)
#include "test_notenode.moc"
