/*
 * Checks the fixed-width column tools: the automatic/manual chooser, the dialog that edits a list
 * of widths, and the preview that draws the columns over sample lines. Dialog tests start from a
 * list of widths, select table rows or click the preview, press buttons and read the widths and
 * selection back. Preview tests turn character positions into pixels with charWidth(), then click
 * the viewport or grab it as an image. Where a test has a matching _data function, Qt Test runs
 * that first and then calls the test once for each row.
 */
#include "testregistry.h"
#include "ui/itempanes/fixedwidthautomanualwidget.h"
#include "ui/itempanes/fixedwidthmanualdialog.h"
#include "ui/itempanes/fixedwidthpreviewwidget.h"
#include "widgetprobes.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Rows count from 0 and last is included; table columns 0 to 2 are covered. The old selection is
// cleared first because setRangeSelected adds to it.
void selectRows(FixedWidthManualDialog &dialog, int first, int last)
{
    QTableWidget *table = dialog.tableWidget();
    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, 2), true);
}

// An unlisted name gives a null pointer, which the callers dereference, so a new action in the
// data rows needs an entry here first.
QPushButton *button(FixedWidthManualDialog &dialog, const QString &name)
{
    const QMap<QString, QPushButton *> buttons {{"merge", dialog.mergeButton()},
                                                {"split", dialog.splitButton()},
                                                {"insert left", dialog.insertLeftButton()},
                                                {"insert right", dialog.insertRightButton()},
                                                {"delete", dialog.deleteButton()}};
    return buttons.value(name);
}

// The x positions, near the bottom of the image, whose colour differs from the row's first pixel:
// the column end lines below the text.
QList<int> markedColumns(const QImage &image)
{
    const int y = image.height() - 5;
    // The row's first pixel stands for the background, so a line drawn at x 0 would turn the
    // result inside out. A line two pixels wide gives two positions.
    const QColor background = image.pixelColor(0, y);
    QList<int> positions;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != background)
            positions.append(x);
    }
    return positions;
}

} // namespace

class TestFixedWidths : public QObject
{
    Q_OBJECT

private slots:
    void autoManualShowsEditButton();
    void startsAndEnds();
    void widthsHeldToRange();
    void edits_data();
    void edits();
    void buttonStates_data();
    void buttonStates();
    void previewClicksSelectRows();
    void rulerLines_data();
    void rulerLines();
    void previewPaintsColumns();
    void previewFollowsScrolling();
};

void TestFixedWidths::autoManualShowsEditButton()
{
    FixedWidthAutoManualWidget widget(nullptr, true);
    // A child is not visible until its parent is shown, so without this the hidden-button checks
    // would prove nothing.
    widget.show();
    QCOMPARE(widget.comboBox()->itemText(0), QStringLiteral("Automatic"));
    QCOMPARE(widget.comboBox()->itemText(1), QStringLiteral("Manual"));
    QVERIFY(widget.isAutomatic());
    QVERIFY(!widget.editButton()->isVisible());
    QSignalSpy changed(&widget, &FixedWidthAutoManualWidget::comboChanged);
    QSignalSpy edit(&widget, &FixedWidthAutoManualWidget::manualEditClicked);
    widget.comboBox()->setCurrentIndex(1);
    QCOMPARE(changed.count(), 1);
    // The mode runs opposite to the combo index: item 1, Manual, is mode 0.
    QCOMPARE(widget.mode(), 0);
    QVERIFY(widget.editButton()->isVisible());
    widget.editButton()->click();
    QCOMPARE(edit.count(), 1);
    widget.comboBox()->setCurrentIndex(0);
    QVERIFY(!widget.editButton()->isVisible());
}

void TestFixedWidths::startsAndEnds()
{
    // A start is 1 plus the widths before it, and an end is start + width - 1: the second column
    // starts at 1 + 3 = 4 and ends at 4 + 5 - 1 = 8.
    FixedWidthManualDialog dialog(nullptr, {3, 5, 2}, {"abcdefghij"});
    QCOMPARE(columnTexts(dialog.tableWidget(), 1), (QStringList {"1", "4", "9"}));
    QCOMPARE(columnTexts(dialog.tableWidget(), 2), (QStringList {"3", "8", "10"}));
    QCOMPARE(dialog.columnsCountLabel()->text(), QStringLiteral("Columns: 3"));
    QCOMPARE(dialog.tableWidget()->verticalHeaderItem(2)->text(), QStringLiteral("Column 3"));
    QVERIFY(!dialog.isWindowModified());
    // Widening the first column by one moves the later starts from 4 and 9 to 5 and 10 but leaves
    // the other widths alone.
    qobject_cast<QSpinBox *>(dialog.tableWidget()->cellWidget(0, 0))->setValue(4);
    QCOMPARE(columnTexts(dialog.tableWidget(), 1), (QStringList {"1", "5", "10"}));
    QCOMPARE(dialog.widths(), (QList<int> {4, 5, 2}));
    QVERIFY(dialog.isWindowModified());
}

void TestFixedWidths::widthsHeldToRange()
{
    // Widths outside 1 to 9999 are clamped, not dropped: 12000 becomes 9999 and 0 becomes 1.
    FixedWidthManualDialog dialog(nullptr, {12000, 0}, {});
    QCOMPARE(dialog.widths(), (QList<int> {9999, 1}));
}

void TestFixedWidths::edits_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QList<int>>("selected");
    // An odd width gives the spare character to the left part, and both parts end up selected.
    QTest::newRow("split odd") << QList<int> {7} << 0 << 0 << "split" << QList<int> {4, 3}
                               << QList<int> {0, 1};
    QTest::newRow("merge three") << QList<int> {1, 2, 3, 4} << 1 << 3 << "merge" << QList<int> {1, 9}
                                 << QList<int> {1};
    // However many rows are selected, an insertion adds one column of width 1 and selects only
    // that: left goes before the first selected row, right after the last, here at index 4.
    QTest::newRow("insert left") << QList<int> {1, 2, 3, 4, 5} << 1 << 3 << "insert left"
                                 << QList<int> {1, 1, 2, 3, 4, 5} << QList<int> {1};
    QTest::newRow("insert right") << QList<int> {1, 2, 3, 4, 5} << 1 << 3 << "insert right"
                                  << QList<int> {1, 2, 3, 4, 1, 5} << QList<int> {4};
    // The row that moves up into the first freed position becomes selected. With nothing below, as
    // in the next two cases, the selection is empty.
    QTest::newRow("delete middle") << QList<int> {1, 2, 3, 4} << 1 << 2 << "delete" << QList<int> {1, 4}
                                   << QList<int> {1};
    QTest::newRow("delete last") << QList<int> {1, 2, 3} << 2 << 2 << "delete" << QList<int> {1, 2}
                                 << QList<int>();
    QTest::newRow("delete all") << QList<int> {1, 2} << 0 << 1 << "delete" << QList<int>() << QList<int>();
}

void TestFixedWidths::edits()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, action);
    QFETCH(QList<int>, result);
    QFETCH(QList<int>, selected);
    FixedWidthManualDialog dialog(nullptr, widths, {});
    selectRows(dialog, first, last);
    // click() does nothing on a disabled button, so this check tells a wrong button state from a
    // wrong edit.
    QVERIFY(button(dialog, action)->isEnabled());
    button(dialog, action)->click();
    QCOMPARE(dialog.widths(), result);
    QCOMPARE(dialog.selectedRows(), selected);
    QCOMPARE(dialog.columnsCountLabel()->text(), QStringLiteral("Columns: %1").arg(result.size()));
}

void TestFixedWidths::buttonStates_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("enabled");
    // A first row of -1 means that no selection is made. Buttons left out of the list must be
    // disabled.
    QTest::newRow("nothing selected") << QList<int> {2, 3} << -1 << -1 << QStringList();
    QTest::newRow("one of width 1") << QList<int> {1, 3} << 0 << 0
                                    << QStringList {"insert left", "insert right", "delete"};
    QTest::newRow("one of width 3") << QList<int> {1, 3} << 1 << 1
                                    << QStringList {"split", "insert left", "insert right", "delete"};
    QTest::newRow("two") << QList<int> {1, 3} << 0 << 1
                         << QStringList {"merge", "insert left", "insert right", "delete"};
    // A single remaining row cannot be deleted, yet both rows of two may go together, as "delete
    // all" in edits_data shows.
    QTest::newRow("only row") << QList<int> {4} << 0 << 0
                              << QStringList {"split", "insert left", "insert right"};
}

void TestFixedWidths::buttonStates()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, enabled);
    FixedWidthManualDialog dialog(nullptr, widths, {});
    if (first >= 0)
        selectRows(dialog, first, last);
    for (const char *name : {"merge", "split", "insert left", "insert right", "delete"})
        QCOMPARE(button(dialog, QLatin1String(name))->isEnabled(), enabled.contains(QLatin1String(name)));
}

void TestFixedWidths::previewClicksSelectRows()
{
    // The widths cover characters 0-2, 3-7, 8-9 and 10-13, so character 4 selects row 1, character
    // 12 row 3, and character 30 lies past them all and changes nothing.
    FixedWidthManualDialog dialog(nullptr, {3, 5, 2, 4}, {"aaabbbbbccdddd"});
    dialog.show();
    FixedWidthPreviewWidget *preview = dialog.previewWidget();
    const double charWidth = preview->charWidth();
    auto clickAt = [&](int character, Qt::KeyboardModifiers modifiers) {
        // Half a character is added to aim at the middle of the glyph, away from the column edges.
        // A scroll area takes its mouse input on the viewport.
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, modifiers,
                          QPoint(int((character + 0.5) * charWidth), 5));
    };
    clickAt(4, Qt::NoModifier);
    QCOMPARE(dialog.selectedRows(), QList<int> {1});
    clickAt(12, Qt::ShiftModifier);
    QCOMPARE(dialog.selectedRows(), (QList<int> {1, 2, 3}));
    clickAt(0, Qt::NoModifier);
    QCOMPARE(dialog.selectedRows(), QList<int> {0});
    clickAt(30, Qt::NoModifier);
    QCOMPARE(dialog.selectedRows(), QList<int> {0});
}

void TestFixedWidths::rulerLines_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("ruler");
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("short") << 5 << QStringList {"12345"};
    QTest::newRow("nine") << 9 << QStringList {"123456789"};
    // The ruler is read downwards: position 12 has 1 in the first line and 2 in the second, and
    // positions below 10 get a leading zero.
    QTest::newRow("twelve") << 12 << QStringList {"000000000111", "123456789012"};
    QString hundreds = QString(99, '0') + "11";
    QString tens;
    QString units;
    for (int i = 1; i <= 101; ++i) {
        // The outer % 10 matters from position 100 on, where i / 10 is 10 and has to show as 0.
        tens += QString::number((i / 10) % 10);
        units += QString::number(i % 10);
    }
    QTest::newRow("hundred and one") << 101 << QStringList {hundreds, tens, units};
}

void TestFixedWidths::rulerLines()
{
    QFETCH(int, length);
    QFETCH(QStringList, ruler);
    FixedWidthPreviewWidget preview(nullptr);
    const QStringList lines {QString(length, 'x'), "ab"};
    preview.setLines(length ? lines : QStringList());
    QCOMPARE(preview.rulerLineCount(), ruler.size());
    const QStringList text = preview.toPlainText().split('\n');
    QCOMPARE(text.mid(0, ruler.size()), ruler);
    // Splitting an empty text still gives one empty string, so the case without lines compares the
    // whole text instead.
    if (length)
        QCOMPARE(text.mid(ruler.size()), lines);
    else
        QCOMPARE(preview.toPlainText(), QString());
}

void TestFixedWidths::previewPaintsColumns()
{
    FixedWidthPreviewWidget preview(nullptr);
    preview.resize(400, 200);
    preview.setLines({"aaaabbbb", "aaaabbbb"});
    // The widths cover six of the eight characters, which leaves the last two and the space to
    // their right outside the columns.
    preview.setWidths({4, 2});
    preview.setSelectedColumns({0});
    preview.show();
    const QImage image = preview.viewport()->grab().toImage();
    const int charWidth = int(preview.charWidth());
    // This height is below the text, so no glyph colours the samples.
    const int low = image.height() - 5;
    // The selected column is tinted down to the bottom, the unselected one is not, and the part
    // no column reads is greyed.
    const QColor selected = image.pixelColor(charWidth * 2, low);
    const QColor unselected = image.pixelColor(int(charWidth * 5), low);
    const QColor beyond = image.pixelColor(image.width() - 5, low);
    QVERIFY(selected != unselected);
    QVERIFY(beyond != unselected);
    QVERIFY(beyond != selected);
}

void TestFixedWidths::previewFollowsScrolling()
{
    FixedWidthPreviewWidget preview(nullptr);
    preview.resize(200, 150);
    preview.setLines({QString(200, 'x')});
    preview.setWidths({20, 30, 150});
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QSignalSpy clicked(&preview, &FixedWidthPreviewWidget::colClicked);
    const double charWidth = preview.charWidth();
    // Character 25 is in column 1, which covers 20 to 49. Scrolled by 10 characters it appears
    // where character 15 was; a preview that ignored the scroll offset would report column 0
    // there.
    const int x = int(25 * charWidth);
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    const QImage before = preview.viewport()->grab().toImage();
    const int shift = int(10 * charWidth);
    // setValue clamps to the maximum, so a smaller range would scroll by less than shift and spoil
    // the arithmetic below.
    QVERIFY(preview.horizontalScrollBar()->maximum() >= shift);
    preview.horizontalScrollBar()->setValue(shift);
    preview.onScrolled();
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x - shift, 5));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toInt(), 1);
    QCOMPARE(clicked.at(1).at(0).toInt(), 1);
    // Every column end is now drawn the scrolled pixels further left.
    const QImage after = preview.viewport()->grab().toImage();
    QList<int> shifted;
    for (int position : markedColumns(before))
        shifted.append(position - shift);
    while (!shifted.isEmpty() && shifted.first() < 0)
        shifted.removeFirst();
    // Without this, two images with no lines at all would compare equal. The mid() below leaves
    // out lines that scrolling brought in on the right.
    QVERIFY(!markedColumns(after).isEmpty());
    QCOMPARE(markedColumns(after).mid(0, shifted.size()), shifted);
}

MORVANE_TEST(TestFixedWidths)
#include "test_fixedwidths.moc"
