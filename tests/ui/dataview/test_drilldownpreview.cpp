/*
 * Opens the drilldown, duplicates and preview dialogs without running them modally and checks what
 * their tables, titles and geometry show. The drilldown dialogs copy chosen source rows into a
 * dataset of their own, read through rows(), while the row headers keep the source numbering,
 * counted from 1. Sources are declared before the dialogs that point to them, so they outlive
 * them. The preview tests also cover state that outlasts a single dialog: the stored size and the
 * balloon tip listener.
 */
#include "ui/dataview/datapreviewdialog.h"
#include "ui/dataview/drilldowndialog.h"
#include "ui/dataview/drilldownduplicatesdialog.h"

#include "core/dataset.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "testregistry.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"

#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

class TestDrilldownPreview : public QObject
{
    Q_OBJECT

private slots:
    void drilldownShowsListedRows();
    void headerlessSourceGivesNumberedColumns();
    void duplicatesDrilldownSwapsRows();
    void drilldownCopyAsksForLargeData_data();
    void drilldownCopyAsksForLargeData();
    void previewTitleAndClosingKeys_data();
    void previewTitleAndClosingKeys();
    void previewOpensAtPositionWithStoredSize();
};

// Rows appear in the order listed, with repeats kept and numbers outside the source dropped: of 3,
// 9, 0, -1, 3 in a source of five rows, 3, 0 and 3 remain. Their headers read 4, 1 and 4.
void TestDrilldownPreview::drilldownShowsListedRows()
{
    Dataset source;
    source.setColumnCount(2);
    for (int row = 0; row < 5; ++row)
        source.appendRow({QStringLiteral("r%1").arg(row), QString()}, true);
    source.setHeader({"name", "other"});
    DrilldownDialog dialog(nullptr, &source, {3, 9, 0, -1, 3});
    const Dataset &rows = dialog.rows();
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("r3"));
    QCOMPARE(rows.cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("r0"));
    QCOMPARE(rows.cell(RowIndex(2), ColumnIndex(0)), QStringLiteral("r3"));
    const DataTableModel *model = dialog.tableView()->dataTableModel();
    QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(model->headerData(1, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("name"));
    // Closing a shown dialog repaints its table while the dialog goes.
    dialog.show();
}

// Without a header the columns are named by number, counted from 1, so index 1 is headed "2".
void TestDrilldownPreview::headerlessSourceGivesNumberedColumns()
{
    Dataset source;
    source.setColumnCount(2);
    source.appendRow({"a", "b"}, true);
    DrilldownDialog dialog(nullptr, &source, {0});
    QCOMPARE(dialog.tableView()->dataTableModel()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("2"));
}

// Values are listed by falling count, compared as numbers: 10 comes before 9, whereas a text sort
// in falling order would put "9" first. No value is selected at the start, so the table is empty
// and asks for one.
void TestDrilldownPreview::duplicatesDrilldownSwapsRows()
{
    Dataset source;
    source.setColumnCount(1);
    for (int row = 0; row < 19; ++row)
        source.appendRow({row < 9 ? QStringLiteral("nine") : QStringLiteral("ten")}, true);
    QMap<QString, QList<RowIndex>> duplicates;
    for (int row = 0; row < 19; ++row)
        duplicates[source.cell(RowIndex(row), ColumnIndex(0))].append(RowIndex(row));
    DrilldownDuplicatesDialog dialog(nullptr, &source, duplicates);
    dialog.show();
    QTreeWidget *tree = dialog.treeWidget();
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("ten"));
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("10"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("nine"));
    QVERIFY(tree->selectedItems().isEmpty());
    QCOMPARE(dialog.rows().rowCount(), 0);
    QCOMPARE(dialog.tableView()->overlayText(), QStringLiteral("Select a duplicate value"));
    tree->topLevelItem(1)->setSelected(true);
    QCOMPARE(dialog.rows().rowCount(), 9);
    QCOMPARE(dialog.tableView()->dataTableModel()->headerData(0, Qt::Vertical).toString(),
             QStringLiteral("1"));
    tree->clearSelection();
    tree->topLevelItem(0)->setSelected(true);
    // Rows 9 to 18 hold "ten", so ten rows replace the nine shown before, and the first is headed
    // 10.
    QCOMPARE(dialog.rows().rowCount(), 10);
    QCOMPARE(dialog.tableView()->dataTableModel()->headerData(0, Qt::Vertical).toString(),
             QStringLiteral("10"));
}

void TestDrilldownPreview::drilldownCopyAsksForLargeData_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("asked");
    QTest::newRow("1000 x 1000") << 1000 << true;
    QTest::newRow("999 x 1000") << 999 << false;
}

// Listing all rows of a source with 1000 columns puts the copy at or just under 1,000,000 cells,
// where the question starts.
void TestDrilldownPreview::drilldownCopyAsksForLargeData()
{
    QFETCH(int, rows);
    QFETCH(bool, asked);
    FakePrompts prompts;
    prompts.messageAnswer = PromptButton::Cancel;
    Dataset source;
    source.setColumnCount(1000);
    source.setRowCount(rows);
    QList<int> all;
    for (int row = 0; row < rows; ++row)
        all.append(row);
    DrilldownDialog dialog(nullptr, &source, all);
    // Without a name, findChild returns the first tool button it meets, so the test relies on that
    // being the copy button.
    dialog.findChild<QToolButton *>()->click();
    QCOMPARE(prompts.prompts.size(), asked ? 1 : 0);
}

void TestDrilldownPreview::previewTitleAndClosingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("#") << int(Qt::Key_NumberSign);
    QTest::newRow("=") << int(Qt::Key_Equal);
}

// Either key closes the shown preview. Showing it a second time must not bring a second balloon
// tip.
void TestDrilldownPreview::previewTitleAndClosingKeys()
{
    QFETCH(int, key);
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.appendRow({"a"}, true);
    QStringList tips;
    // The listener holds a reference to the local list, so it is removed before the list goes out
    // of scope.
    setBalloonTipListener([&tips](QWidget *, const QString &title, const QString &) { tips << title; });
    DataPreviewDialog dialog(nullptr, QPoint(50, 60), QStringLiteral("Item (1 x 1)"), &dataset);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Item (1 x 1) - Data Preview"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QTest::keyClick(&dialog, Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    dialog.show();
    setBalloonTipListener(nullptr);
    QVERIFY(tips.size() <= 1);
}

// A new preview takes over the size of the last one but opens at the position it is given, not
// where the last one was moved.
void TestDrilldownPreview::previewOpensAtPositionWithStoredSize()
{
    Dataset dataset;
    {
        // The inner block destroys the first dialog before the second is built, so its size can be
        // stored by then.
        DataPreviewDialog first(nullptr, QPoint(10, 10), QStringLiteral("a"), &dataset);
        first.resize(333, 222);
        first.move(300, 300);
    }
    DataPreviewDialog dialog(nullptr, QPoint(40, 70), QStringLiteral("a"), &dataset);
    QCOMPARE(dialog.size(), QSize(333, 222));
    QCOMPARE(dialog.pos(), QPoint(40, 70));
}

MORVANE_TEST(TestDrilldownPreview)
#include "test_drilldownpreview.moc"
