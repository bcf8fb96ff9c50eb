/*
 * Exercises the dataset and header comparison dialogs and the narrow strip that maps differing
 * rows to pixels. Each case builds small in-memory nodes, hands raw pointers to a dialog, drives
 * it through its child widgets, and then reads back the aligned datasets, the count labels or the
 * table cells. Options travel through the shared application settings: cases write them before
 * constructing a dialog, and one checks what a closed dialog leaves there. Since those settings
 * outlive a case, init() resets the comparison modes, while cases that touch colour, scroll or
 * theme settings put them back themselves.
 */
#include "ui/dataview/comparedatasetsdialog.h"
#include "ui/dataview/compareheadersdialog.h"
#include "ui/dataview/diffsoverview.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/tablewidgetwithborders.h"
#include "widgetprobes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Builds a node holding the given table at a scene position. The caller keeps ownership and passes
// only raw pointers on, so in each test the nodes are declared before the dialog and are destroyed
// after it. The position matters for the dataset dialog, which decides from it which node goes
// left.
std::unique_ptr<FakeNode> item(const QStringList &header, const QList<QStringList> &rows, QPointF pos = {})
{
    auto node = std::make_unique<FakeNode>();
    node->setDataset(TransformFixture::table(header, rows));
    node->setPos(pos);
    return node;
}

// Reads one column of an aligned dataset from top to bottom. Filler rows come back as empty
// strings, so the expected lists show both the pairing and the gaps.
QStringList column(const Dataset &dataset, int c)
{
    QStringList values;
    for (int row = 0; row < dataset.rowCount(); ++row)
        values.append(dataset.cell(RowIndex(row), ColumnIndex(c)));
    return values;
}

// Picks the nth descendant of a type in the order findChildren() reports, which the tests rely on
// to get the left table view at index 0. An index past the end gives a null pointer, because
// QList::value() returns a default-constructed element.
template<typename T>
T *child(QObject *parent, int index = 0)
{
    return parent->findChildren<T *>().value(index);
}

// Finds a combo box by one of its entries, so the tests need no object names for the mode and
// filter boxes. findText() matches the whole text with case, and the result is null when no box
// has such an entry.
QComboBox *comboWithItem(QObject *parent, const QString &text)
{
    for (QComboBox *combo : parent->findChildren<QComboBox *>()) {
        if (combo->findText(text) >= 0)
            return combo;
    }
    return nullptr;
}

// Looks the label up by object name, so the dialog must keep giving its label exactly this name.
// The count is compared as text, just as the user sees it.
QLabel *rowDifferences(QObject *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("m_numRowDifferencesLabel"));
}

QLabel *headerDifferences(QObject *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("m_numColDifferencesLabel"));
}

// Reads a table widget column as text. A cell that was never given an item returns null from
// item(), and it is treated here as an empty string so that it can stand in the expected lists.
QStringList tableColumn(const QTableWidget *table, int c)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

} // namespace

// Qt Test runs the private slots as test functions, apart from init() and the slots ending in
// _data, which supply rows to the function of the same name. Because the class has Q_OBJECT inside
// a .cpp file, the moc output has to be included at the end of it.
class TestCompareDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keyModeLinesRowsUp();
    void caseInsensitiveKeysPairButMark();
    void sortByKeyOrdersNaturally();
    void oneKeyChosenGivesEmptyTables();
    void rowModeWithDifferentWidths();
    void headerDifferencesCountOnlyNames_data();
    void headerDifferencesCountOnlyNames();
    void leftItemByPosition_data();
    void leftItemByPosition();
    void swapKeepsKeysAndComparesOnce();
    void onlyMatchesDisablesNavigation();
    void settingsStoredOnClose();
    void colourChangeRepaintsWithoutComparing();
    void stripBandsAndScrolling();
    void stripColoursFollowTheme_data();
    void stripColoursFollowTheme();
    void headersByNameAndIndex();
    void headersThirdItemDiffering();
    void headersColumnCountsDiffer();
};

// Qt Test calls this before each test function and again before each data row. It selects index 0
// for the modes and filters, with case-sensitive, unsorted comparison, so a case only sets what it
// changes. Theme, change colour and scroll synchronisation are not reset here.
void TestCompareDialogs::init()
{
    appSettings()->setCompareDataByIndex(0);
    appSettings()->setCompareDataShowIndex(0);
    appSettings()->setCompareDataCaseSensitive(true);
    appSettings()->setCompareDataSortByKey(false);
    appSettings()->setCompareHeadersByIndex(0);
    appSettings()->setCompareHeadersShowIndex(0);
}

// Rows are paired by key, and a duplicate key uses up one partner at a time. The left keys a, b, b
// against b, c give four lines: a alone, b with b, the second b alone, and c alone.
void TestCompareDialogs::keyModeLinesRowsUp()
{
    appSettings()->setCompareDataByIndex(1);
    auto left = item({"k", "v"}, {{"a", "1"}, {"b", "2"}, {"b", "3"}}, {0, 0});
    auto right = item({"k", "v"}, {{"b", "2"}, {"c", "4"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    const QList<NodeColumnComboBox *> keys = dialog.findChildren<NodeColumnComboBox *>();
    QCOMPARE(keys.size(), 2);
    // Entry 0 of a key box means that no column is chosen, so the dataset's first column is entry
    // 1.
    keys.at(0)->setCurrentIndex(1);
    keys.at(1)->setCurrentIndex(1);
    QCOMPARE(column(dialog.leftDataset(), 0), (QStringList {"a", "b", "b", ""}));
    QCOMPARE(column(dialog.rightDataset(), 0), (QStringList {"", "b", "", "c"}));
    QCOMPARE(rowDifferences(&dialog)->text(), QStringLiteral("3"));
    const auto *leftView = child<DataTableView>(&dialog, 0);
    // Row 3 on the left is the filler opposite the right side's c. Fillers are hatched, which sets
    // them apart from cells whose value changed.
    const QVariant hatched
        = leftView->dataTableModel()->data(leftView->dataTableModel()->index(3, 0), Qt::BackgroundRole);
    QCOMPARE(hatched.value<QBrush>().style(), Qt::BDiagPattern);
    QVERIFY(!leftView->dataTableModel()->rowHasChangedCells(1));
}

// Ignoring case applies to pairing the keys, not to judging the values. ABC and abc therefore
// share one line instead of taking two, yet that line still counts as a difference.
void TestCompareDialogs::caseInsensitiveKeysPairButMark()
{
    appSettings()->setCompareDataByIndex(1);
    appSettings()->setCompareDataCaseSensitive(false);
    auto left = item({"k"}, {{"ABC"}}, {0, 0});
    auto right = item({"k"}, {{"abc"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    for (NodeColumnComboBox *key : dialog.findChildren<NodeColumnComboBox *>())
        key->setCurrentIndex(1);
    QCOMPARE(dialog.leftDataset().rowCount(), 1);
    QCOMPARE(rowDifferences(&dialog)->text(), QStringLiteral("1"));
}

// Keys that look like numbers sort by value and ahead of text. A plain text sort would put 10
// before 9; here x, 10, 9 becomes 9, 10, x, with the unmatched left rows sorted in among the
// matched one.
void TestCompareDialogs::sortByKeyOrdersNaturally()
{
    appSettings()->setCompareDataByIndex(1);
    appSettings()->setCompareDataSortByKey(true);
    auto left = item({"k"}, {{"x"}, {"10"}, {"9"}}, {0, 0});
    auto right = item({"k"}, {{"9"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    for (NodeColumnComboBox *key : dialog.findChildren<NodeColumnComboBox *>())
        key->setCurrentIndex(1);
    QCOMPARE(column(dialog.leftDataset(), 0), (QStringList {"9", "10", "x"}));
}

// With a key on one side only there is nothing to pair on, so both results are empty and both
// counts are 0, although the inputs differ.
void TestCompareDialogs::oneKeyChosenGivesEmptyTables()
{
    appSettings()->setCompareDataByIndex(1);
    auto left = item({"k"}, {{"a"}}, {0, 0});
    auto right = item({"k"}, {{"b"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.findChildren<NodeColumnComboBox *>().first()->setCurrentIndex(1);
    QCOMPARE(dialog.leftDataset().rowCount(), 0);
    QCOMPARE(dialog.rightDataset().rowCount(), 0);
    QCOMPARE(rowDifferences(&dialog)->text(), QStringLiteral("0"));
    QCOMPARE(headerDifferences(&dialog)->text(), QStringLiteral("0"));
}

// Uses the row-by-row mode from init(). The fourth column exists on the right only, so both rows
// count as different even though their first three values agree, and the extra name d counts as
// one header difference.
void TestCompareDialogs::rowModeWithDifferentWidths()
{
    auto left = item({"a", "b", "c"}, {{"1", "2", "3"}, {"4", "5", "6"}}, {0, 0});
    auto right = item({"a", "b", "c", "d"}, {{"1", "2", "3", "x"}, {"4", "5", "6", "y"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    QCOMPARE(rowDifferences(&dialog)->text(), QStringLiteral("2"));
    QCOMPARE(headerDifferences(&dialog)->text(), QStringLiteral("1"));
}

void TestCompareDialogs::headerDifferencesCountOnlyNames_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<QStringList>("rightHeader");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("headers");
    // Rows of one side without a partner (filler rows) leave the headers as they are.
    QTest::newRow("rows, one side longer") << false << QStringList {"k", "v", "w"} << "1"
                                           << "0";
    QTest::newRow("keys, one key unmatched") << true << QStringList {"k", "v", "w"} << "1"
                                             << "0";
    // Only v against V adds to the header count. The row count stays at 1, for the unmatched key
    // c, because a renamed column does not make its rows differ.
    QTest::newRow("keys, one name differs") << true << QStringList {"k", "V", "w"} << "1"
                                            << "1";
}

// The left side has rows a and b, the right side a, b and c, so one line lacks a partner in either
// mode. The key mode is selected through the dialog here, not through the settings, which also
// covers switching after construction.
void TestCompareDialogs::headerDifferencesCountOnlyNames()
{
    QFETCH(bool, byKeys);
    QFETCH(QStringList, rightHeader);
    QFETCH(QString, rows);
    QFETCH(QString, headers);
    auto left = item({"k", "v", "w"}, {{"a", "1", "x"}, {"b", "2", "y"}}, {0, 0});
    auto right = item(rightHeader, {{"a", "1", "x"}, {"b", "2", "y"}, {"c", "3", "z"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.show();
    if (byKeys) {
        comboWithItem(&dialog, QStringLiteral("Key columns"))->setCurrentIndex(1);
        for (NodeColumnComboBox *key : dialog.findChildren<NodeColumnComboBox *>())
            key->setCurrentIndex(1);
    }
    QCOMPARE(rowDifferences(&dialog)->text(), rows);
    QCOMPARE(headerDifferences(&dialog)->text(), headers);
}

// The smaller x goes left. With equal x the smaller y wins, so the second node at y 10 beats the
// first at y 50. When both coordinates are equal, the second node of the list goes left.
void TestCompareDialogs::leftItemByPosition_data()
{
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<bool>("firstIsLeft");
    QTest::newRow("further left") << QPointF(0, 50) << QPointF(10, 0) << true;
    QTest::newRow("same x, upper") << QPointF(0, 50) << QPointF(0, 10) << false;
    QTest::newRow("same position, second") << QPointF(5, 5) << QPointF(5, 5) << false;
}

void TestCompareDialogs::leftItemByPosition()
{
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    QFETCH(bool, firstIsLeft);
    auto a = item({"a"}, {{"1"}}, first);
    auto b = item({"a"}, {{"1"}}, second);
    CompareDatasetsDialog dialog(nullptr, {a.get(), b.get()});
    QCOMPARE(dialog.leftNode(), firstIsLeft ? a.get() : b.get());
}

// Swapping must move each key choice along with its dataset. The key k is entry 2 on the left and
// entry 1 on the right, so the boxes have to read 1 and 2 afterwards; otherwise a different column
// would be used as key.
void TestCompareDialogs::swapKeepsKeysAndComparesOnce()
{
    appSettings()->setCompareDataByIndex(1);
    auto left = item({"x", "k"}, {{"1", "a"}}, {0, 0});
    auto right = item({"k"}, {{"a"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    const QList<NodeColumnComboBox *> keys = dialog.findChildren<NodeColumnComboBox *>();
    keys.at(0)->setCurrentIndex(2);
    keys.at(1)->setCurrentIndex(1);
    // Taken after the keys are set, so that comparisons caused by choosing them stay out of the
    // count. The swap changes two nodes and two key boxes but may trigger only one new comparison.
    const int before = dialog.comparisons();
    QToolButton *swap = nullptr;
    for (QToolButton *button : dialog.findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Swap datasets left<->right."))
            swap = button;
    }
    QVERIFY(swap);
    swap->click();
    QCOMPARE(dialog.comparisons(), before + 1);
    QCOMPARE(dialog.leftNode(), right.get());
    QCOMPARE(keys.at(0)->currentIndex(), 1);
    QCOMPARE(keys.at(1)->currentIndex(), 2);
    QCOMPARE(dialog.leftDataset().rowCount(), 1);
}

// While only matches are shown there is no difference to jump to, so the navigation buttons are
// disabled and the strip is hidden. Row 1, with 2 against 3, is hidden in the table. Going back to
// entry 0 brings the strip back.
void TestCompareDialogs::onlyMatchesDisablesNavigation()
{
    appSettings()->setCompareDataShowIndex(1);
    auto left = item({"a"}, {{"1"}, {"2"}}, {0, 0});
    auto right = item({"a"}, {{"1"}, {"3"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    dialog.show();
    for (QToolButton *button : dialog.findChildren<QToolButton *>()) {
        if (button->toolTip().startsWith(QStringLiteral("Select the")))
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
    }
    QVERIFY(child<DiffsOverview>(&dialog)->isHidden());
    QVERIFY(child<DataTableView>(&dialog, 0)->isRowHidden(1));
    comboWithItem(&dialog, QStringLiteral("Only matches"))->setCurrentIndex(0);
    QVERIFY(!child<DiffsOverview>(&dialog)->isHidden());
}

void TestCompareDialogs::settingsStoredOnClose()
{
    auto left = item({"a"}, {{"1"}}, {0, 0});
    auto right = item({"a"}, {{"1"}}, {100, 0});
    {
        // The inner block destroys the dialog before the settings are read, so the checks see what
        // is left once it has gone.
        CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
        comboWithItem(&dialog, QStringLiteral("Only differences"))->setCurrentIndex(2);
        checkBox(&dialog, QStringLiteral("sort by key"))->setChecked(true);
        checkBox(&dialog, QStringLiteral("case sensitive"))->setChecked(false);
        checkBox(&dialog, QStringLiteral("synchronize vertical scroll"))->setChecked(false);
        checkBox(&dialog, QStringLiteral("synchronize horizontal scroll"))->setChecked(false);
        comboWithItem(&dialog, QStringLiteral("Key columns"))->setCurrentIndex(1);
    }
    QCOMPARE(appSettings()->compareDataShowIndex(), 2);
    QCOMPARE(appSettings()->compareDataByIndex(), 1);
    QVERIFY(appSettings()->compareDataSortByKey());
    QVERIFY(!appSettings()->compareDataCaseSensitive());
    QVERIFY(!appSettings()->compareDataSyncVert());
    QVERIFY(!appSettings()->compareDataSyncHoriz());
    QVERIFY(!appSettings()->value(QStringLiteral("compare_data_window_geometry")).isNull());
    // init() does not reset the two scroll settings, so they are switched back on here for the
    // cases that follow.
    appSettings()->setCompareDataSyncVert(true);
    appSettings()->setCompareDataSyncHoriz(true);
}

// A new change colour must reach the cells and the settings without another comparison run.
// Emitting the button's signal directly takes the place of choosing a colour in a picker.
void TestCompareDialogs::colourChangeRepaintsWithoutComparing()
{
    const QColor before = appSettings()->changedDataColor();
    auto left = item({"a"}, {{"1"}}, {0, 0});
    auto right = item({"a"}, {{"2"}}, {100, 0});
    CompareDatasetsDialog dialog(nullptr, {left.get(), right.get()});
    const int comparisons = dialog.comparisons();
    emit dialog.findChild<ColorButton *>()->colorChanged(QColor(Qt::green));
    QCOMPARE(dialog.comparisons(), comparisons);
    QCOMPARE(appSettings()->changedDataColor(), QColor(Qt::green));
    const DataTableModel *model = dialog.findChild<DataTableView *>()->dataTableModel();
    QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::green));

    // With a on one side and b on the other, the header table has the rows a, b and Column Count.
    // The border therefore belongs at row 2, and it has to survive the repaint.
    auto other = item({"b"}, {});
    CompareHeadersDialog headers(nullptr, {left.get(), other.get()});
    emit headers.findChild<ColorButton *>()->colorChanged(QColor(Qt::cyan));
    QCOMPARE(headers.table()->item(0, 0)->background().color(), QColor(Qt::cyan));
    QCOMPARE(headers.table()->borderRows(), QList<int> {2});
    appSettings()->setChangedDataColor(before);
}

void TestCompareDialogs::stripBandsAndScrolling()
{
    // The dataset is declared before the view and the view before the strip, because the later
    // ones hold pointers to the earlier ones and must be destroyed first.
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setRowCount(10000);
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.dataTableModel()->markChangedCell(5000, 0);
    view.resize(200, 200);
    view.show();
    DiffsOverview strip(nullptr);
    strip.setView(&view);
    strip.setColor(Qt::red);
    strip.resize(30, 501);
    strip.updatePixmap();
    const QImage image = strip.overviewPixmap().toImage();
    // The pixmap is one pixel shorter than the widget, so 10000 rows share 500 pixels, 20 to a
    // pixel. Row 5000 then falls on y 250, and a single marked row must still fill one whole pixel
    // line.
    QCOMPARE(image.height(), 500);
    int banded = 0;
    for (int y = 0; y < image.height(); ++y)
        banded += image.pixelColor(10, y) == QColor(Qt::red) ? 1 : 0;
    QCOMPARE(banded, 1);
    QCOMPARE(image.pixelColor(10, 250), QColor(Qt::red));

    // Positions above or below the strip are clamped to the first and last row, so a drag that
    // leaves the widget still gives a valid row.
    QCOMPARE(strip.rowAtY(-40), 0);
    QCOMPARE(strip.rowAtY(500), 9999);
    QCOMPARE(strip.rowAtY(900), 9999);
    // Moving without a pressed button must not scroll, whereas a press does, even with the right
    // button.
    QTest::mouseMove(&strip, QPoint(10, 400));
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QTest::mousePress(&strip, Qt::RightButton, {}, QPoint(10, 250));
    QVERIFY(view.verticalScrollBar()->value() > 0);

    // A left-button drag scrolls; the frame over the rows in view follows the table.
    const QImage before = strip.grab().toImage();
    // The event is built by hand because QTest::mouseMove() takes no button argument. At 20 rows a
    // pixel, y 480 is about row 9600, hence the bound of 9000.
    QMouseEvent drag(QEvent::MouseMove, QPointF(10, 480), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &drag);
    QVERIFY(view.verticalScrollBar()->value() > 9000);
    QVERIFY(strip.grab().toImage() != before);

    // Without a view there are no rows to map to, and at a height of 1 no pixels either; the
    // answer is -1 rather than a row number.
    DiffsOverview empty(nullptr);
    empty.resize(30, 1);
    QCOMPARE(empty.rowAtY(0), -1);
}

void TestCompareDialogs::stripColoursFollowTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("line");
    QTest::newRow("light") << int(UiTheme::Light) << QColor(Qt::white) << QColor(Qt::black);
    // The invalid colour means that the ground is not checked for the dark theme; only the line
    // colour is.
    QTest::newRow("dark") << int(UiTheme::Dark) << QColor() << QColor(Qt::white);
}

void TestCompareDialogs::stripColoursFollowTheme()
{
    QFETCH(int, theme);
    QFETCH(QColor, ground);
    QFETCH(QColor, line);
    appSettings()->setUiTheme(theme);
    DiffsOverview strip(nullptr);
    strip.resize(30, 100);
    const QImage image = strip.grab().toImage();
    // The theme is put back before the checks, since a failing QCOMPARE leaves the function at
    // once. Pixel column 0 holds the line, and column 10 lies on the ground.
    appSettings()->setUiTheme(0);
    QCOMPARE(image.pixelColor(0, 50), line);
    if (ground.isValid())
        QCOMPARE(image.pixelColor(10, 50), ground);
}

// By name, the rows are the union of all headers and the cells give the 1-based position in each
// item. A name counts as different when it is missing or sits elsewhere: b is at 2 and 1, c at 3
// and 2, and a and d are each missing once, which makes 4.
void TestCompareDialogs::headersByNameAndIndex()
{
    auto first = item({"a", "b", "c"}, {});
    auto second = item({"b", "c", "d"}, {});
    CompareHeadersDialog dialog(nullptr, {first.get(), second.get()});
    const QTableWidget *table = dialog.table();
    QCOMPARE(tableColumn(table, 0), (QStringList {"a", "b", "c", "d", "Column Count"}));
    QCOMPARE(tableColumn(table, 1), (QStringList {"1", "2", "3", "", "3"}));
    QCOMPARE(tableColumn(table, 2), (QStringList {"", "1", "2", "3", "3"}));
    QCOMPARE(table->item(0, 2)->background().style(), Qt::BDiagPattern);
    QCOMPARE(table->item(0, 1)->background().style(), Qt::SolidPattern);
    // Both items have three columns, so the Column Count cell stays uncoloured.
    QCOMPARE(table->item(4, 1)->background().style(), Qt::NoBrush);
    QCOMPARE(dialog.differencesText(), QStringLiteral("4"));

    // By index, position 1 compares a with b, 2 compares b with c, and 3 compares c with d, so all
    // three differ.
    comboWithItem(&dialog, QStringLiteral("Column index"))->setCurrentIndex(1);
    QCOMPARE(tableColumn(table, 0), (QStringList {"1", "2", "3", "Column Count"}));
    QCOMPARE(dialog.differencesText(), QStringLiteral("3"));
}

// The first two items agree, so comparing only that pair would find nothing. The third lacks a and
// adds b, which gives two differing names.
void TestCompareDialogs::headersThirdItemDiffering()
{
    auto first = item({"a"}, {});
    auto second = item({"a"}, {});
    auto third = item({"b"}, {});
    CompareHeadersDialog dialog(nullptr, {first.get(), second.get(), third.get()});
    QCOMPARE(tableColumn(dialog.table(), 0), (QStringList {"a", "b", "Column Count"}));
    QCOMPARE(dialog.differencesText(), QStringLiteral("2"));
}

// The Column Count row is coloured and stays visible under the differences filter when the totals
// differ, here 1 against 2, but it is not part of the count. Only b is counted, and the matching a
// is hidden.
void TestCompareDialogs::headersColumnCountsDiffer()
{
    auto first = item({"a"}, {});
    auto second = item({"a", "b"}, {});
    CompareHeadersDialog dialog(nullptr, {first.get(), second.get()});
    comboWithItem(&dialog, QStringLiteral("Only differences"))->setCurrentIndex(2);
    const QTableWidget *table = dialog.table();
    QCOMPARE(tableColumn(table, 0), (QStringList {"a", "b", "Column Count"}));
    QVERIFY(table->isRowHidden(0));
    QVERIFY(!table->isRowHidden(1));
    QVERIFY(!table->isRowHidden(2));
    QCOMPARE(table->item(2, 0)->background().style(), Qt::SolidPattern);
    QCOMPARE(dialog.differencesText(), QStringLiteral("1"));
}

MORVANE_TEST(TestCompareDialogs)
#include "test_comparedialogs.moc"
