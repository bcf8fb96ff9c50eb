/*
 * Checks how an item is drawn, from the rectangles of its parts and its labels down to single
 * pixels. PaintNode supplies plain, clearly different colours, rendered() paints an item into an
 * image without a view, and the helpers then look for text or compare pixels. No transformation is
 * applied, so item coordinates are image coordinates, and the probe points follow from the
 * rectangles checked in geometry(). Settings that a test changes are put back before its checks,
 * since a failing check returns at once.
 */
#include "graph/nodepaint.h"

#include "coremetatypes.h"
#include "fakenode.h"
#include "graph/graphscene.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <functional>

// Lets the enum be a column type in the test tables. It has to stand outside any namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(NodeStatusIcon)

namespace {

const QColor fill(255, 255, 255);
// Differs from the normal fill in green and blue, so a single pixel tells whether an item was
// drawn as enabled.
const QColor staleFill(255, 230, 200);
// Pure blue, which none of the fills, outlines, bars or expected icon colours comes close to;
// isInk() relies on this.
const QColor ink(0, 0, 255);

// Plain colours, so that fill, outline and text can be told apart pixel by pixel.
class PaintNode : public FakeNode
{
public:
    using FakeNode::FakeNode;

    QColor outlineColor(bool) const override { return Qt::black; }
    // The only one of the three colours that depends on enabled, so a change of look shows in the
    // fill and nowhere else.
    QColor fillColor(bool enabled) const override { return enabled ? fill : staleFill; }
    QColor textColor(bool) const override { return ink; }
};

QImage rendered(Node &node)
{
    // The size of an item, so the image holds it from edge to edge.
    QImage image(180, 90, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and pixels left unpainted must read as transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    node.paint(&painter, &option, nullptr);
    return image;
}

// Letter edges are blended with the fill, so an exact match would miss them. On white, a pixel
// covered by half is about (128, 128, 255) and counts; coverage below roughly a quarter leaves the
// difference at 60 or less and does not.
bool isInk(const QColor &color)
{
    return color.alpha() > 0 && color.blue() > color.red() + 60 && color.blue() > color.green() + 60;
}

// The rows of rect that hold text, grouped into bands separated by rows without any.
QList<QPair<int, int>> inkBands(const QImage &image, const QRectF &rect)
{
    // Each pair is the first and last row of a band, both included. Text on rows 10 to 12 and on
    // row 20 gives {10, 12} and {20, 20}.
    QList<QPair<int, int>> bands;
    // Rounds outwards to whole pixels, then cuts to the image, because pixels outside it cannot be
    // read.
    const QRect area = rect.toAlignedRect() & image.rect();
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in the
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool found = false;
        // Stops at the first text pixel, which is enough to know that the row has some.
        for (int x = area.left(); x <= area.right() && !found; ++x)
            found = isInk(image.pixelColor(x, y));
        if (!found)
            continue;
        // The row continues a band only if that band ended directly above it. A single empty row
        // starts a new band, so the letters of one line must together cover all its rows.
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

// Counts text pixels; a rectangle entirely outside the image gives 0. The tests mostly ask whether
// there are any, as the exact number depends on the font.
int inkCount(const QImage &image, const QRectF &rect)
{
    int count = 0;
    const QRect area = rect.toAlignedRect() & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// Two steps of slack per channel absorb rounding when colours are blended and converted. Alpha is
// compared too, so a transparent pixel does not pass for black.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
        && qAbs(a.alpha() - b.alpha()) <= 2;
}

// Includes alpha, so a failure message shows a transparent pixel for what it is.
QString colorText(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

class TestNodePaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Captions ask for a family Debian lacks; pin the substitute so every run draws alike.
        QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QRectF>("expected");
        // Centred on the item's half height: 36.9 + 16.2 / 2 = 45.
        QTest::newRow("icon") << "icon" << QRectF(4.86, 36.9, 16.2, 16.2);
        // Leaves 22.2 free at the left and at the right: 22.2 + 135.6 = 157.8 = 180 - 22.2. The
        // other rectangles below divide up this frame.
        QTest::newRow("frame") << "frame" << QRectF(22.2, 6, 135.6, 78);
        // The upper 60 percent of the frame: 0.6 * 78 = 46.8, so what comes below the title starts
        // at 6 + 46.8 = 52.8.
        QTest::newRow("title") << "title" << QRectF(22.2, 6, 135.6, 46.8);
        QTest::newRow("comment") << "comment" << QRectF(22.2, 52.8, 135.6, 15.6);
        // Without a comment the size takes all that the title leaves, 78 - 46.8 = 31.2. With one,
        // the comment line takes the upper 15.6 and the size starts at 52.8 + 15.6 = 68.4.
        QTest::newRow("size") << "size" << QRectF(22.2, 52.8, 135.6, 31.2);
        QTest::newRow("size with comment") << "size+" << QRectF(22.2, 68.4, 135.6, 15.6);
        // Lies inside the size rectangle: a tenth of the width in at each side, 22.2 + 13.56 =
        // 35.76, and 40 percent down, 52.8 + 12.48 = 65.28, with a fifth of its height. With a
        // comment the same shares apply to the lower, flatter size rectangle.
        QTest::newRow("subtitle") << "subtitle" << QRectF(35.76, 65.28, 108.48, 6.24);
        QTest::newRow("subtitle with comment") << "subtitle+" << QRectF(35.76, 74.64, 108.48, 3.12);
    }

    void geometry()
    {
        QFETCH(QString, which);
        QFETCH(QRectF, expected);
        const PaintNode node;
        // The keys must match the first column of the table. An unknown name would yield an empty
        // function, and calling that throws.
        const QHash<QString, std::function<QRectF()>> rects {
            {"icon", [&] { return node.iconRect(); }},
            {"frame", [&] { return node.frameRect(); }},
            {"title", [&] { return node.titleRect(); }},
            {"comment", [&] { return node.commentRect(); }},
            {"size", [&] { return node.sizeRect(false); }},
            {"size+", [&] { return node.sizeRect(true); }},
            {"subtitle", [&] { return node.subtitleRect(false); }},
            {"subtitle+", [&] { return node.subtitleRect(true); }},
        };
        const QRectF rect = rects.value(which)();
        const auto same = [](double a, double b) { return qAbs(a - b) < 1e-9; };
        // The message carries the actual rectangle, which a bare condition would not show.
        QVERIFY2(
            same(rect.x(), expected.x()) && same(rect.y(), expected.y())
                && same(rect.width(), expected.width()) && same(rect.height(), expected.height()),
            qPrintable(
                QString("%1 %2 %3 %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())));
    }

    void sizeLabel_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("expected");
        QTest::newRow("singular only for 1") << 1 << 1 << false << "1 col x 1 row";
        // Zero takes the plural, as does any count other than 1 in this table.
        QTest::newRow("empty") << 0 << 0 << false << "0 cols x 0 rows";
        QTest::newRow("short counts") << 3 << 1500 << false << "3 cols x 1.5k rows";
        // A sample shows a fixed size: the item here has neither columns nor rows.
        QTest::newRow("sample whatever its data") << 0 << 0 << true << "100 cols x 100k rows";
    }

    void sizeLabel()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(bool, sample);
        QFETCH(QString, expected);
        QStringList names;
        // With 0 columns the list stays empty, which gives the "0 cols" case.
        for (int c = 1; c <= columns; ++c)
            names.append(QString("c%1").arg(c));
        PaintNode node(names, rows);
        node.setSample(sample);
        QCOMPARE(node.sizeLabel(), expected);
    }

    void gradientStops_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("values");
        // In these rows the first stop has the fill's value times 1 + level / 10: 100 gives 150 at
        // level 5 and 130 at level 3. Here 250 would give 500, so it is cut to 255.
        QTest::newRow("level 10, value 250: capped at 255")
            << QColor::fromHsv(200, 100, 250) << 10 << QList<int> {255, 255, 210, 170};
        QTest::newRow("level 5, value 100")
            << QColor::fromHsv(30, 200, 100) << 5 << QList<int> {150, 120, 95, 80};
        QTest::newRow("level 3 is a fraction of the effect")
            << QColor::fromHsv(30, 200, 100) << 3 << QList<int> {130, 107, 98, 88};
        // A very dark fill shows that the small values are still told apart, 20 down to 6.
        QTest::newRow("dark fill") << QColor::fromHsv(0, 255, 10) << 10 << QList<int> {20, 18, 8, 6};
    }

    void gradientStops()
    {
        // Hides the constant of the same name at the top; within this function fill is the colour
        // from the table.
        QFETCH(QColor, fill);
        QFETCH(int, level);
        QFETCH(QList<int>, values);
        const QGradientStops stops = nodeGradientStops(fill, level);
        QCOMPARE(stops.size(), 4);
        // The two middle stops nearly coincide, so the colour jumps at half height instead of
        // fading: in the level 5 row from 120 to 95.
        const QList<double> positions {0.0, 0.4999, 0.5, 1.0};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(stops.at(i).first, positions.at(i));
            const QColor color = stops.at(i).second;
            QCOMPARE(color.value(), values.at(i));
            // The gradient may change brightness only; a shift in hue or saturation would tint the
            // item.
            QCOMPARE(color.hsvHue(), fill.hsvHue());
            QCOMPARE(color.hsvSaturation(), fill.hsvSaturation());
            QCOMPARE(color.alpha(), 255);
        }
    }

    void statusIcons_data()
    {
        QTest::addColumn<NodeStatusIcon>("kind");
        QTest::addColumn<QColor>("disc");
        QTest::newRow("empty") << NodeStatusIcon::Empty << QColor(Qt::gray);
        QTest::newRow("updating") << NodeStatusIcon::Updating << QColor(Qt::lightGray);
        QTest::newRow("up to date") << NodeStatusIcon::UpToDate << QColor("#00aa00");
        QTest::newRow("warning") << NodeStatusIcon::Warning << QColor("#fd9a00");
        QTest::newRow("error") << NodeStatusIcon::Error << QColor("#aa0000");
        QTest::newRow("needs update") << NodeStatusIcon::NeedsUpdate << QColor(Qt::lightGray);
        // Transparent is the expected colour here, so the same probes prove that nothing was
        // drawn.
        QTest::newRow("a note's draws nothing") << NodeStatusIcon::None << QColor(Qt::transparent);
    }

    void statusIcons()
    {
        QFETCH(NodeStatusIcon, kind);
        QFETCH(QColor, disc);
        // At 32 pixels the square that holds the mark runs from 8 to 24, so the probes at 4 and 27
        // fall between it and the rim of the disc.
        const QImage image = statusIconPixmap(kind, 32).toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
            QCOMPARE(image.pixelColor(corner).alpha(), 0);
        // Inside the disc, outside the square that holds the mark.
        for (const QPoint point : {QPoint(4, 16), QPoint(16, 4), QPoint(27, 16)})
            QVERIFY2(near(image.pixelColor(point), disc), qPrintable(colorText(image.pixelColor(point))));
    }

    // At any size the dot under the exclamation and question marks is solid white, not a ring.
    void statusIconDotIsSolid_data()
    {
        QTest::addColumn<NodeStatusIcon>("kind");
        QTest::addColumn<int>("size");
        // Tried small and large, because a hollow dot might be filled by its own outline at 16
        // pixels and show its hole only at 400.
        QTest::newRow("warning 16") << NodeStatusIcon::Warning << 16;
        QTest::newRow("warning 400") << NodeStatusIcon::Warning << 400;
        QTest::newRow("question 400") << NodeStatusIcon::NeedsUpdate << 400;
    }

    void statusIconDotIsSolid()
    {
        QFETCH(NodeStatusIcon, kind);
        QFETCH(int, size);
        // The point probed below is (8, 12) at size 16 and (200, 300) at size 400.
        const QImage image = statusIconPixmap(kind, size).toImage();
        // The inner square starts a quarter in and is half the size: the dot sits on its bottom edge.
        const QPoint centre(size / 2, size * 3 / 4);
        QVERIFY2(near(image.pixelColor(centre), QColor(Qt::white)),
                 qPrintable(colorText(image.pixelColor(centre))));
    }

    // A stale item looks disabled and shows neither its size nor a bar; one up to date shows its
    // size; one running shows how far it got.
    void statusLook_data()
    {
        QTest::addColumn<NodeStatus>("status");
        QTest::addColumn<QColor>("expectedFill");
        QTest::addColumn<bool>("sizeShown");
        QTest::addColumn<QColor>("icon");
        QTest::newRow("needs updating")
            << NodeStatus::NeedsUpdating << staleFill << false << QColor(Qt::lightGray);
        QTest::newRow("up to date") << NodeStatus::UpToDate << fill << true << QColor("#00aa00");
        // An error does not make the item look disabled: it keeps the normal fill and shows its
        // size, and the icon alone tells.
        QTest::newRow("error") << NodeStatus::Error << fill << true << QColor("#aa0000");
    }

    void statusLook()
    {
        QFETCH(NodeStatus, status);
        QFETCH(QColor, expectedFill);
        QFETCH(bool, sizeShown);
        QFETCH(QColor, icon);
        PaintNode node({"a"}, 2);
        node.setObjectName("A");
        node.setStatus(status);
        const QImage image = rendered(node);
        // (30, 20) is inside the frame near its top left corner, where the one-letter caption
        // leaves the fill visible.
        QVERIFY(near(image.pixelColor(30, 20), expectedFill));
        QCOMPARE(inkCount(image, node.sizeRect(false)) > 0, sizeShown);
        // (60, 68) lies within the rectangle of the progress bar, so green here would mean that a
        // bar was drawn.
        QVERIFY(!near(image.pixelColor(60, 68), Qt::green));
        // The icon starts at 4.86 and its mark a quarter further in, at about 8.9, so x 7 at half
        // height hits the plain disc.
        QVERIFY2(near(image.pixelColor(7, 45), icon), qPrintable(colorText(image.pixelColor(7, 45))));
    }

    void progressBar()
    {
        PaintNode node({"a"}, 2);
        node.setStatus(NodeStatus::Updating);
        // A quarter of the bar's width is 0.25 * 108.48 = 27.12, added to its left end at 35.76.
        node.setFractionProcessed(0.25);
        const QImage image = rendered(node);
        // The bar spans 35.76 to 144.24 at 65.28 to 71.52; a quarter of it ends at 62.88.
        for (const int x : {38, 50, 61})
            QVERIFY2(near(image.pixelColor(x, 68), Qt::green), qPrintable(QString::number(x)));
        // 61 and 65 lie close on either side of the end of the green part, and 142 lies just
        // before the right end of the bar.
        for (const int x : {65, 100, 142})
            QVERIFY2(near(image.pixelColor(x, 68), Qt::lightGray), qPrintable(QString::number(x)));
        // The bar takes the place of the size label; with both drawn they would overlap.
        QCOMPARE(inkCount(image, node.sizeRect(false)), 0);
    }

    void selectedOutline()
    {
        // The highlight colour is asked of the scene, so this test needs one, unlike the others
        // here.
        GraphScene scene;
        // Made with new because the scene owns and deletes its items.
        auto *node = new PaintNode({"a"}, 2);
        scene.addItem(node);
        const QImage plain = rendered(*node);
        const QColor highlight = scene.highlightColor();
        // Without this, a plain outline that already had the highlight colour would let the check
        // after selecting pass.
        QVERIFY(!near(plain.pixelColor(3, 45), highlight));

        node->setSelected(true);
        const QImage selected = rendered(*node);
        // The outline is 6 wide: it covers what the plain 2-wide outline leaves to the fill.
        QVERIFY2(near(selected.pixelColor(3, 45), highlight),
                 qPrintable(colorText(selected.pixelColor(3, 45))));
        // The inside is tinted with the highlight too.
        QVERIFY(!near(selected.pixelColor(30, 20), plain.pixelColor(30, 20)));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("fullWidth");
        QTest::newRow("short") << "Sales" << 1 << false;
        // A workbook name followed by a sheet in brackets is split into two lines.
        QTest::newRow("file and sheet") << "sales.xlsx[Q1]" << 2 << false;
        // Brackets alone do not split a name; here they are part of the file name, before the
        // extension.
        QTest::newRow("brackets in a text file's name") << "sales[Q1].csv" << 1 << false;
        // Sixty wide letters do not fit even in the smallest type, so the text is cut to one line
        // that fills the width.
        QTest::newRow("too wide even at half size: elided") << QString(60, QLatin1Char('W')) << 1 << true;
    }

    void caption()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, fullWidth);
        PaintNode node({"a"}, 2);
        node.setObjectName(name);
        // A stale item shows no size label, so the caption is the only text in the image.
        node.setStatus(NodeStatus::NeedsUpdating);
        const QImage image = rendered(node);
        const QRectF title = node.titleRect();
        // One band per line of text; two lines must leave at least one empty row between them.
        QCOMPARE(inkBands(image, title).size(), lines);
        if (fullWidth) {
            // The outer tenth of the title at each side, 13.56 wide. Text in both strips shows
            // that the caption uses the full width instead of shrinking further.
            const QRectF leftEdge(title.x(), title.y(), 0.1 * title.width(), title.height());
            const QRectF rightEdge(title.right() - 0.1 * title.width(), title.y(), 0.1 * title.width(),
                                   title.height());
            QVERIFY(inkCount(image, leftEdge) > 0);
            QVERIFY(inkCount(image, rightEdge) > 0);
            // From 158.8 to the right edge there must be no text: the cut caption may not run out
            // of its rectangle.
            QCOMPARE(inkCount(image, QRectF(title.right() + 1, 0, 180 - title.right() - 1, 90)), 0);
        }
    }

    // With comments hidden a commented item shows a star near its top right corner instead.
    void comment_data()
    {
        QTest::addColumn<bool>("showComments");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }

    void comment()
    {
        QFETCH(bool, showComments);
        const bool before = appSettings()->showComments();
        appSettings()->setShowComments(showComments);
        PaintNode node({"a"}, 2);
        node.setObjectName("A");
        // The line break checks that a comment of several lines is drawn without spilling into the
        // size label's place.
        node.setComment("remember the\nsecond sheet");
        const QImage image = rendered(node);
        // Restored as soon as the image exists; the setting has no further part in the checks
        // below.
        appSettings()->setShowComments(before);

        // Reaches from 145 to 178 across and 30 down, far enough from the caption "A" that text
        // colour here can only be the star.
        const QRectF corner(145, 0, 33, 30);
        QCOMPARE(inkCount(image, corner) > 0, !showComments);
        // The upper part of the comment line, above where the size label sits without a comment.
        const QRectF commentTop(node.commentRect().x(), 53, node.commentRect().width(), 6);
        // The strip covers 53 to 59, the top of the comment line, which starts at 52.8.
        QCOMPARE(inkCount(image, commentTop) > 0, showComments);
        // Holds in both cases. The rectangle from 68.4 to 84 is the label's own place below a
        // comment, and the lower half of its place, 52.8 to 84, when none is shown.
        QVERIFY(inkCount(image, node.sizeRect(true)) > 0);
    }
};

MORVANE_TEST(TestNodePaint)
#include "test_nodepaint.moc"
