/*
 * Checks header labels by their reported sizes, by pixels of rendered images and by simulated
 * clicks. A plain HeaderLabel is tested for its width limit, border and literal text. A
 * CollapsibleHeaderLabel also owns an open or closed state, which a click flips, hiding or showing
 * the section widget registered with it and changing the arrow.
 */
#include "testregistry.h"
#include "ui/widgets/collapsibleheaderlabel.h"

#include <QSignalSpy>
#include <QtTest>

// Section headers: their width, border and text, and the collapsible header's section and arrow.
class TestHeaderLabel : public QObject
{
    Q_OBJECT

private slots:
    void minimumWidthIsCapped();
    void borderOnlyWithAValidColour();
    void namesAreNotMarkup();
    void clicksHideAndShowTheSection();
    void arrowSize_data();
    void arrowSize();
    void arrowColourFollowsTheBackground_data();
    void arrowColourFollowsTheBackground();
};

namespace {

const QColor border(0, 200, 0);

} // namespace

void TestHeaderLabel::minimumWidthIsCapped()
{
    const HeaderLabel label(QString(200, QLatin1Char('x')), Qt::white, Qt::black, QColor(), nullptr);
    QVERIFY(label.minimumSizeHint().width() <= 250);
    // The label puts a space before the text, and the full text stays available even though the
    // minimum width is capped.
    QCOMPARE(label.text(), QLatin1Char(' ') + QString(200, QLatin1Char('x')));
}

void TestHeaderLabel::borderOnlyWithAValidColour()
{
    // An invalid QColor means that no border is drawn.
    HeaderLabel label(QStringLiteral("Input"), Qt::white, Qt::black, QColor(), nullptr);
    label.resize(200, 24);
    QVERIFY(label.grab().toImage().pixelColor(2, 12) != border);

    label.setColors(Qt::white, Qt::black, border);
    // At height 24 the pen is 6 pixels wide and 3 of them are visible, columns 0 to 2. Column 2 is
    // thus the last border pixel, and column 10 is well clear of it.
    const QImage image = label.grab().toImage();
    // A pen a quarter of the height wide, half of it inside the widget.
    QCOMPARE(image.pixelColor(2, 12), border);
    QVERIFY(image.pixelColor(10, 12) != border);
}

void TestHeaderLabel::namesAreNotMarkup()
{
    // With automatic format detection, Qt would show this name in bold and drop its tags.
    const HeaderLabel label(QStringLiteral("<b>sales</b>.csv"), Qt::white, Qt::black, QColor(), nullptr);
    QCOMPARE(label.textFormat(), Qt::PlainText);
}

void TestHeaderLabel::clicksHideAndShowTheSection()
{
    QWidget pane;
    auto *label
        = new CollapsibleHeaderLabel(QStringLiteral("Transforms"), Qt::white, Qt::black, QColor(), &pane);
    auto *section = new QWidget(&pane);
    label->addSectionWidget(section);
    pane.show();
    QSignalSpy opened(label, &CollapsibleHeaderLabel::opened);

    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!label->isOpened());
    // isHidden() reports the section's own explicit state, independent of whether its parent is on
    // screen.
    QVERIFY(section->isHidden());
    // The label starts open, so the first click closes it, and closing does not emit opened.
    QCOMPARE(opened.count(), 0);

    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(label->isOpened());
    QVERIFY(!section->isHidden());
    QCOMPARE(opened.count(), 1);
}

void TestHeaderLabel::arrowSize_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    // The arrow is 2 pixels smaller than the header and its size is rounded down to an even
    // number: 25 gives 23, then 22. A height of 2 leaves nothing, so the pixmap is empty.
    QTest::newRow("24") << 24 << 22;
    QTest::newRow("25") << 25 << 22;
    QTest::newRow("2") << 2 << 0;
}

void TestHeaderLabel::arrowSize()
{
    QFETCH(int, height);
    QFETCH(int, size);
    CollapsibleHeaderLabel label(QStringLiteral("Inputs"), Qt::white, Qt::black, QColor(), nullptr);
    label.resize(200, height);
    QCOMPARE(label.arrowPixmap().size(), QSize(size, size));
}

void TestHeaderLabel::arrowColourFollowsTheBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("arrow");
    QTest::newRow("light header") << QColor(240, 240, 240) << QColor(108, 108, 108);
    QTest::newRow("dark header") << QColor(30, 30, 30) << QColor(154, 154, 154);
}

void TestHeaderLabel::arrowColourFollowsTheBackground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, arrow);
    // The colour must hold for both arrow shapes, so a fresh label is tested open and then closed
    // by a click.
    for (const bool open : {true, false}) {
        CollapsibleHeaderLabel label(QStringLiteral("Inputs"), background, Qt::black, QColor(), nullptr);
        label.resize(200, 24);
        // The label is never shown, so its style has to be applied explicitly before the pixmap is
        // read.
        label.ensurePolished();
        if (!open)
            QTest::mouseClick(&label, Qt::LeftButton);
        const QImage image = label.arrowPixmap().toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Partly transparent pixels, such as smoothed edges, are skipped because their
                // stored colour can be rounded.
                if (pixel.alpha() == 255) {
                    QCOMPARE(pixel.rgb(), arrow.rgb());
                    ++opaque;
                }
            }
        }
        // Without this check, a fully transparent pixmap would pass because no pixel was ever
        // compared.
        QVERIFY(opaque > 0);
    }
}

MORVANE_TEST(TestHeaderLabel)
#include "test_headerlabel.moc"
