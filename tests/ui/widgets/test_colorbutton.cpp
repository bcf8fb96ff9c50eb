/*
 * Checks the style a ColorButton derives from its colour, the signals it emits after its modal
 * colour dialog closes, and the contents and selection of a ColorComboBox. The dialog test has to
 * schedule its answer before clicking, because the click returns only once the dialog is done. The
 * widgets are read directly, without being shown.
 */
#include "testregistry.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/colorcombobox.h"

#include <QApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The colour swatch: its text colour, and what the colour dialog's answer emits; and the combo of
// named colours.
class TestColorButton : public QObject
{
    Q_OBJECT

private slots:
    void textContrastsWithTheColour_data();
    void textContrastsWithTheColour();
    void dialogAnswer_data();
    void dialogAnswer();
    void comboOfNamedColours();
};

void TestColorButton::textContrastsWithTheColour_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("styleSheet");
    // These two neighbouring greys fix the threshold: 128 still counts as light and gets black
    // text, 127 is dark and gets white.
    QTest::newRow("#808080 is light")
        << QColor(0x80, 0x80, 0x80)
        << "ColorButton{background-color: rgb(128, 128, 128); color: rgb(0, 0, 0); }";
    QTest::newRow("#7f7f7f is dark") << QColor(
        0x7f, 0x7f, 0x7f) << "ColorButton{background-color: rgb(127, 127, 127); color: rgb(255, 255, 255); }";
    // A default QColor is invalid, and the button must then have an empty style sheet rather than
    // a black background.
    QTest::newRow("no colour, no style") << QColor() << "";
}

void TestColorButton::textContrastsWithTheColour()
{
    QFETCH(QColor, color);
    QFETCH(QString, styleSheet);
    const ColorButton button(nullptr, color);
    QCOMPARE(button.styleSheet(), styleSheet);
    QCOMPARE(button.color(), color);
}

void TestColorButton::dialogAnswer_data()
{
    QTest::addColumn<QColor>("start");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QList<QColor>>("emitted");
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    QTest::newRow("cancel without a colour") << QColor() << false << QList<QColor>();
    // Cancelling still emits when the button holds a valid colour, so receivers cannot take the
    // signal as proof of a change.
    QTest::newRow("cancel re-emits the colour") << red << false << QList<QColor> {red};
    QTest::newRow("accept emits the choice") << red << true << QList<QColor> {blue};
}

void TestColorButton::dialogAnswer()
{
    QFETCH(QColor, start);
    QFETCH(bool, accept);
    QFETCH(QList<QColor>, emitted);
    ColorButton button(nullptr, start);
    QSignalSpy changed(&button, &ColorButton::colorChanged);
    // The zero timer fires inside the dialog's own event loop, which is the only chance to answer
    // it while mouseClick() is blocked. It must therefore be queued before the click.
    QTimer::singleShot(0, [accept] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (accept) {
            dialog->setCurrentColor(Qt::blue);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });

    // A click opens the dialog.
    QTest::mouseClick(&button, Qt::LeftButton);

    QList<QColor> seen;
    // Each recorded emission is a list of arguments; the colour is the first.
    for (const QList<QVariant> &arguments : changed)
        seen << arguments.first().value<QColor>();
    QCOMPARE(seen, emitted);
    if (!emitted.isEmpty())
        QCOMPARE(button.color(), emitted.last());
}

void TestColorButton::comboOfNamedColours()
{
    ColorComboBox combo(nullptr,
                        {{QColor(Qt::yellow), QStringLiteral("Yellow")}, {QColor(Qt::cyan), "Cyan"}});
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(1), QStringLiteral("Cyan"));
    const QImage swatch = combo.itemData(1, Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(swatch.size(), QSize(16, 16));
    // The corner pixel belongs to the swatch's black outline, the centre pixel to its fill.
    QCOMPARE(swatch.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(swatch.pixelColor(8, 8), QColor(Qt::cyan));
    QCOMPARE(combo.focusPolicy(), Qt::StrongFocus);

    combo.setCurrentColor(Qt::cyan);
    QCOMPARE(combo.currentColor(), QColor(Qt::cyan));
    // Red is not in the list, so the selection must stay on Cyan, index 1, instead of being
    // cleared.
    combo.setCurrentColor(Qt::red);
    QCOMPARE(combo.currentIndex(), 1);
}

MORVANE_TEST(TestColorButton)
#include "test_colorbutton.moc"
