/*
 * Runs the duplicates dialog on small datasets and reads its info label, its two summary tables,
 * its result dataset and the hidden state of its data table. Child widgets are found by type,
 * tooltip or alignment, so the helpers depend on those staying distinctive. A run starts with a
 * click that returns when the run has ended; events are handled meanwhile, which lets a timer look
 * at the dialog halfway through and stop it. Options are changed through the widgets and read back
 * through the dialog's accessors.
 */
#include "ui/dataview/exploreduplicatesdialog.h"

#include "core/dataset.h"
#include "fixturetable.h"
#include "testregistry.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/parameters/multiplecolumnswidget.h"
#include "widgetprobes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

Dataset column(const QStringList &values)
{
    return TransformFixture::table({"x"}, TransformFixture::columnRows(values));
}

// Finds a tool button by the beginning of its tooltip and returns null if none matches. Callers
// use the result directly, so a changed tooltip ends in a null access rather than a failed
// comparison.
QToolButton *button(QObject *dialog, const QString &toolTipStart)
{
    for (QToolButton *candidate : dialog->findChildren<QToolButton *>()) {
        if (candidate->toolTip().startsWith(toolTipStart))
            return candidate;
    }
    return nullptr;
}

QToolButton *runButton(QObject *dialog)
{
    return button(dialog, QStringLiteral("Run dedupe"));
}

// The info label is recognised as the first one whose alignment is exactly centred; another
// centred label placed before it would be taken instead.
QLabel *infoLabel(QObject *dialog)
{
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->alignment() == Qt::AlignCenter)
            return label;
    }
    return nullptr;
}

// Joins the first two cells of each row, as in "100%/1". Both cells must have an item.
QStringList pairRows(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->item(row, 0)->text() + QLatin1Char('/') + table->item(row, 1)->text());
    return rows;
}

} // namespace

class TestExploreDuplicatesDialog : public QObject
{
    Q_OBJECT

private slots:
    void opensWithExactOrFuzzy_data();
    void opensWithExactOrFuzzy();
    void exactRunSummarises();
    void fuzzyRunFillsClosenessRows();
    void runCanBeStoppedAndNotClosed();
    void hideBoxesApplyAfterNextRun();
    void okHandsBackTheChoices();
};

// A closeness of 100 means exact matching, and the spin box then starts at 80 rather than 100; a
// lower value selects fuzzy matching and is shown as given.
void TestExploreDuplicatesDialog::opensWithExactOrFuzzy_data()
{
    QTest::addColumn<int>("closeness");
    QTest::addColumn<QString>("match");
    QTest::addColumn<int>("spin");
    QTest::newRow("exact") << 100 << "Exact" << 80;
    QTest::newRow("fuzzy") << 70 << "Fuzzy" << 70;
}

// The dialog is never shown, so the spin box is checked with isHidden, which reports an explicit
// hide. Before a run there is nothing to step to, so the "Show next" button is disabled.
void TestExploreDuplicatesDialog::opensWithExactOrFuzzy()
{
    QFETCH(int, closeness);
    QFETCH(QString, match);
    QFETCH(int, spin);
    const Dataset source = column({"x", "x", "y"});
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0)}, closeness, false, false, false);
    QCOMPARE(dialog.findChild<QComboBox *>()->currentText(), match);
    QCOMPARE(dialog.findChild<QSpinBox *>()->value(), spin);
    QCOMPARE(dialog.findChild<QSpinBox *>()->isHidden(), match == QLatin1String("Exact"));
    QVERIFY(!button(&dialog, QStringLiteral("Show next"))->isEnabled());
}

// Of x, x and y, the first x and y count as non-duplicates and the second x as the duplicate. The
// second table then has one entry with one duplicate and one entry with none.
void TestExploreDuplicatesDialog::exactRunSummarises()
{
    const Dataset source = column({"x", "x", "y"});
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0)}, 100, false, false, false);
    runButton(&dialog)->click();
    QCOMPARE(infoLabel(&dialog)->text(),
             QStringLiteral("Found 2 non-duplicates and 1 duplicate in <0.1 seconds"));
    const QList<QTableWidget *> tables = dialog.findChildren<QTableWidget *>();
    QCOMPARE(pairRows(tables.at(0)), QStringList {"100%/1"});
    QCOMPARE(tables.at(0)->item(0, 1)->toolTip(),
             QStringLiteral("1 duplicate row matched with 100% closeness."));
    QCOMPARE(pairRows(tables.at(1)), (QStringList {"1/1", "0/1"}));
    const DataTableModel *model = dialog.findChild<DataTableView *>()->dataTableModel();
    int duplicateRow = -1;
    // Looks for the row flagged "true" in column 4 instead of assuming where the run places the
    // duplicate.
    for (int row = 0; row < dialog.result().rowCount(); ++row) {
        if (dialog.result().cell(RowIndex(row), ColumnIndex(4)) == QLatin1String("true"))
            duplicateRow = row;
    }
    QVERIFY(duplicateRow >= 0);
    QCOMPARE(model->data(model->index(duplicateRow, 0), Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0xffc6c6));
    QCOMPARE(model->data(model->index(duplicateRow, 0), Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::black));
    QVERIFY(button(&dialog, QStringLiteral("Show next"))->isEnabled());
}

// At a closeness of 80 the table has a row for each percentage from 100 down to 80, 21 in all, so
// the last one has index 20.
void TestExploreDuplicatesDialog::fuzzyRunFillsClosenessRows()
{
    const Dataset source = column({"abcde", "abcdf", "zzz"});
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0)}, 80, false, false, false);
    runButton(&dialog)->click();
    const QTableWidget *closeness = dialog.findChildren<QTableWidget *>().at(0);
    QCOMPARE(closeness->rowCount(), 21);
    QCOMPARE(closeness->item(20, 0)->text(), QStringLiteral("80%"));
}

// Checks the dialog from inside a run, stops it by trying to close it, then runs it again to the
// end. The 400 values give the run enough work to be interrupted.
void TestExploreDuplicatesDialog::runCanBeStoppedAndNotClosed()
{
    QStringList values;
    for (int i = 0; i < 400; ++i)
        values.append(QStringLiteral("value %1").arg(i % 50));
    const Dataset source = column(values);
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0)}, 80, false, false, false);
    dialog.show();
    bool checked = false;
    // Fires while the click below is still being handled. A QVERIFY that fails in here leaves just
    // the lambda, so checked is set last and tested afterwards.
    QTimer::singleShot(0, &dialog, [&]() {
        QVERIFY(dialog.isRunning());
        QVERIFY(!dialog.findChild<QProgressBar *>()->isHidden());
        QVERIFY(!runButton(&dialog)->isEnabled());
        QVERIFY(button(&dialog, QStringLiteral("Stop"))->isEnabled());
        QVERIFY(!dialog.findChild<QDialogButtonBox *>()->isEnabled());
        // During a run, closing stops the work and leaves the dialog open; the same call after the
        // second run does close it.
        dialog.reject();
        QVERIFY(dialog.isVisible());
        checked = true;
    });
    runButton(&dialog)->click();
    QVERIFY(checked);
    QVERIFY(dialog.isVisible());
    QVERIFY(infoLabel(&dialog)->text().startsWith(
        QStringLiteral("<span style=\"color: #aa0000;\">stopped by user</span> -Found ")));
    QVERIFY(dialog.result().rowCount() < 400);
    QVERIFY(dialog.findChild<QProgressBar *>()->isHidden());

    runButton(&dialog)->click();
    QVERIFY(infoLabel(&dialog)->text().startsWith(QStringLiteral("Found ")));
    // The second run starts afresh: all 400 rows are there, and the label no longer begins with
    // the stopped notice.
    QCOMPARE(dialog.result().rowCount(), 400);
    dialog.reject();
    QVERIFY(!dialog.isVisible());
}

// Ticking the column box hides column b at once, while the row box is checked after another run.
// Column 2, which the result adds to the two source columns, stays visible.
void TestExploreDuplicatesDialog::hideBoxesApplyAfterNextRun()
{
    const Dataset source
        = TransformFixture::table({"a", "b"}, {{"x", "other"}, {"x", "other"}, {"y", "other"}});
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0)}, 100, false, false, false);
    runButton(&dialog)->click();
    const DataTableView *view = dialog.findChild<DataTableView *>();
    checkBox(&dialog, QStringLiteral("hide unchecked columns"))->setChecked(true);
    checkBox(&dialog, QStringLiteral("hide rows with no duplicates"))->setChecked(true);
    QVERIFY(!view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(!view->isColumnHidden(2));
    runButton(&dialog)->click();
    QVERIFY(view->isColumnHidden(1));
    // Counting the hidden rows makes sure that y, the one value without a duplicate, is hidden and
    // not merely that nothing else is.
    int hidden = 0;
    for (int row = 0; row < dialog.result().rowCount(); ++row) {
        if (view->isRowHidden(row)) {
            QCOMPARE(dialog.result().cell(RowIndex(row), ColumnIndex(0)), QStringLiteral("y"));
            ++hidden;
        }
    }
    QCOMPARE(hidden, 1);
}

// Choices come back from the constructor arguments as well as from the widgets. Case and
// punctuation start as true; whitespace starts as false and is turned on by its box.
void TestExploreDuplicatesDialog::okHandsBackTheChoices()
{
    Dataset source;
    source.setColumnCount(3);
    source.appendRow({"a", "b", "c"}, true);
    ExploreDuplicatesDialog dialog(nullptr, source, {ColumnIndex(0), ColumnIndex(2)}, 100, true, false, true);
    QCOMPARE(dialog.selectedColumns(), (QList<ColumnIndex> {ColumnIndex(0), ColumnIndex(2)}));
    dialog.findChild<QComboBox *>()->setCurrentIndex(1);
    dialog.findChild<QSpinBox *>()->setValue(65);
    checkBox(&dialog, QStringLiteral("ignore whitespace"))->setChecked(true);
    QCOMPARE(dialog.matchTypeIndex(), 1);
    QCOMPARE(dialog.closeness(), 65);
    QVERIFY(dialog.caseSensitive());
    QVERIFY(dialog.ignoreWhitespace());
    QVERIFY(dialog.ignorePunctuation());
}

MORVANE_TEST(TestExploreDuplicatesDialog)
#include "test_exploreduplicatesdialog.moc"
