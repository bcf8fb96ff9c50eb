/*
 * Builds small graphs of fake items and checks the summary table made from them: cell contents,
 * sort keys, remembered layout, highlighting, selection, tips, clipboard and CSV export. A test
 * fills a SummaryScene, builds the dialog on its scene and then looks cells up by item id, so most
 * checks do not depend on the row order. Sort order and column layout come from the application
 * settings, which are reset before each test. The graph is declared before the dialog and so
 * outlives it, which matters because the dialog still changes the items' highlight while it is
 * being closed.
 */
#include "ui/dialogs/nodesummarydialog.h"

#include "core/dataset.h"
#include "core/tabletext.h"
#include "fakenode.h"
#include "fakeprompts.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/appaccess.h"
#include "ui/canvas/graphpane.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// An item whose facts the test sets.
class SummaryNode : public FakeNode
{
public:
    // Two headers and three rows go to the base class; these are the 2 and 3 that
    // cellsEachKindGets() expects as the size.
    SummaryNode(int type, int id)
        : FakeNode({QStringLiteral("A"), QStringLiteral("B")}, 3, id)
    {
        setItemType(type);
    }
    qint64 processingTime() const override { return processingMs; }
    // A negative value means that the test set nothing and the base class's count holds, which
    // leaves 0 usable as a real row count.
    int rowCount() const override { return rows < 0 ? FakeNode::rowCount() : rows; }

    // In milliseconds, while the table shows seconds: 1234 appears as 1.234.
    qint64 processingMs = 0;
    int rows = -1;
};

// Owns a scene, and through it the items and connections added to it. The pointers in the list and
// those handed out by add() and addNote() are only borrowed and end with this object.
struct SummaryScene
{
    ~SummaryScene() { delete scene; }

    // Items stand in a row, 100 apart: the position is taken from the list before the new item
    // joins it, so the first gets x = 0, the second 100 and the third 200. Without a name, item 7
    // is called "item7".
    SummaryNode *add(int type, int id, const QString &name = QString())
    {
        auto *node = new SummaryNode(type, id);
        node->setObjectName(name.isEmpty() ? QStringLiteral("item%1").arg(id) : name);
        node->setPos(100.0 * nodes.size(), 0);
        scene->addItem(node);
        nodes << node;
        return node;
    }
    // Notes stay out of the list of nodes, so they do not shift the position of items added later.
    NoteNode *addNote(int id)
    {
        auto *note = new NoteNode;
        note->setId(id);
        scene->addItem(note);
        return note;
    }
    void connect(Node *from, Node *to) { scene->addItem(new Connection(from, to)); }

    GraphScene *scene = new GraphScene;
    QList<SummaryNode *> nodes;
};

// Finds the row by the text in column 0, which works because ids are shown without group
// separators. The column is a logical index, so header sections that were moved do not matter. The
// result is null both when no row has the id and when the row has no item in that column; a test
// that expects null should be sure that the row exists.
QTableWidgetItem *cell(const NodeSummaryDialog &dialog, int id, SummaryColumn column)
{
    QTableWidget *table = dialog.tableWidget();
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == QString::number(id))
            return table->item(row, int(column));
    }
    return nullptr;
}

QString cellText(const NodeSummaryDialog &dialog, int id, SummaryColumn column)
{
    const QTableWidgetItem *item = cell(dialog, id, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// A row without a cell in the column adds an empty text, which keeps list index and row number the
// same.
QStringList columnTexts(const NodeSummaryDialog &dialog, SummaryColumn column)
{
    QStringList texts;
    for (int row = 0; row < dialog.tableWidget()->rowCount(); ++row) {
        const QTableWidgetItem *item = dialog.tableWidget()->item(row, int(column));
        texts << (item ? item->text() : QString());
    }
    return texts;
}

void resetSummarySettings()
{
    Settings *settings = appSettings();
    // Geometry has no setter call below, so removing its key is all that resets it.
    for (const char *key : {"item_summary_col_order", "item_summary_col_widths", "item_summary_sort_col",
                            "item_summary_sort_order", "item_summary_window_geometry"})
        settings->remove(QLatin1String(key));
    settings->setItemSummaryColOrder({});
    settings->setItemSummaryColWidths({});
    // Column 1 is Type and order 1 is Qt::DescendingOrder, the sorting that defaultLayout()
    // expects.
    settings->setItemSummarySortCol(1);
    settings->setItemSummarySortOrder(1);
}

} // namespace

// The Item Summary table: its cells, order, remembered layout, highlight and exports.
class TestNodeSummaryDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so the sorting one
    // row stores does not reach the next.
    void init() { resetSummarySettings(); }

    void emptyGraph();
    void countsByKind();
    void cellsEachKindGets();
    void sortsByKeys_data();
    void sortsByKeys();
    void formats();
    void longTextsGetToolTips();
    void defaultLayout();
    void layoutCarriesOver();
    void hoverHighlightsOneItem();
    void doubleClickSelectsAndCloses();
    void tipsShownOnceEach();
    void copyPutsTheShownTable();
    void exportWritesCsv();
    void exportFailureWarns();
};

void TestNodeSummaryDialog::emptyGraph()
{
    SummaryScene graph;
    NodeSummaryDialog dialog(nullptr, graph.scene);
    QCOMPARE(dialog.tableWidget()->columnCount(), 16);
    QCOMPARE(dialog.tableWidget()->rowCount(), 0);
    // With no items the label stays empty instead of listing zeros.
    QCOMPARE(dialog.label()->text(), QString());
    // Counted from Id as 0, column 6 is Downstream Ids. Its tooltip joins the column's own text
    // with the sorting hint.
    QCOMPARE(dialog.tableWidget()->horizontalHeaderItem(6)->toolTip(),
             QStringLiteral("Ids of columns downstream.\nClick header to sort by this column."));
}

void TestNodeSummaryDialog::countsByKind()
{
    SummaryScene graph;
    graph.add(InputNodeType, 1);
    graph.add(InputNodeType, 2);
    for (int id = 3; id <= 5; ++id)
        graph.add(TransformNodeType, id);
    graph.addNote(6);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    // The graph has no output item, and the label has no entry for outputs: a kind without items
    // is left out.
    QCOMPARE(dialog.label()->text(), QStringLiteral("Inputs: 2, Transforms: 3, Notes: 1"));
}

void TestNodeSummaryDialog::cellsEachKindGets()
{
    // The graph is 1 -> 2 -> 3, with item 4 on its own and note 5 beside them.
    SummaryScene graph;
    SummaryNode *input = graph.add(InputNodeType, 1);
    SummaryNode *transform = graph.add(TransformNodeType, 2);
    SummaryNode *output = graph.add(OutputNodeType, 3);
    graph.add(TransformNodeType, 4); // connected to nothing
    graph.connect(input, transform);
    graph.connect(transform, output);
    // Takes the size cells away from item 3 and gives its status cell an icon, both checked at the
    // end.
    output->setStatus(NodeStatus::NeedsUpdating);
    NoteNode *note = graph.addNote(5);
    note->setComment(QStringLiteral("see here"));
    NodeSummaryDialog dialog(nullptr, graph.scene);

    // Gathers the titles of the columns in which the note has a cell at all, so a cell added for
    // notes by mistake fails the comparison as much as a missing one.
    QStringList noteCells;
    for (int column = 0; column < 16; ++column) {
        if (cell(dialog, 5, SummaryColumn(column)))
            noteCells << summaryColumnTitle(column);
    }
    QCOMPARE(noteCells, (QStringList {"Id", "Type", "Result", "Last Processed", "Comment"}));
    QCOMPARE(cellText(dialog, 5, SummaryColumn::Type), QStringLiteral("Note"));

    // An input cannot have anything upstream, so both cells are absent rather than 0 or empty. The
    // same holds downstream of an output.
    QVERIFY(!cell(dialog, 1, SummaryColumn::Upstream));
    QVERIFY(!cell(dialog, 1, SummaryColumn::UpstreamIds));
    QCOMPARE(cellText(dialog, 1, SummaryColumn::DownstreamIds), QStringLiteral("2"));
    QVERIFY(!cell(dialog, 3, SummaryColumn::Downstream));
    QVERIFY(!cell(dialog, 3, SummaryColumn::DownstreamIds));
    QCOMPARE(cellText(dialog, 3, SummaryColumn::Upstream), QStringLiteral("1"));
    // A transform could have inputs, so its count is shown even when it is 0; only the list of
    // ids, which would be empty, gets no cell.
    QCOMPARE(cellText(dialog, 4, SummaryColumn::Upstream), QStringLiteral("0"));
    QVERIFY(!cell(dialog, 4, SummaryColumn::UpstreamIds));
    // Size only for items up to date.
    QCOMPARE(cellText(dialog, 2, SummaryColumn::Columns), QStringLiteral("2"));
    QCOMPARE(cellText(dialog, 2, SummaryColumn::Rows), QStringLiteral("3"));
    QVERIFY(!cell(dialog, 3, SummaryColumn::Columns));
    QVERIFY(!cell(dialog, 3, SummaryColumn::Rows));
    QCOMPARE(cellText(dialog, 3, SummaryColumn::Status), QStringLiteral("Needs updating"));
    QVERIFY(!cell(dialog, 3, SummaryColumn::Status)->icon().isNull());
}

void TestNodeSummaryDialog::sortsByKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("shown");
    // Sorted as text the ids would come out as 10, 2, 20, 9.
    QTest::newRow("ids as numbers") << int(SummaryColumn::Id) << 0 << QStringList {"2", "9", "10", "20"};
    QTest::newRow("id lists, longer first")
        << int(SummaryColumn::UpstreamIds) << 0 << QStringList {"2,10", "2"};
}

void TestNodeSummaryDialog::sortsByKeys()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, shown);
    SummaryScene graph;
    SummaryNode *ten = graph.add(InputNodeType, 10);
    SummaryNode *two = graph.add(InputNodeType, 2);
    SummaryNode *nine = graph.add(TransformNodeType, 9);
    SummaryNode *twenty = graph.add(TransformNodeType, 20);
    // Item 9 is joined to 10 first and to 2 second, yet its list reads "2,10": the ids are put in
    // numeric order, not in the order of connecting. Item 20 has the list "2".
    graph.connect(ten, nine);
    graph.connect(two, nine);
    graph.connect(two, twenty);
    nine->setPos(2000, 0);
    // The dialog takes its sorting from the settings when it is built, so both values have to be
    // stored before that.
    appSettings()->setItemSummarySortCol(column);
    appSettings()->setItemSummarySortOrder(order);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    QStringList texts = columnTexts(dialog, SummaryColumn(column));
    if (column == int(SummaryColumn::UpstreamIds)) {
        // Rows without a list sort by their empty key; only the order of the lists counts.
        texts.removeAll(QString());
        shown.removeAll(QString());
    }
    QCOMPARE(texts, shown);
    if (column == int(SummaryColumn::UpstreamIds)) {
        // A list sorts before its own prefix when ascending.
        auto *longer = static_cast<QTableWidgetItem *>(cell(dialog, 9, SummaryColumn::UpstreamIds));
        auto *shorter = static_cast<QTableWidgetItem *>(cell(dialog, 20, SummaryColumn::UpstreamIds));
        QCOMPARE(shorter->text(), QStringLiteral("2"));
        // Asks the items' own comparison, the one the table sorts with. Compared as plain text,
        // "2" would come before "2,10"; here the longer list is the smaller one.
        QVERIFY(*longer < *shorter);
        QVERIFY(!(*shorter < *longer));
        // Sorting needs a strict order, in which no item is less than itself.
        QVERIFY(!(*longer < *longer));
    }
}

void TestNodeSummaryDialog::formats()
{
    SummaryScene graph;
    // The id has four digits on purpose: 1234 must stay "1234" as an id, while the row count
    // 1234567 is grouped as "1,234,567".
    SummaryNode *slow = graph.add(TransformNodeType, 1234);
    slow->processingMs = 1234;
    slow->rows = 1234567;
    graph.add(TransformNodeType, 2);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    QCOMPARE(cellText(dialog, 1234, SummaryColumn::Id), QStringLiteral("1234"));
    QCOMPARE(cellText(dialog, 1234, SummaryColumn::Processing), QStringLiteral("1.234"));
    // An item with no processing time still shows all three decimals, not an empty cell.
    QCOMPARE(cellText(dialog, 2, SummaryColumn::Processing), QStringLiteral("0.000"));
    QCOMPARE(cellText(dialog, 1234, SummaryColumn::Rows), QStringLiteral("1,234,567"));
    // Numbers stand at the right and texts at the left; the whole flag value is compared, so the
    // vertical centring counts too.
    QCOMPARE(cell(dialog, 1234, SummaryColumn::Rows)->textAlignment(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(cell(dialog, 1234, SummaryColumn::Type)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

void TestNodeSummaryDialog::longTextsGetToolTips()
{
    SummaryScene graph;
    // The two comments lie on either side of the limit: 15 characters get no tooltip, 16 do.
    graph.add(InputNodeType, 1)->setComment(QStringLiteral("fifteen chars!!"));
    graph.add(InputNodeType, 2)->setComment(QStringLiteral("sixteen chars!!!"));
    graph.add(InputNodeType, 3)->setComment(QString(600, QLatin1Char('x')));
    const QString markup = QStringLiteral("<img src=\"/etc/logo.png\"> from the data");
    graph.add(InputNodeType, 4)->setComment(markup);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    QVERIFY(cell(dialog, 1, SummaryColumn::Comment)->toolTip().isEmpty());
    QCOMPARE(cell(dialog, 2, SummaryColumn::Comment)->toolTip(), QStringLiteral("sixteen chars!!!"));
    const QString cut = cell(dialog, 3, SummaryColumn::Comment)->toolTip();
    // The limit includes the ellipsis, so 511 of the 600 characters remain in front of it.
    QCOMPARE(cut.size(), 512);
    QVERIFY(cut.endsWith(QChar(0x2026)));
    // Texts from data are never taken for rich text.
    QCOMPARE(cell(dialog, 4, SummaryColumn::Comment)->toolTip(), dataToolTip(markup));
    // Checked apart from dataToolTip(), so that a change in that function which let the tag
    // through would still fail here.
    QVERIFY(!cell(dialog, 4, SummaryColumn::Comment)->toolTip().contains(QStringLiteral("<img")));
}

void TestNodeSummaryDialog::defaultLayout()
{
    SummaryScene graph;
    graph.add(InputNodeType, 1);
    graph.add(TransformNodeType, 2);
    graph.add(OutputNodeType, 3);
    graph.addNote(4);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    // Type in descending order, which is the reverse of the alphabet; the items were added as
    // Input, Transform, Output, Note.
    QCOMPARE(columnTexts(dialog, SummaryColumn::Type),
             (QStringList {"Transform", "Output", "Note", "Input"}));
    // The default width is the title "Downstream Ids" in the table's font plus a tenth, cut to
    // whole pixels: a title of 95 pixels gives 104.5 and so 104.
    const int width
        = int(1.1 * dialog.tableWidget()->fontMetrics().horizontalAdvance(QStringLiteral("Downstream Ids")));
    // Stops before column 15, Comment, which is not held to this width.
    for (int column = 0; column < 15; ++column)
        QCOMPARE(dialog.tableWidget()->columnWidth(column), width);
}

void TestNodeSummaryDialog::layoutCarriesOver()
{
    SummaryScene graph;
    graph.add(InputNodeType, 1, QStringLiteral("small"))->rows = 5;
    graph.add(InputNodeType, 2, QStringLiteral("large"))->rows = 50;
    {
        // Everything changed in this block must be stored by the time the dialog is destroyed at
        // its end; the second dialog knows of it only through the settings.
        NodeSummaryDialog dialog(nullptr, graph.scene);
        QHeaderView *header = dialog.tableWidget()->horizontalHeader();
        // moveSection() takes visual positions, so the logical column is translated first. Name
        // moves to the front and pushes Id to position 1 and Type to position 2.
        header->moveSection(header->visualIndex(int(SummaryColumn::Name)), 0);
        dialog.tableWidget()->sortItems(int(SummaryColumn::Rows), Qt::DescendingOrder);
        dialog.tableWidget()->setColumnWidth(int(SummaryColumn::Comment), 77);
    }
    NodeSummaryDialog dialog(nullptr, graph.scene);
    QHeaderView *header = dialog.tableWidget()->horizontalHeader();
    QCOMPARE(header->logicalIndex(0), int(SummaryColumn::Name));
    QCOMPARE(header->logicalIndex(1), int(SummaryColumn::Id));
    QCOMPARE(header->sortIndicatorSection(), int(SummaryColumn::Rows));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(dialog.tableWidget()->columnWidth(int(SummaryColumn::Comment)), 77);
    // The dataset follows the table as shown, with moved columns and sorted rows: "large" with 50
    // rows comes before "small" with 5, although it was added later.
    const Dataset shown = dialog.tableToDataset();
    QCOMPARE(shown.headers().mid(0, 3), (QStringList {"Name", "Id", "Type"}));
    QCOMPARE(shown.cell(RowIndex(0), ColumnIndex(0)), QStringLiteral("large"));
    QCOMPARE(shown.cell(RowIndex(1), ColumnIndex(0)), QStringLiteral("small"));
}

void TestNodeSummaryDialog::hoverHighlightsOneItem()
{
    SummaryScene graph;
    SummaryNode *a = graph.add(InputNodeType, 1);
    SummaryNode *b = graph.add(TransformNodeType, 2);
    {
        NodeSummaryDialog dialog(nullptr, graph.scene);
        dialog.show();
        QTableWidget *table = dialog.tableWidget();
        // Moves the mouse over the item's Type cell. The rectangle is in viewport coordinates, so
        // the move goes to the viewport, and the events are processed here so that the highlight
        // is up to date when the caller checks it.
        const auto hover = [&](int id) {
            const QRect rect = table->visualItemRect(cell(dialog, id, SummaryColumn::Type));
            QTest::mouseMove(table->viewport(), rect.center());
            QApplication::processEvents();
        };
        hover(1);
        QVERIFY(a->isHighlighted());
        hover(2);
        QVERIFY(!a->isHighlighted());
        QVERIFY(b->isHighlighted());
    }
    // Destroying the dialog has to clear the last highlight, since no mouse move comes after it to
    // do so. The item is still alive because the graph outlives the block.
    QVERIFY(!b->isHighlighted());
}

void TestNodeSummaryDialog::doubleClickSelectsAndCloses()
{
    SummaryScene graph;
    SummaryNode *a = graph.add(InputNodeType, 1);
    SummaryNode *b = graph.add(TransformNodeType, 2);
    // Far outside the 300 by 200 pane centred on the other item, so it can only come into view if
    // the dialog scrolls there.
    b->setPos(3000, 2000);
    // Selected beforehand to show that the double click replaces the selection instead of adding
    // to it.
    a->setSelected(true);
    GraphPane pane;
    pane.setScene(graph.scene);
    pane.resize(300, 200);
    pane.show();
    pane.centerOn(a);
    NodeSummaryDialog dialog(nullptr, graph.scene);
    dialog.show();
    QTableWidget *table = dialog.tableWidget();
    const QRect rect = table->visualItemRect(cell(dialog, 2, SummaryColumn::Type));
    // Qt's item views report a double click only on the item pressed before it, so a plain click
    // on the same spot comes first.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(graph.scene->nodes(true), QList<Node *> {b});
    // Part of the item in view is enough; it need not be centred.
    QVERIFY(pane.mapToScene(pane.viewport()->rect()).boundingRect().intersects(b->sceneBoundingRect()));
    QVERIFY(!dialog.isVisible());
}

void TestNodeSummaryDialog::tipsShownOnceEach()
{
    // A balloon left up by an earlier test holds every new one back.
    hideBalloonTip();
    // Marks both tips as not shown yet, whatever earlier tests left in the settings.
    for (const char *key : {"tip_summary_hover", "tip_summary_double_click"})
        appSettings()->setCachedValue(QLatin1String(key), false);
    QStringList titles;
    setBalloonTipListener([&](QWidget *, const QString &title, const QString &) { titles << title; });
    SummaryScene graph;
    // Three openings for two tips: a tip that came up again would add a third title.
    for (int opening = 0; opening < 3; ++opening) {
        NodeSummaryDialog dialog(nullptr, graph.scene);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Called by name through the meta object, which works even if the slot is not public. The
        // dialog lives in this thread, so the slot has run when the call returns.
        QMetaObject::invokeMethod(&dialog, "onShowTip");
    }
    // The listener appends to the local list and must not outlast it.
    setBalloonTipListener(nullptr);
    QCOMPARE(titles, (QStringList {"Hover", "Double click"}));
}

void TestNodeSummaryDialog::copyPutsTheShownTable()
{
    SummaryScene graph;
    graph.add(InputNodeType, 1, QStringLiteral("first"));
    NodeSummaryDialog dialog(nullptr, graph.scene);
    dialog.clipboardButton()->click();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // The expected data is converted with the copy format now in the settings, so the test holds
    // for whichever format is set. The converted object belongs to the test and is deleted by the
    // pointer, while the copied one stays with the clipboard.
    QScopedPointer<QMimeData> expected(
        toMimeData(dialog.tableToDataset(), ClipboardFormat(appSettings()->copyDataAs())));
    QCOMPARE(copied->text(), expected->text());
    QCOMPARE(copied->data(QStringLiteral("text/csv")), expected->data(QStringLiteral("text/csv")));
    // A fixed text, independent of the conversion that both sides above have in common.
    QVERIFY(copied->text().startsWith(QStringLiteral("Id,Type,Name,Upstream,Upstream Ids,")));
}

void TestNodeSummaryDialog::exportWritesCsv()
{
    SummaryScene graph;
    SummaryNode *ten = graph.add(InputNodeType, 10);
    SummaryNode *two = graph.add(InputNodeType, 2);
    SummaryNode *join = graph.add(TransformNodeType, 3);
    graph.connect(ten, join);
    graph.connect(two, join);
    QTemporaryDir folder;
    FakePrompts prompts;
    NodeSummaryDialog dialog(nullptr, graph.scene);
    dialog.exportButton()->click();
    // No file answer is set yet, so the export ends after its one question, without a warning.
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().text,
             ApplicationServices::documentFolder() + QStringLiteral("summary.csv"));
    QCOMPARE(prompts.prompts.first().labels, QStringList {"Summary data (*.csv)"});

    prompts.fileAnswer = folder.filePath(QStringLiteral("summary.csv"));
    dialog.exportButton()->click();
    QFile file(prompts.fileAnswer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the UTF-8 byte order mark, directly followed by the header line.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFId,Type,Name,Upstream,Upstream Ids,Downstream,Downstream Ids,"));
    QVERIFY(bytes.contains("Comment\r\n"));
    // The upstream list of item 3 contains a comma, so the field has to be quoted.
    QVERIFY(bytes.contains(",\"2,10\","));
    // One header line and three items make four line ends. The same count of bare line feeds shows
    // that each of them belongs to a CR LF pair.
    QCOMPARE(bytes.count("\r\n"), 4);
    QCOMPARE(bytes.count('\n'), 4);
}

void TestNodeSummaryDialog::exportFailureWarns()
{
    QTemporaryDir folder;
    // A plain file where the path needs a folder: nothing can be created below it, whatever rights
    // the test runs with.
    const QString blocker = folder.filePath(QStringLiteral("plain"));
    QFile plain(blocker);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    SummaryScene graph;
    FakePrompts prompts;
    prompts.fileAnswer = blocker + QStringLiteral("/summary.csv");
    NodeSummaryDialog dialog(nullptr, graph.scene);
    dialog.exportButton()->click();
    // The question for the file comes first, then the warning, which names the full path that was
    // chosen.
    QCOMPARE(prompts.prompts.size(), 2);
    QCOMPARE(prompts.prompts.last().kind, FakePrompts::Kind::Warning);
    QCOMPARE(prompts.prompts.last().text, QStringLiteral("Unable to write '%1'").arg(prompts.fileAnswer));
}

MORVANE_TEST(TestNodeSummaryDialog)
#include "test_nodesummarydialog.moc"
