/*
 * Drives ValuesTableWidget through Qt Test and checks its clipboard output, context menu entries,
 * painted pixels, size hint and tool tip. A slot ending in _data supplies the rows that Qt Test
 * feeds, one at a time, to the slot of the same name. Each test builds its own table, mostly
 * loaded through fill() and, where copying matters, selected through selectAll(). The clipboard
 * and appSettings() outlive a single test, so a test that uses them writes its own state before
 * reading anything back.
 */
#include "services/settings.h"
#include "testregistry.h"
#include "ui/widgets/valuestablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

// The read-only value tables: what a copy puts on the clipboard, and how the table sizes itself.
class TestValuesTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void fullValueIsCopied();
    void controlShiftCLeavesOutTheHeader();
    void copyMenuOnCellsAndHeader_data();
    void copyMenuOnCellsAndHeader();
    void borderRows_data();
    void borderRows();
    void oneRowAsksForTwo();
    void noDataTextOnlyWithoutRows();
    void toolTipInTheFirstSessions_data();
    void toolTipInTheFirstSessions();
};

namespace {

// The counts are set before the labels and items because both need existing columns and rows to
// land in. The table takes ownership of each item and deletes the one it replaces, so a table can
// be filled again.
void fill(ValuesTableWidget &table, const QStringList &headers, const QList<QStringList> &rows)
{
    table.setColumnCount(headers.size());
    table.setHorizontalHeaderLabels(headers);
    table.setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column)
            table.setItem(row, column, new QTableWidgetItem(rows.at(row).at(column)));
    }
}

// Range bounds are inclusive, hence the - 1, and the table needs at least one row and column.
// Hidden rows and columns fall inside the range too, so leaving them out is up to the copy.
void selectAll(ValuesTableWidget &table)
{
    table.setRangeSelected(QTableWidgetSelectionRange(0, 0, table.rowCount() - 1, table.columnCount() - 1),
                           true);
}

} // namespace

void TestValuesTableWidget::copy_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<QStringList>>("rows");
    // -1 means hide nothing; copy() acts on indexes from 0 up.
    QTest::addColumn<int>("hiddenRow");
    QTest::addColumn<int>("hiddenColumn");
    // Rows are joined by \r\n with none after the last. A value holding a comma or quote is
    // wrapped in quotes and its own quotes are doubled: 1,234 becomes "1,234".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << QStringList {"A", "B"} << QList<QStringList> {{"1", "2"}, {"3", "4"}} << -1
                           << -1 << "A,B\r\n1,2\r\n3,4"
                           << "<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr>"
                              "<tr><td>3</td><td>4</td></tr></table>";
    // Hiding row 1 drops 4,5,6 and hiding column 1 drops B, 2 and 8, which leaves 1,3 and 7,9
    // under A,C.
    QTest::newRow("hidden row and column left out")
        << QStringList {"A", "B", "C"}
        << QList<QStringList> {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}} << 1 << 1
        << "A,C\r\n1,3\r\n7,9"
        << "<table><tr><th>A</th><th>C</th></tr><tr><td>1</td><td>3</td></tr>"
           "<tr><td>7</td><td>9</td></tr></table>";
    // Pasted elsewhere, a value keeps its column and markup stays text.
    QTest::newRow("quoted and escaped")
        << QStringList {"Count", "Note"}
        << QList<QStringList> {{"1,234", "say \"hi\""}, {"<img src=x>", "a & b"}} << -1 << -1
        << "Count,Note\r\n\"1,234\",\"say \"\"hi\"\"\"\r\n<img src=x>,a & b"
        << "<table><tr><th>Count</th><th>Note</th></tr><tr><td>1,234</td><td>say &quot;hi&quot;</td></tr>"
           "<tr><td>&lt;img src=x&gt;</td><td>a &amp; b</td></tr></table>";
}

void TestValuesTableWidget::copy()
{
    QFETCH(QStringList, headers);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, hiddenRow);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, text);
    QFETCH(QString, html);
    ValuesTableWidget table;
    fill(table, headers, rows);
    if (hiddenRow >= 0)
        table.setRowHidden(hiddenRow, true);
    if (hiddenColumn >= 0)
        table.setColumnHidden(hiddenColumn, true);
    selectAll(table);

    table.copySelection(true);

    // The clipboard owns this object, so the pointer must not be kept past the next clipboard
    // change.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), text);
    QCOMPARE(data->html(), html);
}

void TestValuesTableWidget::fullValueIsCopied()
{
    ValuesTableWidget table;
    fill(table, {"A"}, {{"short…"}});
    // The cell displays the shortened text while Qt::UserRole holds the full one, and the copy has
    // to prefer the latter. Cells from fill() have no such data and are copied as displayed.
    table.item(0, 0)->setData(Qt::UserRole, QStringLiteral("short and then much longer"));
    selectAll(table);
    table.copySelection(false);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("short and then much longer"));
}

void TestValuesTableWidget::controlShiftCLeavesOutTheHeader()
{
    ValuesTableWidget table;
    fill(table, {"A", "B"}, {{"1", "2"}});
    selectAll(table);
    // The two shortcuts expect different texts, so the second comparison can't pass on what the
    // first key press left behind.
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1,2"));
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A,B\r\n1,2"));
}

void TestValuesTableWidget::copyMenuOnCellsAndHeader_data()
{
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<bool>("selected");
    QTest::newRow("cells, selection") << false << true;
    QTest::newRow("header, no selection") << true << false;
}

void TestValuesTableWidget::copyMenuOnCellsAndHeader()
{
    QFETCH(bool, onHeader);
    QFETCH(bool, selected);
    ValuesTableWidget table;
    fill(table, {"A"}, {{"1"}});
    table.resize(200, 200);
    table.show();
    if (selected)
        selectAll(table);
    QStringList entries;
    // Armed before the menu is opened, because the opening call blocks in the menu's own event
    // loop and the timer fires inside it. The lambda closes the menu to let that call return. A
    // failing QVERIFY leaves just the lambda.
    QTimer::singleShot(0, [&entries] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            entries << QStringLiteral("%1|%2|%3")
                           .arg(action->text(), action->shortcut().toString(),
                                action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        menu->close();
    });
    if (onHeader) {
        emit table.horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    } else {
        // visualItemRect() gives viewport coordinates, so the mouse event goes to the viewport and
        // not to the table.
        const QPoint cell = table.visualItemRect(table.item(0, 0)).center();
        QTest::mouseRelease(table.viewport(), Qt::RightButton, {}, cell);
    }
    const QString state = selected ? QStringLiteral("on") : QStringLiteral("off");
    // Without a selection both entries are still listed, but disabled.
    QCOMPARE(entries,
             QStringList({"&Copy Selected With Header|Ctrl+C|" + state,
                          "Copy Selected &Without Header|Ctrl+Shift+C|" + state}));
}

void TestValuesTableWidget::borderRows_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown row gets its line") << false;
    QTest::newRow("hidden row draws none") << true;
}

void TestValuesTableWidget::borderRows()
{
    QFETCH(bool, hidden);
    ValuesTableWidget table;
    table.resize(300, 300);
    fill(table, {"A"}, {{""}, {""}, {""}});
    // Grid lines and alternating colours are turned off, and the cells are empty, so that they add
    // no pixels that could be mistaken for the border line.
    table.setShowGrid(false);
    table.setAlternatingRowColors(false);
    table.setBorderRows({2});
    table.setRowHidden(2, hidden);
    table.show();
    const QRgb line = table.palette().color(QPalette::Dark).rgb();
    const QImage image = table.viewport()->grab().toImage();
    int linePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        linePixels += image.pixel(150, y) == line ? 1 : 0;
    const bool drawn = linePixels > 0;
    // The line is expected one pixel below the top of row 2: with rows 24 high, that row starts at
    // y = 48 and the line is at 49. The position is checked just when something was drawn; the
    // last comparison decides whether it should have been.
    if (drawn)
        QCOMPARE(image.pixel(150, table.verticalHeader()->sectionViewportPosition(2) + 1), line);
    QCOMPARE(drawn, !hidden);
}

void TestValuesTableWidget::oneRowAsksForTwo()
{
    ValuesTableWidget table;
    fill(table, {"A"}, {{"1"}});
    const int rowHeight = table.verticalHeader()->defaultSectionSize();
    // A single row still asks for the height of two: with 24 pixel rows and a 26 pixel header, 2 *
    // 24 + 26 = 74.
    QCOMPARE(table.sizeHint().height(), 2 * rowHeight + table.horizontalHeader()->sizeHint().height());
}

void TestValuesTableWidget::noDataTextOnlyWithoutRows()
{
    ValuesTableWidget table;
    table.resize(300, 200);
    fill(table, {"A"}, {});
    const QImage blank = table.grab().toImage();
    table.setNoDataText(QStringLiteral("No values"));
    QVERIFY(table.grab().toImage() != blank);

    fill(table, {"A"}, {{"1"}});
    // The text is cleared before the reference image is taken; otherwise both images could contain
    // it and still match.
    table.setNoDataText(QString());
    const QImage withRow = table.grab().toImage();
    table.setNoDataText(QStringLiteral("No values"));
    QCOMPARE(table.grab().toImage(), withRow);
}

void TestValuesTableWidget::toolTipInTheFirstSessions_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<bool>("shown");
    // 2 and 3 sit on either side of the limit.
    QTest::newRow("second session") << 2 << true;
    QTest::newRow("third session") << 3 << false;
}

void TestValuesTableWidget::toolTipInTheFirstSessions()
{
    QFETCH(int, sessions);
    QFETCH(bool, shown);
    // The setting must be in place before the table is constructed, as the tool tip is decided
    // there. It is removed ahead of QCOMPARE, which returns early on failure and would leave the
    // value behind for later tests.
    appSettings()->setValue(QStringLiteral("sessions"), sessions);
    const ValuesTableWidget table;
    appSettings()->remove(QStringLiteral("sessions"));
    QCOMPARE(table.toolTip(),
             shown ? QStringLiteral("Data values.\nSelect cell(s) and Ctrl+C to copy to clipboard.")
                   : QString());
}

MORVANE_TEST(TestValuesTableWidget)
#include "test_valuestablewidget.moc"
