/*
 * Lists the nodes of a scene in a sortable table, one row per node, and links the rows back to the
 * scene. The constructor builds the widgets and calls populate(), which reads the nodes once; the
 * table does not follow later changes. Hovering and double clicking go from a cell to its row's Id
 * cell and from that id to the node. Copying and exporting both go through tableToDataset(), so
 * they give the table as it is arranged on screen. Column order, widths and sorting are read from
 * the settings in populate() and written back by the destructor.
 */
#include "ui/dialogs/nodesummarydialog.h"

#include "core/dataset.h"
#include "core/numbers.h"
#include "core/tabletext.h"
#include "core/textutil.h"
#include "core/theming.h"
#include "formats/output/textwriters.h"
#include "graph/balloontips.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodepaint.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/dialogs/sortablewidgetitem.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/updateblocker.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString nodeSummaryGeometryKey = QStringLiteral("item_summary_window_geometry");
// Texts longer than this get their (cut) text as a tool tip.
const int toolTipFromLength = 15;
const int toolTipMaximum = 512;

struct ColumnText
{
    const char *title;
    const char *description;
};

// Entry i heads logical column i, while populate() places cells by the value of SummaryColumn. The
// order here must therefore match that enum, or cells end up under the wrong titles.
const ColumnText columnTexts[summaryColumnCount] = {
    {"Id", "Item Id."},
    {"Type", "Item type."},
    {"Name", "Item name."},
    {"Upstream", "Number of items upstream."},
    {"Upstream Ids", "Ids of items upstream."},
    {"Downstream", "Number of items downstream."},
    {"Downstream Ids", "Ids of columns downstream."},
    {"Columns", "Number of columns in dataset."},
    {"Rows", "Number of rows in dataset."},
    {"Status", "Item status."},
    {"Processing", "Processing time in seconds."},
    {"Result", "Processing result."},
    {"Warnings", "Warnings."},
    {"Info", "Info."},
    {"Last Processed", "DateTime last processed in current session."},
    {"Comment", "Item comment."},
};

// The text is stored twice: under the sort role as the key and as the display text. The cell keeps
// the full text; only the tool tip is cut.
QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Text);
    item->setData(SortableWidgetItem::sortRole(SortableWidgetItem::Text), text);
    item->setText(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (text.size() > toolTipFromLength)
        item->setToolTip(dataToolTip(truncateText(text, toolTipMaximum)));
    return item;
}

// Sorting uses the plain number, so group separators in the display text do not affect it.
QTableWidgetItem *integerItem(int value, bool groupSeparators)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Integer);
    item->setData(SortableWidgetItem::sortRole(SortableWidgetItem::Integer), value);
    item->setText(formatInteger(value, groupSeparators));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The key is the unrounded value, so two cells that look alike after formatting can still sort
// apart.
QTableWidgetItem *realItem(double value)
{
    auto *item = new SortableWidgetItem(SortableWidgetItem::Real);
    item->setData(SortableWidgetItem::sortRole(SortableWidgetItem::Real), value);
    item->setText(formatNumber(value, true, 3, false));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Takes the list by value, so sorting it leaves the caller's list alone. The ids 12, 3, 7 become
// the text "3,7,12" and a key holding the numbers 3, 7 and 12, not their text.
QTableWidgetItem *integerListItem(QList<int> values)
{
    std::sort(values.begin(), values.end());
    QVariantList key;
    QStringList texts;
    for (int value : qAsConst(values)) {
        key << value;
        texts << QString::number(value);
    }
    auto *item = new SortableWidgetItem(SortableWidgetItem::IntegerList);
    item->setData(SortableWidgetItem::sortRole(SortableWidgetItem::IntegerList), key);
    item->setText(texts.join(QLatin1Char(',')));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Picks the far end of each connection. For a connection from 4 to 9, node 9 asked for Incoming
// gets 4, and node 4 asked for Outgoing gets 9. There is one id per connection, in the order of
// connections(), with repeats kept.
QList<int> connectedIds(const Node *node, ConnectionDirection direction)
{
    QList<int> ids;
    for (const Connection *connection : node->connections(direction))
        ids << (direction == ConnectionDirection::Incoming ? connection->startId() : connection->endId());
    return ids;
}

} // namespace

QString summaryColumnTitle(int column)
{
    // A column out of range gives an empty title instead of reading past the table.
    if (column < 0 || column >= summaryColumnCount)
        return QString();
    return QString::fromLatin1(columnTexts[column].title);
}

NodeSummaryDialog::NodeSummaryDialog(QWidget *parent, GraphScene *scene)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("NodeSummaryDialog"));
    setWindowTitle(tr("Item Summary"));
    resize(2000, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(4, 4, 4, 4);
    m_exportButton = new QToolButton(this);
    m_exportButton->setObjectName(QStringLiteral("m_exportButton"));
    m_exportButton->setText(QStringLiteral("..."));
    buttons->addWidget(m_exportButton);
    m_clipboardButton = new QToolButton(this);
    m_clipboardButton->setObjectName(QStringLiteral("m_clipboardButton"));
    m_clipboardButton->setText(QStringLiteral("..."));
    buttons->addWidget(m_clipboardButton);
    buttons->addStretch();
    buttons->addWidget(newDialogHelpButton(this, QStringLiteral("Expert_tips")));
    layout->addLayout(buttons);

    m_tableWidget = new QTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    m_tableWidget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->setDropIndicatorShown(false);
    m_tableWidget->setDragDropOverwriteMode(false);
    m_tableWidget->setAlternatingRowColors(true);
    // Rows cannot be selected in the table itself; hovering and double clicking act on the scene
    // instead.
    m_tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_tableWidget->setSortingEnabled(true);
    m_tableWidget->horizontalHeader()->setStretchLastSection(true);
    m_tableWidget->verticalHeader()->setSortIndicatorShown(false);
    layout->addWidget(m_tableWidget);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    setTabOrder(m_exportButton, m_clipboardButton);
    setTabOrder(m_clipboardButton, m_tableWidget);

    m_exportButton->setIcon(themedIcon(QStringLiteral("document-corner-arrow-right-circle@2x.png")));
    m_exportButton->setToolTip(tr("Export the summary data to a file."));
    m_clipboardButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
    m_clipboardButton->setToolTip(tr("Copy the summary data to the clipboard."));
    connect(m_exportButton, &QToolButton::clicked, this, &NodeSummaryDialog::onClickedExport);
    connect(m_clipboardButton, &QToolButton::clicked, this, &NodeSummaryDialog::onClickedClipboard);
    // Without mouse tracking, itemEntered would come only while a mouse button is held down, and
    // hovering would do nothing.
    m_tableWidget->setMouseTracking(true);
    m_tableWidget->horizontalHeader()->setSectionsMovable(true);
    populate();
    connect(m_tableWidget, &QTableWidget::itemEntered, this, &NodeSummaryDialog::onItemEntered);
    connect(m_tableWidget, &QTableWidget::itemDoubleClicked, this, &NodeSummaryDialog::onItemDoubleClicked);
    restoreWindowGeometry(this, nodeSummaryGeometryKey, false);
}

NodeSummaryDialog::~NodeSummaryDialog()
{
    // Otherwise the last hovered node would stay highlighted in the scene after the window is
    // gone. It has to happen here in the destructor body, while the table and its items still
    // exist.
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, false);
    saveState();
    saveWindowGeometry(this, nodeSummaryGeometryKey);
}

// The two lists are indexed differently: order by visual position, widths by logical column. If
// Comment, logical column 15, is dragged to the front, order starts with 15 but its width stays at
// widths[15]. populate() reads them back in the same way.
void NodeSummaryDialog::saveState()
{
    Settings *settings = appSettings();
    const QHeaderView *header = m_tableWidget->horizontalHeader();
    QList<int> order;
    QList<int> widths;
    for (int i = 0; i < summaryColumnCount; ++i) {
        order << header->logicalIndex(i);
        widths << m_tableWidget->columnWidth(i);
    }
    settings->setItemSummaryColOrder(order);
    settings->setItemSummarySortCol(header->sortIndicatorSection());
    settings->setItemSummarySortOrder(int(header->sortIndicatorOrder()));
    settings->setItemSummaryColWidths(widths);
}

void NodeSummaryDialog::populate()
{
    BusyCursor busy;
    UpdateBlocker blocker(m_tableWidget);
    Settings *settings = appSettings();
    // Without a scene the table gets its headers but no rows.
    const QList<Node *> nodes = m_scene ? m_scene->nodes(false) : QList<Node *>();
    // With sorting on, setItem() could move a row as soon as its sort cell is filled, and the
    // remaining cells would land in other rows.
    m_tableWidget->setSortingEnabled(false);
    m_tableWidget->setColumnCount(summaryColumnCount);
    m_tableWidget->setRowCount(nodes.size());

    QHeaderView *header = m_tableWidget->horizontalHeader();
    const QList<int> order = settings->itemSummaryColOrder();
    // Works from the last position to the first, so a section already placed is not shifted by
    // later moves. For three columns and a saved order of 2, 0, 1, the header goes from 0, 1, 2 to
    // 0, 2, 1 and then to 2, 0, 1. A shorter saved list or an index out of range is tolerated.
    for (int visual = qMin(order.size(), summaryColumnCount) - 1; visual >= 0; --visual) {
        const int logical = order.at(visual);
        if (logical >= 0 && logical < summaryColumnCount)
            header->moveSection(header->visualIndex(logical), visual);
    }
    const QList<int> widths = settings->itemSummaryColWidths();
    // Used for columns without a saved width: a tenth more than this heading needs, so 100 pixels
    // of text give 110.
    const int defaultWidth
        = int(1.1 * m_tableWidget->fontMetrics().horizontalAdvance(QStringLiteral("Downstream Ids")));
    for (int column = 0; column < summaryColumnCount; ++column)
        m_tableWidget->setColumnWidth(column, column < widths.size() ? widths.at(column) : defaultWidth);

    for (int column = 0; column < summaryColumnCount; ++column) {
        auto *item = new QTableWidgetItem(summaryColumnTitle(column));
        item->setToolTip(QString::fromLatin1(columnTexts[column].description)
                         + tr("\nClick header to sort by this column."));
        m_tableWidget->setHorizontalHeaderItem(column, item);
    }

    int inputs = 0;
    int transforms = 0;
    int outputs = 0;
    int notes = 0;
    for (int row = 0; row < nodes.size(); ++row) {
        const Node *node = nodes.at(row);
        const int type = node->type();
        const bool isNote = type == NoteNodeType;
        const bool hasUpstream = type == TransformNodeType || type == OutputNodeType;
        const bool hasDownstream = type == InputNodeType || type == TransformNodeType;
        // Takes the logical column, so columns moved by the user do not matter here. The table
        // owns the item afterwards. Cells that are not put stay null, and readers of the table
        // must expect that.
        const auto put = [&](SummaryColumn column, QTableWidgetItem *item) {
            m_tableWidget->setItem(row, int(column), item);
        };
        // Needed in every row, notes included, because nodeIdOfRow() finds the node through it. No
        // group separators: that method parses the text with toInt(), which would reject "1,234".
        put(SummaryColumn::Id, integerItem(node->id(), false));
        put(SummaryColumn::Type, textItem(node->typeName()));
        if (!isNote)
            put(SummaryColumn::Name, textItem(node->name()));
        if (hasUpstream) {
            const QList<int> ids = connectedIds(node, ConnectionDirection::Incoming);
            put(SummaryColumn::Upstream, integerItem(ids.size(), true));
            // With no connections the count shows 0 and the id cell stays empty.
            if (!ids.isEmpty())
                put(SummaryColumn::UpstreamIds, integerListItem(ids));
        }
        if (hasDownstream) {
            const QList<int> ids = connectedIds(node, ConnectionDirection::Outgoing);
            put(SummaryColumn::Downstream, integerItem(ids.size(), true));
            if (!ids.isEmpty())
                put(SummaryColumn::DownstreamIds, integerListItem(ids));
        }
        // In any other status both size cells are left empty.
        if (!isNote && node->status() == NodeStatus::UpToDate) {
            put(SummaryColumn::Columns, integerItem(node->columnCount(), true));
            put(SummaryColumn::Rows, integerItem(node->rowCount(), true));
        }
        if (!isNote) {
            QTableWidgetItem *status = textItem(nodeStatusName(node->status()));
            status->setIcon(QIcon(statusIconPixmap(node->statusIcon(), 24)));
            put(SummaryColumn::Status, status);
            // The floating-point divisor keeps fractions of a second: 1500 is shown as 1.5
            // seconds, not 1.
            put(SummaryColumn::Processing, realItem(node->processingTime() / 1000.0));
        }
        put(SummaryColumn::Result, textItem(node->statusText()));
        if (!isNote) {
            put(SummaryColumn::Warnings, textItem(node->warningsText(true)));
            put(SummaryColumn::Info, textItem(node->infoText(true)));
        }
        const QDateTime lastProcessed = node->lastProcessed();
        // A node that has not been processed gets an empty text. The ISO form runs from year down
        // to millisecond, so within one time zone text order is also time order.
        put(SummaryColumn::LastProcessed,
            textItem(lastProcessed.isValid() ? lastProcessed.toString(Qt::ISODateWithMs) : QString()));
        put(SummaryColumn::Comment, textItem(node->comment()));
        switch (type) {
        case InputNodeType:
            ++inputs;
            break;
        case TransformNodeType:
            ++transforms;
            break;
        case OutputNodeType:
            ++outputs;
            break;
        case NoteNodeType:
            ++notes;
            break;
        default:
            break;
        }
    }

    // Must come before sorting is switched on: sortItems() also sets the header's sort indicator,
    // and setSortingEnabled(true) sorts at once by that indicator. Type is passed along as the
    // column to fall back on.
    m_tableWidget->sortItems(settings->itemSummarySortCol(int(SummaryColumn::Type)),
                             Qt::SortOrder(settings->itemSummarySortOrder()));
    m_tableWidget->setSortingEnabled(true);
    m_tableWidget->setCurrentItem(nullptr);

    // Kinds with no nodes are left out: two inputs and one output give "Inputs: 2, Outputs: 1". An
    // empty scene gives an empty label.
    QStringList counts;
    if (inputs > 0)
        counts << tr("Inputs: %1").arg(inputs);
    if (transforms > 0)
        counts << tr("Transforms: %1").arg(transforms);
    if (outputs > 0)
        counts << tr("Outputs: %1").arg(outputs);
    if (notes > 0)
        counts << tr("Notes: %1").arg(notes);
    m_label->setText(counts.join(QStringLiteral(", ")));
    m_tableWidget->setToolTip(
        tr("Click a header to sort.\nDrag columns to a different order.\nHover over a row "
           "to highlight that item in the Center pane.\nDouble click a row to select that "
           "item in the Center pane."));
}

// Copies what the user sees: rows in their current sort order, columns in their dragged order, and
// cells as formatted text rather than sort keys.
Dataset NodeSummaryDialog::tableToDataset() const
{
    BusyCursor busy;
    Dataset dataset;
    const int rows = m_tableWidget->rowCount();
    const int columns = m_tableWidget->columnCount();
    dataset.resize(rows, columns);
    const QHeaderView *header = m_tableWidget->horizontalHeader();
    for (int column = 0; column < columns; ++column) {
        // The table is read by logical column and the dataset written by visual position, so
        // Comment dragged to the front is read from 15 and written to 0.
        const ColumnIndex visual(header->visualIndex(column));
        const QTableWidgetItem *title = m_tableWidget->horizontalHeaderItem(column);
        dataset.setColumnName(visual, title ? title->text() : QString());
        for (int row = 0; row < rows; ++row) {
            if (const QTableWidgetItem *item = m_tableWidget->item(row, column))
                dataset.setCell(RowIndex(row), visual, item->text());
        }
    }
    return dataset;
}

// Accepts an item from any column. The row is looked up at the time of the call, so the answer
// stays right after the table has been sorted again. Returns -1 when no id can be found.
int NodeSummaryDialog::nodeIdOfRow(QTableWidgetItem *item) const
{
    if (!item)
        return -1;
    const int row = m_tableWidget->row(item);
    if (row < 0)
        return -1;
    const QTableWidgetItem *idItem = m_tableWidget->item(row, int(SummaryColumn::Id));
    if (!idItem)
        return -1;
    bool ok = false;
    const int id = idItem->text().toInt(&ok);
    return ok ? id : -1;
}

// Looks the node up by id on each call instead of keeping a pointer to it, and does nothing when
// there is no such node.
void NodeSummaryDialog::setItemHighlighted(QTableWidgetItem *item, bool on)
{
    const int id = nodeIdOfRow(item);
    Node *node = id >= 0 && m_scene ? m_scene->nodeById(id) : nullptr;
    if (!node)
        return;
    node->setHighlighted(on);
    node->update();
}

void NodeSummaryDialog::onItemEntered(QTableWidgetItem *item)
{
    // The old highlight must go before the new one is set. Two cells of one row lead to the same
    // node, and the reverse order would switch it off when the mouse moves along the row.
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, false);
    // Qt sends no itemEntered for a cell without an item, so over such a cell the previous
    // highlight stays.
    m_hoveredItem = item;
    if (m_hoveredItem)
        setItemHighlighted(m_hoveredItem, true);
}

void NodeSummaryDialog::onItemDoubleClicked(QTableWidgetItem *item)
{
    const int id = nodeIdOfRow(item);
    Node *node = id >= 0 && m_scene ? m_scene->nodeById(id) : nullptr;
    if (!node)
        return;
    // Clearing first leaves the double-clicked node as the only selection.
    m_scene->clearSelection();
    node->setSelected(true);
    // Scrolls only as far as needed to show the node with a margin of 50 pixels; without a pane
    // the node is still selected.
    if (QGraphicsView *pane = m_scene->graphPane())
        pane->ensureVisible(node, 50, 50);
    // Reached only when a node was found; otherwise the window stays open.
    close();
}

void NodeSummaryDialog::onClickedClipboard()
{
    const Dataset dataset = tableToDataset();
    // The format is read from the settings at each click, and the clipboard takes ownership of the
    // mime data.
    QApplication::clipboard()->setMimeData(toMimeData(dataset, ClipboardFormat(appSettings()->copyDataAs())),
                                           QClipboard::Clipboard);
}

void NodeSummaryDialog::onClickedExport()
{
    QString selectedFilter;
    const QString path = QDir::toNativeSeparators(promptService()->getSaveFileName(
        this, tr("Save"), ApplicationServices::documentFolder() + QStringLiteral("summary.csv"),
        tr("Summary data (*.csv)"), &selectedFilter));
    // An empty path means that the user cancelled, which is not reported as an error.
    if (path.isEmpty())
        return;
    // The old file stays as it was unless the whole summary was written.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&file);
        written = bool(writeDelimited(stream, tableToDataset(), true, QStringLiteral("UTF-8"),
                                      Delimiter::Comma, QChar(), OutputQuoting::AsNeeded,
                                      LineEnding::Automatic, true, nullptr, nullptr));
        // The stream has its own buffer, which must reach the file before commit(); only after the
        // flush does its status cover all of the text.
        stream.flush();
        // commit() comes last in the chain, so it is not reached after an earlier failure.
        // QSaveFile then drops its temporary file when it is destroyed.
        written = written && stream.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        promptService()->showWarningMessage(this, tr("Unable to write '%1'").arg(path));
}

void NodeSummaryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Starts again each time the window is shown. Passing this as context cancels the call if the
    // dialog is destroyed within the second.
    QTimer::singleShot(1000, this, &NodeSummaryDialog::onShowTip);
}

void NodeSummaryDialog::onShowTip()
{
    // The double-click tip is tried only when the call for the hover tip returns false, so the two
    // do not compete during the same showing.
    if (!showBalloonTipOnce(m_tableWidget, nullptr, QStringLiteral("tip_summary_hover"), tr("Hover"),
                            tr("Hover over a row to highlight the item in the Center pane."), QString(),
                            20000, true, true, false))
        showBalloonTipOnce(
            m_tableWidget, nullptr, QStringLiteral("tip_summary_double_click"), tr("Double click"),
            tr("Double click a row to select the item in the Center pane and close this window."), QString(),
            20000, true, true, false);
}
