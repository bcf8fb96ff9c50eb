/*
 * Checks TableWidget through its public calls and signals, mostly on a five-row table whose first
 * column remembers where each row began. Rows are selected, moved or removed, and the resulting
 * order, selection and current cell are compared with fixed expectations. Other cases put combo
 * boxes and column pickers into cells, or send key and mouse events. Signal spies are created
 * after the set-up whose signals should not count. Functions ending in _data supply the rows that
 * QFETCH reads by column name in the test of the same name.
 */
#include "testregistry.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/tablewidget.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Five rows whose first cell holds the old row number and whose second a combo box.
void fill(TableWidget &table)
{
    table.setColumnCount(2);
    table.setRowCount(5);
    for (int row = 0; row < 5; ++row) {
        table.setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        // The combo's object name repeats the row number in the first cell, so a test can still
        // tell which row a combo came from after rows have moved.
        table.setComboCell(row, 1, {"a", "b", "c"}, 0)->setObjectName(QString::number(row));
    }
}

// Reads the first column from top to bottom, so a freshly filled table gives "0,1,2,3,4". Each row
// needs an item in column 0, because the pointer is used unchecked.
QString order(const TableWidget &table)
{
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.item(row, 0)->text();
    return rows.join(QLatin1Char(','));
}

void selectRows(TableWidget &table, const QList<int> &rows)
{
    // setRangeSelected adds to the selection, so the old one has to go first. It leaves the
    // current cell alone, which removeSelectedRowsKeepsCurrentColumn relies on.
    table.clearSelection();
    for (int row : rows)
        table.setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table.columnCount() - 1), true);
}

} // namespace

class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void moveSelectedRows_data();
    void moveSelectedRows();
    void removeSelectedRowsKeepsCurrentColumn();
    void deleteKeyReachesTheTable_data();
    void deleteKeyReachesTheTable();
    void emptyTableFitsTwoRows();
    void comboCellFallsBackToFirstText_data();
    void comboCellFallsBackToFirstText();
    void pickerCellReportsChanges();
    void eventFilterReportsUse();
};

void TestTableWidget::moveSelectedRows_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selected");
    // Rows 1 and 3 are selected. Moving up swaps 1 with 0 and 3 with 2, giving 1,0,3,2,4 with the
    // selection on rows 0 and 2. Moving down mirrors this towards the end.
    QTest::newRow("up") << true << "1,0,3,2,4" << QList<int> {0, 2};
    QTest::newRow("down") << false << "0,2,1,4,3" << QList<int> {2, 4};
}

void TestTableWidget::moveSelectedRows()
{
    QFETCH(bool, up);
    QFETCH(QString, order);
    QFETCH(QList<int>, selected);
    TableWidget table(nullptr, false);
    fill(table);
    QSignalSpy changes(&table, &TableWidget::contentChanged);
    selectRows(table, {1, 3});
    QVERIFY(table.canMoveSelectionUp());
    QVERIFY(table.canMoveSelectionDown());
    if (up)
        table.moveSelectedRowsUp();
    else
        table.moveSelectedRowsDown();
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::order(table), order);
    QCOMPARE(table.selectedRows(), selected);
    // Moving rows by itself does not count as a content change.
    QCOMPARE(changes.count(), 0);
    // The combo boxes travelled with their rows and still report.
    for (int row = 0; row < 5; ++row) {
        auto *combo = qobject_cast<QComboBox *>(table.cellWidget(row, 1));
        QVERIFY(combo);
        QCOMPARE(combo->objectName(), table.item(row, 0)->text());
    }
    // The combo was created at index 0, so index 2 is a real change. A count of exactly 1 shows
    // that the move neither dropped nor doubled the connection.
    qobject_cast<QComboBox *>(table.cellWidget(selected.first(), 1))->setCurrentIndex(2);
    QCOMPARE(changes.count(), 1);
    // After the upward move the selection touches row 0 and can go no higher, and after the
    // downward move it touches row 4 and can go no lower.
    QCOMPARE(table.canMoveSelectionUp(), selected.first() != 0);
    QCOMPARE(table.canMoveSelectionDown(), selected.last() != 4);
}

void TestTableWidget::removeSelectedRowsKeepsCurrentColumn()
{
    TableWidget table(nullptr, true);
    fill(table);
    // The current cell is set before the rows are selected, because setting it can change the
    // selection.
    table.setCurrentCell(4, 1);
    selectRows(table, {3, 4});
    table.removeSelectedRows();
    QCOMPARE(table.rowCount(), 3);
    // Removing rows 3 and 4 leaves rows 0 to 2, so the selection and the current cell fall back to
    // the new last row while column 1 is kept.
    QCOMPARE(table.selectedRows(), QList<int> {2});
    QCOMPARE(table.currentRow(), 2);
    QCOMPARE(table.currentColumn(), 1);
}

void TestTableWidget::deleteKeyReachesTheTable_data()
{
    QTest::addColumn<bool>("acceptDeleteKeys");
    QTest::newRow("accepting") << true;
    QTest::newRow("not accepting") << false;
}

void TestTableWidget::deleteKeyReachesTheTable()
{
    QFETCH(bool, acceptDeleteKeys);
    QMainWindow window;
    auto *table = new TableWidget(&window, acceptDeleteKeys);
    window.setCentralWidget(table);
    auto *action = new QAction(QStringLiteral("&Delete"), &window);
    // Qt offers a key to the focus widget as a shortcut override before it matches shortcuts. A
    // table that accepts it keeps Delete for itself, otherwise the action fires.
    action->setShortcut(QKeySequence::Delete);
    window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    window.show();
    window.activateWindow();
    // The shortcut is matched only in an active window, so sending the key earlier could make the
    // count depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(triggered.count(), acceptDeleteKeys ? 0 : 1);
}

void TestTableWidget::emptyTableFitsTwoRows()
{
    TableWidget table(nullptr, false);
    // The frame adds its width at the top and at the bottom, hence twice.
    QCOMPARE(table.fittingHeight(), 64 + 2 * table.frameWidth());
    QCOMPARE(table.sizeHint().height(), table.fittingHeight());
}

void TestTableWidget::comboCellFallsBackToFirstText_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("shown");
    QTest::newRow("in range") << 1 << "b";
    // Valid indexes for three texts are 0 to 2, so -1 and 3 are the nearest values outside the
    // range on either side.
    QTest::newRow("negative") << -1 << "a";
    QTest::newRow("past the end") << 3 << "a";
}

void TestTableWidget::comboCellFallsBackToFirstText()
{
    QFETCH(int, current);
    QFETCH(QString, shown);
    TableWidget table(nullptr, false);
    table.setColumnCount(1);
    table.setRowCount(1);
    table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("old")));
    QComboBox *combo = table.setComboCell(0, 0, {"a", "b", "c"}, current);
    QCOMPARE(combo->currentText(), shown);
    // The combo takes the place of the item, so the cell does not keep the text "old" beneath it.
    QVERIFY(!table.item(0, 0));
    QCOMPARE(table.cellWidget(0, 0), combo);
}

void TestTableWidget::pickerCellReportsChanges()
{
    TableWidget table(nullptr, false);
    table.setColumnCount(1);
    table.setRowCount(1);
    // The spy is in place before the picker is created, so a signal caused by its initial index
    // would be counted.
    QSignalSpy changes(&table, &TableWidget::contentChanged);
    SingleColumnFilteredWidget *picker
        = table.setColumnPickerCell(0, 0, {"<Any>", "a", "b"}, {QString(), "1", "2"}, 2);
    QCOMPARE(picker->currentIndex(), 2);
    QCOMPARE(changes.count(), 0);
    picker->setCurrentIndex(1);
    QCOMPARE(changes.count(), 1);
    QPointer<SingleColumnFilteredWidget> old(picker);
    table.setColumnPickerCell(0, 0, {"<Any>", "a"}, {QString(), "1"}, 1);
    // No event loop runs here, so a deletion requested with deleteLater has to be delivered by
    // hand before the guarded pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
}

void TestTableWidget::eventFilterReportsUse()
{
    TableWidget table(nullptr, false);
    fill(table);
    // The table filters its own events. A key click is a press and a release, which fits the count
    // of 2, and a click on the viewport goes to another object and adds nothing.
    table.installEventFilter(&table);
    QSignalSpy interactions(&table, &TableWidget::userInteraction);
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(interactions.count(), 2);
    QTest::mouseClick(table.viewport(), Qt::LeftButton);
    QCOMPARE(interactions.count(), 2);
    QTest::mouseClick(&table, Qt::LeftButton);
    QCOMPARE(interactions.count(), 4);
}

MORVANE_TEST(TestTableWidget)
#include "test_tablewidget.moc"
