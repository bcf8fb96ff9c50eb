/*
 * Drives DataTableView through its public calls, header signals and simulated mouse and key
 * events, then reads back overlay texts, column widths, scroll offsets, hidden sections, menus and
 * clipboard. The usual path is to fill a dataset, hand its address to the view with setDataset,
 * then refresh, select or resize. The view is declared after the data it points to, so it is
 * destroyed first. Dialogs are either recorded by FakePrompts or, when they run modally, inspected
 * and closed from a zero-delay timer set beforehand. Clipboard, settings and tooltip are shared by
 * the whole process, so tests that use them set the state they need.
 */
#include "ui/dataview/datatableview.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "fakeshell.h"
#include "fixturetable.h"
#include "graph/transformnode.h"
#include "services/settings.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/dataview/colfrequenciesdialog.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/drilldowndialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

namespace {

// Repeats the width the view is expected to give a text: its advance plus 16 pixels, enlarged by a
// tenth and truncated. An advance of 24 gives int(40 * 1.1) = 44. The limits of 30 and 300 are
// left out here, so callers apply them where they matter.
int measured(const QWidget &view, const QString &text)
{
    // Uses the view's own font, because a width measured with another font would not match the one
    // the view computes.
    return int((QFontMetrics(view.font()).horizontalAdvance(text) + 16) * 1.1);
}

// Selects the rectangle between two cells, both corners included, and replaces what was selected
// before. A single cell is selected by passing the same row and column twice.
void selectBlock(DataTableView &view, int top, int left, int bottom, int right)
{
    DataTableModel *model = view.dataTableModel();
    // NoUpdate moves the current cell without touching the selection, so the selection is made by
    // the next call alone. Entries that depend on the current cell then refer to the top left
    // corner.
    view.selectionModel()->setCurrentIndex(model->index(top, left), QItemSelectionModel::NoUpdate);
    view.selectionModel()->select(QItemSelection(model->index(top, left), model->index(bottom, right)),
                                  QItemSelectionModel::ClearAndSelect);
}

// Lists the entries in menu order and marks disabled ones with " (off)", so that one list
// comparison covers text, order and enabled state together.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    return texts;
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace

// Qt Test runs the private slots as tests, apart from init and the slots ending in _data, which
// supply rows to the test of the same name. As the class is declared in a .cpp file, its moc
// output has to be included at the end.
class TestDataTableView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void overlayTexts_data();
    void overlayTexts();
    void noDataHidesHeaders();
    void wideColumnsShareFreeSpace();
    void clickLeavesThePartlyVisibleCellWhereItIs();
    void fittingSamplesRowsUpToAThousandColumns_data();
    void fittingSamplesRowsUpToAThousandColumns();
    void userWidthsSurviveRefresh();
    void releaseAfterResizeRefitsOnce();
    void scrollPositionKeptWhileReprocessing();
    void filterHidesRowsAndColumns();
    void cellTipsOnlyForClippedTexts();
    void longViewTipOnlyInFirstSessions_data();
    void longViewTipOnlyInFirstSessions();
    void selectionSummary_data();
    void selectionSummary();
    void largeCopyAsksFirst_data();
    void largeCopyAsksFirst();
    void copyLeavesOutHiddenAndKeepsRawText();
    void copyWithoutHeaderAndHeaderOnly();
    void cellMenuEntries();
    void filterEntriesOnlyInItemPane();
    void keysAndDoubleClicksOpenDialogs();
    void drilldownOpensSourceRows();
    void navigationSkipsHiddenRows();
};

// Called by Qt Test before each test function and each data row. Without it, a text copied by an
// earlier test could satisfy a later clipboard comparison.
void TestDataTableView::init()
{
    QApplication::clipboard()->clear();
}

void TestDataTableView::overlayTexts_data()
{
    // The status travels as an int and is cast back to NodeStatus in the test.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("text");
    QTest::newRow("awaiting") << int(NodeStatus::NeedsUpdating) << true << 2 << 2 << "Awaiting update";
    QTest::newRow("run to update") << int(NodeStatus::NeedsUpdating) << false << 2 << 2 << "Run to update";
    QTest::newRow("processing") << int(NodeStatus::Updating) << true << 2 << 2 << "Processing...";
    // One column above the limit of 100,000 named in the message. The expected text also fixes the
    // thousands separator and the singular-looking "1 rows".
    QTest::newRow("too big")
        << int(NodeStatus::UpToDate) << true << 100001 << 1
        << "100,001 cols x 1 rows is too big to display\n\nUse a 'Remove Cols' transform to "
           "reduce to <=100,000 columns";
    // Columns without rows give "No rows"; with no columns either, the text becomes "No data".
    QTest::newRow("no rows") << int(NodeStatus::UpToDate) << true << 2 << 0 << "No rows";
    QTest::newRow("no data") << int(NodeStatus::UpToDate) << true << 0 << 0 << "No data";
    QTest::newRow("data") << int(NodeStatus::UpToDate) << true << 2 << 2 << "";
}

// Puts a node into the given state and reads the overlay after one refresh. For the same
// NeedsUpdating status, the shell's autoRun decides between "Awaiting update" and "Run to update",
// so it is set before the view exists.
void TestDataTableView::overlayTexts()
{
    QFETCH(int, status);
    QFETCH(bool, autoRun);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, text);
    FakeShell shell;
    shell.autoRun = autoRun;
    FakeNode node;
    Dataset dataset;
    dataset.setColumnCount(columns);
    dataset.setRowCount(rows);
    node.setDataset(dataset);
    node.setStatus(NodeStatus(status));
    DataTableView view(nullptr, true);
    // The view gets the address of the node's dataset, not of the local one, so the status and the
    // data it reads belong to the same node.
    view.setDataset(&node.constDataset(), &node, nullptr);
    view.refresh();
    QCOMPARE(view.overlayText(), text);
}

// With a dataset but no node, the text from setNoDataText takes the place of "No data", and both
// headers go away. isHidden is asked because it tells an explicit hide from a widget that is
// merely not on screen.
void TestDataTableView::noDataHidesHeaders()
{
    const Dataset empty;
    DataTableView view(nullptr, false);
    view.setDataset(&empty, nullptr, nullptr);
    view.setNoDataText(QStringLiteral("Select a duplicate value"));
    view.show();
    view.refresh();
    QCOMPARE(view.overlayText(), QStringLiteral("Select a duplicate value"));
    QVERIFY(view.horizontalHeader()->isHidden());
    QVERIFY(view.verticalHeader()->isHidden());
}

// Checks how a column wanting more than 300 pixels grows into the free viewport space. Its excess
// over 300 is granted in the ratio free / excess, at most 1: an excess of 200 with 100 pixels free
// gives 300 + int(200 * 0.5) = 400.
void TestDataTableView::wideColumnsShareFreeSpace()
{
    DataTableView view(nullptr, false);
    QString wide = QStringLiteral("x");
    // Grows the text until it wants at least 500 pixels, whatever the font, so the excess over 300
    // is at least 200 and the later 100 free pixels cannot satisfy it.
    while (measured(view, wide) < 500)
        wide += QLatin1Char('x');
    const Dataset dataset = TransformFixture::table({}, {{wide, "a"}});
    view.setDataset(&dataset, nullptr, nullptr);
    view.resize(800, 300);
    view.show();
    view.resizeColumnsToContents();
    const int narrow = view.columnWidth(1);
    const int excess = measured(view, wide) - 300;
    // Free space is what remains once the wide column has its 300 pixels and the other column its
    // fitted width.
    const int free = view.viewport()->width() - 300 - narrow;
    QVERIFY(free > 0);
    QCOMPARE(view.columnWidth(0), 300 + int(excess * std::min(1.0, double(free) / excess)));

    // Adds the part of the view that is not viewport, such as frame and vertical header, so that
    // exactly 100 pixels stay free next to the two columns.
    view.resize(300 + narrow + 100 + (view.width() - view.viewport()->width()), 300);
    view.resizeColumnsToContents();
    // Confirms the geometry first; if the viewport came out differently, the 400 expected next
    // would not follow.
    QCOMPARE(view.viewport()->width() - 300 - narrow, 100);
    QCOMPARE(view.columnWidth(0), 400);
}

// Clicking a cell cut off by the right edge must make it current without scrolling it into view.
// Four columns of 200 pixels in a view 500 wide put column 2 at 400 to 600, across the edge.
void TestDataTableView::clickLeavesThePartlyVisibleCellWhereItIs()
{
    DataTableView view(nullptr, false);
    const Dataset dataset = TransformFixture::table({}, {{"first", "second", "third", "fourth"}});
    view.setDataset(&dataset, nullptr, nullptr);
    view.resize(500, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int column = 0; column < 4; ++column)
        view.setColumnWidth(column, 200);
    const QRect cell = view.visualRect(view.dataTableModel()->index(0, 2));
    // Makes sure the cell really is cut off; a fully visible cell would give no reason to scroll
    // and the test would prove nothing.
    QVERIFY(cell.right() > view.viewport()->width());
    QCOMPARE(view.horizontalScrollBar()->value(), 0);

    // Ten pixels from the left edge keeps the click in the visible part of the cell, whose centre
    // may lie outside the viewport.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
    QCOMPARE(view.currentIndex().column(), 2);
    // The base scrolls once the double-click time has passed.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    QCOMPARE(view.horizontalScrollBar()->value(), 0);
}

// The two rows sit on either side of the limit: with 1000 columns widths are still fitted, with
// 1001 they are not.
void TestDataTableView::fittingSamplesRowsUpToAThousandColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("fitted");
    QTest::newRow("1000 columns") << 1000 << true;
    QTest::newRow("1001 columns") << 1001 << false;
}

// Tells sampled rows from skipped ones by where the long text stands. Row 10 is sampled, so column
// 0 grows; row 11 is neither sampled nor a head row, so column 1 ignores its long text.
void TestDataTableView::fittingSamplesRowsUpToAThousandColumns()
{
    QFETCH(int, columns);
    QFETCH(bool, fitted);
    // With 12 rows and 5 samples, rows 2, 4, 6, 8 and 10 are sampled; 0 to 9 are head rows.
    Dataset dataset;
    dataset.setColumnCount(columns);
    dataset.setRowCount(12);
    const QString longText(40, QLatin1Char('w'));
    dataset.setCell(RowIndex(10), ColumnIndex(0), longText);
    dataset.setCell(RowIndex(11), ColumnIndex(1), longText);
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    const int defaultWidth = view.horizontalHeader()->defaultSectionSize();
    view.resizeColumnsToContents();
    // Above the limit even the sampled long text leaves the column at the header's default section
    // size.
    if (!fitted) {
        QCOMPARE(view.columnWidth(0), defaultWidth);
        return;
    }
    // The long text may want more than 300 pixels, where fitting stops, so the expected value is
    // capped in the same way.
    QCOMPARE(view.columnWidth(0), std::min(300, measured(view, longText)));
    // What remains to fit is the column name, and a fitted column is not made narrower than 30
    // pixels.
    QCOMPARE(view.columnWidth(1), std::max(30, measured(view, dataset.columnName(ColumnIndex(1)))));
}

// A width set through the header or through setColumnWidth has to survive later refreshes, while a
// width that came from fitting must give way when the data changes.
void TestDataTableView::userWidthsSurviveRefresh()
{
    const Dataset dataset = TransformFixture::table({"first", "second"}, {{"a", "b"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.refresh();
    const int fitted = view.columnWidth(1);
    view.horizontalHeader()->resizeSection(0, 222);
    view.refresh();
    QCOMPARE(view.columnWidth(0), 222);
    // Fifty pixels more than the fitted width, so a refresh that fitted the column again would be
    // noticed.
    view.setColumnWidth(1, fitted + 50);
    view.refresh();
    QCOMPARE(view.columnWidth(1), fitted + 50);

    // Widths set by fitting are not taken for the user's.
    DataTableView other(nullptr, false);
    const Dataset longer = TransformFixture::table({"first", "second"}, {{"a", "b"}});
    other.setDataset(&longer, nullptr, nullptr);
    other.refresh();
    const Dataset narrower = TransformFixture::table({"f", "s"}, {{"a", "b"}});
    other.setDataset(&narrower, nullptr, nullptr);
    other.refresh();
    // After the headers shrink from "first" to "f", column 0 must shrink too. With an advance of 7
    // for "a", int(23 * 1.1) = 25 falls below the minimum, so 30 is expected.
    QCOMPARE(other.columnWidth(0), std::max(30, measured(other, QStringLiteral("a"))));
}

// Resizing the view arms one refit, and the next release of the left button carries it out. The
// releases go to an unrelated widget, so the view has to notice them wherever they happen.
void TestDataTableView::releaseAfterResizeRefitsOnce()
{
    const Dataset dataset = TransformFixture::table({"first", "second"}, {{"a", "b"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.show();
    view.refresh();
    QWidget elsewhere;
    // Uses up a refit that showing the view may have armed; otherwise the first release below
    // could act on that one.
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    const int fitted = view.columnWidth(0);
    // Widened without telling the view, so that the width is not the user's.
    const auto widen = [&view, fitted]() {
        view.horizontalHeader()->blockSignals(true);
        view.setColumnWidth(0, fitted + 40);
        view.horizontalHeader()->blockSignals(false);
    };
    widen();
    view.resize(view.width() + 20, view.height());
    // A release of the right button must leave the armed refit waiting, so the widened column
    // stays as it is.
    QTest::mouseRelease(&elsewhere, Qt::RightButton);
    QCOMPARE(view.columnWidth(0), fitted + 40);
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    QCOMPARE(view.columnWidth(0), fitted);
    // Widened again but without a resize in between: the refit was spent by the release before, so
    // this release changes nothing.
    widen();
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
    QCOMPARE(view.columnWidth(0), fitted + 40);
}

// A node that is processed again passes through states in which an overlay replaces the table, and
// the view must come back to the same scroll offsets. The restore runs from the event loop, which
// is why events are processed between refreshes.
void TestDataTableView::scrollPositionKeptWhileReprocessing()
{
    FakeNode node({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 500);
    DataTableView view(nullptr, true);
    view.setDataset(&node.constDataset(), &node, nullptr);
    view.resize(200, 200);
    view.show();
    view.refresh();
    QCoreApplication::processEvents();
    view.verticalScrollBar()->setValue(120);
    view.horizontalScrollBar()->setValue(3);
    // The offsets are read back rather than assumed, since a scroll bar clamps a value beyond its
    // range.
    const int vertical = view.verticalScrollBar()->value();
    const int horizontal = view.horizontalScrollBar()->value();
    // Offsets of zero would match even if the position had been lost, so both have to be above
    // zero.
    QVERIFY(vertical > 0 && horizontal > 0);
    for (NodeStatus status : {NodeStatus::NeedsUpdating, NodeStatus::Updating, NodeStatus::UpToDate}) {
        node.setStatus(status);
        view.refresh();
        QCoreApplication::processEvents();
    }
    QCOMPARE(view.verticalScrollBar()->value(), vertical);
    QCOMPARE(view.horizontalScrollBar()->value(), horizontal);

    // A re-run that starts before the restore ran keeps the position too.
    for (NodeStatus status : {NodeStatus::NeedsUpdating, NodeStatus::UpToDate, NodeStatus::NeedsUpdating}) {
        node.setStatus(status);
        view.refresh();
    }
    QCoreApplication::processEvents();
    node.setStatus(NodeStatus::UpToDate);
    view.refresh();
    QCoreApplication::processEvents();
    QCOMPARE(view.verticalScrollBar()->value(), vertical);
}

// Filters one view several times in a row, so the checks depend on the order. The match ignores
// case: "abc" finds the header "ABC column" as well as the cells "xabcx" and "ABC".
void TestDataTableView::filterHidesRowsAndColumns()
{
    const Dataset dataset
        = TransformFixture::table({"name", "ABC column"}, {{"xabcx", "1"}, {"no", "2"}, {"ABC", "3"}});
    DataTableView view(nullptr, true);
    view.setDataset(&dataset, nullptr, nullptr);
    view.filterRowsAndColumns(QStringLiteral("abc"), DataTableView::ColumnName);
    QVERIFY(view.isColumnHidden(0));
    QVERIFY(!view.isColumnHidden(1));
    // Both matching cells are in column 0, which the name filter has just hidden, so the row
    // search must look into hidden columns. That column also stays hidden, as a row filter leaves
    // the columns alone.
    view.filterRowsAndColumns(QStringLiteral("abc"), DataTableView::RowData);
    QVERIFY(!view.isRowHidden(0));
    QVERIFY(view.isRowHidden(1));
    QVERIFY(!view.isRowHidden(2));
    QVERIFY(view.isColumnHidden(0));
    // The single "2" stands in row 1, hidden by the row filter, and still keeps column 1 visible.
    view.filterRowsAndColumns(QStringLiteral("2"), DataTableView::ColumnData);
    QVERIFY(view.isColumnHidden(0));
    QVERIFY(!view.isColumnHidden(1));
    // An empty text lifts the column filter as well as the row filter, although RowData is passed.
    view.filterRowsAndColumns(QString(), DataTableView::RowData);
    for (int i = 0; i < 2; ++i)
        QVERIFY(!view.isColumnHidden(i));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!view.isRowHidden(i));
}

// Column 0 shows its short text in full and gets no tip; column 1 holds 200 letters in 60 pixels
// and gets one, with change comparison off and on.
void TestDataTableView::cellTipsOnlyForClippedTexts()
{
    const Dataset comparison = TransformFixture::table({}, {{"a", "b"}});
    const Dataset dataset = TransformFixture::table({}, {{"a", QString(200, QLatin1Char('y'))}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, &comparison);
    view.resize(400, 200);
    view.show();
    view.refresh();
    // Set after the refresh, because the refresh fits the columns and would otherwise decide the
    // width.
    view.setColumnWidth(1, 60);
    const auto tipShown = [&view](int column) {
        QToolTip::hideText();
        const QPoint pos = view.visualRect(view.dataTableModel()->index(0, column)).center();
        // The event is sent to the viewport directly, so no hover delay is involved. It takes the
        // position twice, in viewport and in screen coordinates.
        QHelpEvent event(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view.viewport(), &event);
        return QToolTip::isVisible();
    };
    QVERIFY(!tipShown(0));
    QVERIFY(tipShown(1));
    view.setCompareChanges(true);
    QVERIFY(tipShown(1));
    QToolTip::hideText();
}

void TestDataTableView::longViewTipOnlyInFirstSessions_data()
{
    QTest::addColumn<int>("sessions");
    QTest::addColumn<bool>("tip");
    QTest::newRow("second start") << 2 << true;
    QTest::newRow("third start") << 3 << false;
}

// The long tooltip is there at the second start and gone at the third. It is read straight after
// construction, so the session count has to be right before the view is built.
void TestDataTableView::longViewTipOnlyInFirstSessions()
{
    QFETCH(int, sessions);
    QFETCH(bool, tip);
    // The count can only be raised here, so the data rows must stay in ascending order: once at 3,
    // it could not be brought back to 2.
    while (appSettings()->sessions() < sessions)
        appSettings()->incrementSessions();
    DataTableView view(nullptr, false);
    QCOMPARE(view.toolTip().startsWith(QStringLiteral("Data values.\nSelect cell(s) and Ctrl+C")), tip);
}

void TestDataTableView::selectionSummary_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("summary");
    // 1 and -1 add up to 0, and for that sum the summary leaves the average out while still giving
    // minimum and maximum.
    QTest::newRow("sum zero has no average")
        << QStringList {"1", "-1"} << "Selected: 2 Empty: 0 Numeric: 2 Sum: 0 Min: -1 Max: 1";
    // The average is taken over the numeric cells: 3 / 2 = 1.5, not 3 / 4. The "x" counts as
    // selected but as neither empty nor numeric.
    QTest::newRow("average") << QStringList {"1", "2", "", "x"}
                             << "Selected: 4 Empty: 1 Numeric: 2 Sum: 3 Average: 1.5 Min: 1 Max: 2";
    // One selected cell gives no summary, even when it is a number.
    QTest::newRow("one cell") << QStringList {"5"} << "";
    // Without a number, the sum, minimum and maximum are left out too.
    QTest::newRow("no numbers") << QStringList {"a", ""} << "Selected: 2 Empty: 1 Numeric: 0";
}

// Lays the cells out as one row and selects all of it. Before that, with nothing selected, the
// summary has to be empty.
void TestDataTableView::selectionSummary()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, summary);
    const Dataset dataset = TransformFixture::table({}, {cells});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    QVERIFY(view.selectionSummary().isEmpty());
    selectBlock(view, 0, 0, 0, cells.size() - 1);
    QCOMPARE(view.selectionSummary(), summary);
}

// The limit is on the product: 1000 x 1000 = 1,000,000 cells ask first, 999 x 1000 = 999,000 do
// not.
void TestDataTableView::largeCopyAsksFirst_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("asked");
    QTest::newRow("1000 x 1000") << 1000 << true;
    QTest::newRow("999 x 1000") << 999 << false;
}

// The prompt is answered with Cancel, so in the asked case the clipboard must keep the marker
// text, and in the other case the copy must have replaced it.
void TestDataTableView::largeCopyAsksFirst()
{
    QFETCH(int, rows);
    QFETCH(bool, asked);
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton::Cancel;
    Dataset dataset;
    dataset.setColumnCount(1000);
    dataset.setRowCount(rows);
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    selectBlock(view, 0, 0, rows - 1, 999);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    view.copySelection(true, true);
    QCOMPARE(prompts.prompts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompts.prompts.first().text,
                 QStringLiteral("Are you sure you want to copy 1000 rows x 1000 cols into the clipboard?"));
        QCOMPARE(clipboardText(), QStringLiteral("before"));
    } else {
        QVERIFY(clipboardText() != QStringLiteral("before"));
    }
}

// The selection spans a hidden row, which must be missing from the copy. Visible whitespace is
// switched on to show that it affects the display alone: "a b" is copied with its plain space.
void TestDataTableView::copyLeavesOutHiddenAndKeepsRawText()
{
    // The copy format is a shared setting, so it is fixed here; the expected text relies on the
    // comma separated form this value gives.
    appSettings()->setCopyDataAs(0);
    const Dataset dataset = TransformFixture::table({"x", "y"}, {{"a b", "1"}, {"hidden", "2"}, {"c", "3"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.setShowWhitespace(true);
    view.setRowHidden(1, true);
    selectBlock(view, 0, 0, 2, 1);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Splitting at the line ends and dropping empty parts makes the comparison independent of a
    // trailing line break.
    QCOMPARE(clipboardText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QLatin1Char('|')),
             QStringLiteral("x,y|a b,1|c,3"));
}

// Ctrl+Shift+C copies the block without its header line, and the last entry of the column header
// menu copies the header line without the block.
void TestDataTableView::copyWithoutHeaderAndHeaderOnly()
{
    appSettings()->setCopyDataAs(0);
    const Dataset dataset = TransformFixture::table({"x", "y", "z"}, {{"a", "1", "p"}, {"b", "2", "q"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    selectBlock(view, 0, 1, 1, 2);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboardText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QLatin1Char('|')),
             QStringLiteral("1,p|2,q"));
    // The menu has the view as parent and is owned by the unique_ptr as well. Declared after the
    // view, it is deleted first and leaves the parent's list of children, so it is not deleted
    // twice.
    std::unique_ptr<QMenu> menu(view.createColumnHeaderMenu(&view, 1));
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.last()->text(), QStringLiteral("Copy Selected &Header Only"));
    actions.last()->trigger();
    // The menu was opened for column 1, but the header text covers both selected columns.
    QCOMPARE(clipboardText().trimmed(), QStringLiteral("y,z"));
}

// With nothing selected the copy and value entries are listed but disabled; one selected cell
// enables them.
void TestDataTableView::cellMenuEntries()
{
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    std::unique_ptr<QMenu> empty(view.createCellMenu(&view));
    QCOMPARE(actionTexts(empty.get()),
             (QStringList {"&Copy Selected With Header (off)", "Copy Selected &Without Header (off)",
                           "Show &Value... (off)"}));
    selectBlock(view, 0, 0, 0, 0);
    std::unique_ptr<QMenu> selected(view.createCellMenu(&view));
    QCOMPARE(actionTexts(selected.get()),
             (QStringList {"&Copy Selected With Header", "Copy Selected &Without Header", "Show &Value..."}));
    QCOMPARE(selected->actions().first()->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));

    // Index -1 stands for no row, so the entry for row data has to be disabled.
    std::unique_ptr<QMenu> rowMenu(view.createRowHeaderMenu(&view, -1));
    QCOMPARE(actionTexts(rowMenu.get()).first(), QStringLiteral("Show &Row Data (off)"));
    std::unique_ptr<QMenu> columnMenu(view.createColumnHeaderMenu(&view, 0));
    QCOMPARE(actionTexts(columnMenu.get()),
             (QStringList {"Show &Column Values", "&Copy Selected With Header",
                           "Copy Selected &Without Header", "Copy Selected &Header Only"}));
}

// The two filter entries appear when the view was built with true and exactly one cell with text
// is selected. An empty cell, a larger selection or a view built with false leaves the three basic
// entries.
void TestDataTableView::filterEntriesOnlyInItemPane()
{
    const QString longText = QString(40, QLatin1Char('k'));
    const Dataset dataset = TransformFixture::table({}, {{longText, "", "b"}});
    DataTableView pane(nullptr, true);
    pane.setDataset(&dataset, nullptr, nullptr);
    selectBlock(pane, 0, 0, 0, 0);
    std::unique_ptr<QMenu> menu(pane.createCellMenu(&pane));
    // The label shortens the 40 letters to 29 plus an ellipsis, 30 characters in all.
    const QString shown = QString(29, QLatin1Char('k')) + QStringLiteral("…");
    QCOMPARE(actionTexts(menu.get()).mid(2, 2),
             (QStringList {QStringLiteral("Filter on &row contains '%1'").arg(shown),
                           QStringLiteral("&Filter on column contains '%1'").arg(shown)}));
    QSignalSpy filter(&pane, &DataTableView::filterRowColContains);
    menu->actions().at(3)->trigger();
    QCOMPARE(filter.size(), 1);
    // The signal carries the full cell text, not the shortened label; its second argument is false
    // for the column entry.
    QCOMPARE(filter.first().at(0).toString(), longText);
    QCOMPARE(filter.first().at(1).toBool(), false);

    selectBlock(pane, 0, 1, 0, 1);
    std::unique_ptr<QMenu> emptyCell(pane.createCellMenu(&pane));
    QCOMPARE(emptyCell->actions().size(), 3);
    selectBlock(pane, 0, 0, 0, 2);
    std::unique_ptr<QMenu> twoCells(pane.createCellMenu(&pane));
    QCOMPARE(twoCells->actions().size(), 3);

    DataTableView dialogTable(nullptr, false);
    dialogTable.setDataset(&dataset, nullptr, nullptr);
    selectBlock(dialogTable, 0, 0, 0, 0);
    std::unique_ptr<QMenu> dialogMenu(dialogTable.createCellMenu(&dialogTable));
    QCOMPARE(dialogMenu->actions().size(), 3);
}

// Space opens the value of the current cell and a double click on a row header opens that row;
// both are recorded by FakePrompts. A double click on a column header opens a modal dialog, which
// has to be closed from within its own event loop.
void TestDataTableView::keysAndDoubleClicksOpenDialogs()
{
    FakePrompts prompts;
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}, {"c", "d"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.show();
    view.setCurrentIndex(view.dataTableModel()->index(1, 1));
    QTest::keyClick(&view, Qt::Key_Space);
    emit view.verticalHeader()->sectionDoubleClicked(0);
    QCOMPARE(prompts.prompts.size(), 2);
    QCOMPARE(prompts.prompts.at(0).kind, FakePrompts::Kind::CellValue);
    QCOMPARE(prompts.prompts.at(0).model, view.dataTableModel());
    QCOMPARE(prompts.prompts.at(0).row, 1);
    QCOMPARE(prompts.prompts.at(0).column, 1);
    QCOMPARE(prompts.prompts.at(1).kind, FakePrompts::Kind::RowValues);
    QCOMPARE(prompts.prompts.at(1).row, 0);

    int shownColumn = -1;
    // Scheduled before the signal, because the emit below returns only after the dialog is closed.
    // If no such dialog is active, shownColumn stays at -1 and the comparison fails.
    QTimer::singleShot(0, [&shownColumn]() {
        if (auto *dialog = qobject_cast<ColFrequenciesDialog *>(QApplication::activeModalWidget())) {
            shownColumn = dialog->currentColumn();
            dialog->reject();
        }
    });
    emit view.horizontalHeader()->sectionDoubleClicked(1);
    QCOMPARE(shownColumn, 1);
}

// Marks cell (0, 0) of a result as coming from source rows 2 and 0, double clicks it and compares
// the rows in the dialog with the marks. Row headers count from 1 in the source, so row 2 reads
// "3:s2" and row 0 reads "1:s0".
void TestDataTableView::drilldownOpensSourceRows()
{
    Dataset source = TransformFixture::table({"name"}, {{"s0"}, {"s1"}, {"s2"}});
    TransformNode node(new PassThroughTransform(TransformType::Count));
    Dataset &result = node.dataset();
    result = TransformFixture::table({}, {{"2"}});
    result.mutableMarks().addDrilldownRows(RowIndex(0), ColumnIndex(0), {RowIndex(2), RowIndex(0)});
    node.setStatus(NodeStatus::UpToDate, false);
    DataTableView view(nullptr, true);
    view.setDataset(&node.constDataset(), &node, &source);
    view.refresh();
    view.setCurrentIndex(view.dataTableModel()->index(0, 0));
    std::unique_ptr<QMenu> menu(view.createCellMenu(&view));
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("&Drilldown..."));
    QVERIFY(menu->actions().first()->isEnabled());

    QStringList shown;
    // Runs inside the modal dialog's event loop and copies what it needs, since the dialog is
    // closed at the end of the lambda.
    QTimer::singleShot(0, [&shown]() {
        auto *dialog = qobject_cast<DrilldownDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const Dataset &rows = dialog->rows();
        for (int row = 0; row < rows.rowCount(); ++row)
            shown << dialog->tableView()->dataTableModel()->headerData(row, Qt::Vertical).toString() + ":"
                    + rows.cell(RowIndex(row), ColumnIndex(0));
        dialog->reject();
    });
    emit view.doubleClicked(view.dataTableModel()->index(0, 0));
    QStringList expected;
    // Built from the stored marks, so the test does not depend on whether they keep the order in
    // which the rows were added.
    for (RowIndex row : node.constDataset().marks().drilldownRows(RowIndex(0), ColumnIndex(0)))
        expected << QStringLiteral("%1:s%2").arg(row.value() + 1).arg(row.value());
    // Guards against two empty lists being equal, which would happen if neither marks nor dialog
    // had delivered rows.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown, expected);
}

// All three rows differ from the comparison, but row 0 is hidden, so the first change found is in
// row 1.
void TestDataTableView::navigationSkipsHiddenRows()
{
    const Dataset comparison = TransformFixture::table({}, {{"a"}, {"b"}, {"c"}});
    const Dataset dataset = TransformFixture::table({}, {{"x"}, {"y"}, {"z"}});
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, &comparison);
    view.setRowHidden(0, true);
    view.nextChange();
    QCOMPARE(view.currentIndex().row(), 1);
    // Of the highlighted rows 0 and 2 the first is hidden. Going forward from row 1 reaches row 2
    // and selects the whole row; going back finds no visible target and stays there.
    view.setHighlightedRows({0, 2}, Qt::black, Qt::red);
    view.nextHighlightedRow();
    QCOMPARE(view.currentIndex().row(), 2);
    QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));
    view.previousHighlightedRow();
    QCOMPARE(view.currentIndex().row(), 2);
}

MORVANE_TEST(TestDataTableView)
#include "test_datatableview.moc"
