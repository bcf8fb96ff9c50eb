/*
 * Exercises free GUI helper functions on small widgets or mime data built inside the tests, then
 * compares sizes, pixels, focus policies or returned text. The geometry tests share one settings
 * key, which cleanup() removes after every test function and data row, so a stored rectangle
 * cannot reach the next one. Slots ending in _data fill a table, and the slot of the same name
 * then runs once per row. Wheel and focus events are built by hand and given straight to the
 * filter, so no real input is needed.
 */
#include "ui/appaccess.h"

#include "services/settings.h"
#include "testregistry.h"
#include "ui/widgets/mousewheeleventfilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTableWidget>
#include <QWheelEvent>
#include <QtTest>

namespace {

const QString geometryKey = QStringLiteral("test_window_geometry");

// Painting has to happen inside paintEvent(), since Qt allows a QPainter on a widget only there.
class MessageWidget : public QWidget
{
public:
    QString message;

protected:
    void paintEvent(QPaintEvent *) override { paintWidgetMessage(this, message); }
};

// One notch upwards: 120 eighths of a degree make 15 degrees. Each check takes a new event,
// because a filter may change its accepted flag.
QWheelEvent wheelEvent()
{
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

} // namespace

// Window geometry, column widths, painted hints, the wheel filter and the clipboard.
class TestAppAccess : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { appSettings()->remove(geometryKey); }

    void restoredGeometry_data()
    {
        QTest::addColumn<double>("scale"); // of the available area
        QTest::addColumn<QPoint>("offset"); // from its top left
        QTest::addColumn<bool>("fits");
        QTest::newRow("fits") << 0.5 << QPoint(20, 30) << true;
        QTest::newRow("too large") << 1.5 << QPoint(0, 0) << false;
    }

    // With an available area of 1000x800, the scale 0.5 stores 500x400 and must come back
    // unchanged, while 1.5 stores 1500x1200 and must come back at 950x760 or less, centred.
    void restoredGeometry()
    {
        QFETCH(double, scale);
        QFETCH(QPoint, offset);
        QFETCH(bool, fits);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect stored(available.topLeft() + offset, available.size() * scale);
        {
            // The saved window is gone before the other one is made, so the rectangle can only
            // travel through the settings key.
            QWidget saved;
            saved.setGeometry(stored);
            saveWindowGeometry(&saved, geometryKey);
        }
        QWidget window;
        restoreWindowGeometry(&window, geometryKey, false);
        const QRect restored = window.geometry();
        if (fits) {
            QCOMPARE(restored, stored);
            return;
        }
        QVERIFY(restored.width() <= int(available.width() * 0.95));
        QVERIFY(restored.height() <= int(available.height() * 0.95));
        // Halving absorbs a one-pixel rounding difference such as 500 against 501, which both give
        // 250.
        QCOMPARE(restored.center().x() / 2, available.center().x() / 2);
        QCOMPARE(restored.center().y() / 2, available.center().y() / 2);
    }

    void highlightWithoutMainWindowIsThePalettes()
    {
        QCOMPARE(highlightColor(), QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
    }

    void missingGeometryTakesNaturalSize()
    {
        QLineEdit natural;
        natural.adjustSize();
        QLineEdit window;
        window.resize(natural.size() * 3);
        restoreWindowGeometry(&window, geometryKey, true);
        QCOMPARE(window.size(), natural.size());
    }

    void fitColumnWidths_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("maximumRows");
        QTest::addColumn<int>("width");
        // One-letter texts end at a width of 30 and 500 letters at 300, so the two act as lower
        // and upper limits here. With maximumRows 0 the long cell is not measured and the short
        // header decides.
        QTest::newRow("short texts") << "a"
                                     << "b" << 10 << 30;
        QTest::newRow("long text") << "a" << QString(500, QLatin1Char('w')) << 10 << 300;
        QTest::newRow("only the header without rows") << "a" << QString(500, QLatin1Char('w')) << 0 << 30;
    }

    // The free function needs the :: prefix, because this slot has the same name and would hide
    // it.
    void fitColumnWidths()
    {
        QFETCH(QString, header);
        QFETCH(QString, cell);
        QFETCH(int, maximumRows);
        QFETCH(int, width);
        QTableWidget table(1, 1);
        table.setHorizontalHeaderItem(0, new QTableWidgetItem(header));
        table.setItem(0, 0, new QTableWidgetItem(cell));
        ::fitColumnWidths(&table, maximumRows);
        QCOMPARE(table.columnWidth(0), width);
    }

    // The middle comparison proves that a message does change the picture; without it the last one
    // would also pass for a helper that never paints.
    void emptyMessagePaintsNothing()
    {
        MessageWidget widget;
        widget.resize(200, 100);
        const QImage blank = widget.grab().toImage();
        widget.message = QStringLiteral("Select 1 item in the Center pane to view");
        QVERIFY(widget.grab().toImage() != blank);
        widget.message.clear();
        QCOMPARE(widget.grab().toImage(), blank);
    }

    void wheelOnlyWithFocus()
    {
        QWidget pane;
        auto *combo = new QComboBox(&pane);
        installMouseWheelFilter(combo);
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        auto *filter = combo->findChild<MouseWheelEventFilter *>();
        QVERIFY(filter);

        QWheelEvent withoutFocus = wheelEvent();
        // True stops the combo box from handling the event, and the ignored flag lets Qt offer the
        // wheel to the parent, which can then scroll.
        QVERIFY(filter->eventFilter(combo, &withoutFocus));
        QVERIFY(!withoutFocus.isAccepted());

        // Focus changes are what switch the policy: WheelFocus while the box has focus,
        // StrongFocus again afterwards.
        QFocusEvent focusIn(QEvent::FocusIn);
        filter->eventFilter(combo, &focusIn);
        QCOMPARE(combo->focusPolicy(), Qt::WheelFocus);
        QWheelEvent withFocus = wheelEvent();
        QVERIFY(!filter->eventFilter(combo, &withFocus));

        QFocusEvent focusOut(QEvent::FocusOut);
        filter->eventFilter(combo, &focusOut);
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);

        // Other widgets are left alone.
        QLineEdit edit;
        QWheelEvent onEdit = wheelEvent();
        QVERIFY(!filter->eventFilter(&edit, &onEdit));
    }

    void clipboardText_data()
    {
        QTest::addColumn<QString>("csv"); // empty: not offered
        QTest::addColumn<QString>("plain"); // empty: not offered
        QTest::addColumn<QString>("pasted");
        // The accented letter takes two bytes in UTF-8, so decoding with a one-byte encoding would
        // show up.
        QTest::newRow("comma-separated preferred") << "a,\u00e9"
                                                   << "a\tb"
                                                   << "a,\u00e9";
        QTest::newRow("plain text") << ""
                                    << "a\tb"
                                    << "a\tb";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }

    void clipboardText()
    {
        QFETCH(QString, csv);
        QFETCH(QString, plain);
        QFETCH(QString, pasted);
        QMimeData data;
        if (!csv.isEmpty())
            data.setData(QStringLiteral("text/csv"), csv.toUtf8());
        if (!plain.isEmpty())
            data.setText(plain);
        QCOMPARE(::clipboardText(&data), pasted);
        QCOMPARE(::clipboardText(nullptr), QString());
    }
};

MORVANE_TEST(TestAppAccess)
#include "test_appaccess.moc"
