/*
 * Shows a dataset as a read-only table with copying, filtering, fitted column widths, menus and
 * navigation between changes. setDataset() puts a fresh DataTableModel in place; refresh() resets
 * it, fits the columns and brings the scroll position back once the node is up to date. Widths the
 * user set are kept in m_userColumnWidths and win over fitted ones. Hiding rows and columns is the
 * view's own business, so navigation and copying test for it. The signals selectedDataCellsChanged
 * and changeMessage tell the surroundings when to update their texts.
 */
#include "datatableview.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/numbers.h"
#include "core/textutil.h"
#include "graph/balloontips.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "ui/appaccess.h"
#include "ui/dataview/colfrequenciesdialog.h"
#include "ui/dataview/datasetclipboard.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/widgets/updateblocker.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Tables with more columns than this are not fitted at all; resizeColumnsToContents() returns
// before it measures anything.
constexpr int maxFittedColumns = 1000;
// Limit for a column in the first fitting pass. Wider columns get more only from space that is
// left over in the viewport.
constexpr int maxFittedWidth = 300;
// Used by selectionSummary() in two ways: as the most cells it reads, and as the row count above
// which whole selected columns get no summary.
constexpr int maxCountedCells = 100000;

// Rows to sample per column, falling as columns are added so that the number of measured texts
// stays bounded: 9 columns take 100 each, 900 in all, and 999 columns take 10 each, 9990 in all.
// The last value serves exactly 1000 columns, because wider tables are not fitted.
int sampleSize(int columns)
{
    if (columns < 10)
        return 100;
    if (columns < 50)
        return 50;
    if (columns < 250)
        return 25;
    if (columns < maxFittedColumns)
        return 10;
    return 5;
}

} // namespace

DataTableView::DataTableView(QWidget *parent, bool allowCellFilter)
    : QTableView(parent)
    , m_allowCellFilter(allowCellFilter)
    , m_noDataText(QStringLiteral("No data"))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);

    // The font has to be set before updateRowHeight(), which derives the height from it.
    setFont(appSettings()->dataFont());
    updateRowHeight();

    setAlternatingRowColors(true);
    // copySelection() relies on this mode: it finds the selected block by walking out from the
    // current cell, which works only for a single rectangle.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move between cells; Tab leaves the table.
    setTabKeyNavigation(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);

    // The long usage tip is set only during the first two sessions.
    if (appSettings()->sessions() <= 2) {
        setToolTip(QStringLiteral(
                       "Data values.\nSelect cell(s) and %1+C to copy to clipboard.\nDouble click the header "
                       "on the left of a row to display the row values in a new window.\nDouble click the "
                       "header on the top of a column to display the most frequent column values in a new "
                       "window.")
                       .arg(QStringLiteral("Ctrl")));
    }
    fixHeaderMinimumSizes();

    // The headers emit customContextMenuRequested only under this policy; without it the two menu
    // slots below are never called.
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onVerticalHeaderRightClicked);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &DataTableView::onHorizontalHeaderRightClicked);
    // Fires for widths set by code as well as by dragging, which is why resizeColumnsToContents()
    // has to put m_userColumnWidths back afterwards.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataTableView::onHeaderSectionResized);
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataTableView::onVerticalHeaderDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &DataTableView::onHorizontalHeaderDoubleClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &DataTableView::onDoubleClicked);

    // Installed on the application and not on this view, because the mouse release that ends a
    // window or splitter drag goes to another widget.
    qApp->installEventFilter(this);
}

DataTableView::~DataTableView() = default;

// Takes the present header sizes as the minimum, so the headers do not shrink when later contents
// would need less room. It runs once in the constructor and again on each refresh, after the model
// reset.
void DataTableView::fixHeaderMinimumSizes()
{
    horizontalHeader()->setMinimumHeight(horizontalHeader()->height());
    verticalHeader()->setMinimumWidth(verticalHeader()->width());
}

// Replaces the model only. Fitting the columns, restoring the scroll position and showing the tips
// are left to refresh(). Colours, switches and highlighted rows of the previous model are not
// carried over.
void DataTableView::setDataset(const Dataset *dataset, Node *node, const Dataset *comparisonDataset)
{
    BusyCursor busy;
    DataTableModel *previousModel = m_model;
    // setModel() creates a new selection model but does not delete the old one, so it is kept here
    // to be deleted below. On the first call it is null, and deleting null does nothing.
    QItemSelectionModel *previousSelection = selectionModel();
    m_model = new DataTableModel(this, dataset, node, comparisonDataset);
    setModel(m_model);
    // Each setModel() brings a new selection model, so the connection has to be made again every
    // time.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DataTableView::selectedDataCellsChanged);
    // The old objects go only after setModel() has switched the view over, so the view never
    // points at a deleted model.
    delete previousSelection;
    delete previousModel;
}

// Called when the node's status or data has changed. A run typically passes through here several
// times: the position is saved when the node first needs updating and restored when it is up to
// date again.
void DataTableView::refresh()
{
    if (!m_model)
        return;
    BusyCursor busy;
    {
        UpdateBlocker blocker(this);
        Node *node = m_model->node();
        // The bars must be read before reset() below moves them. Saving is armed only by a refresh
        // with an up-to-date node and disarmed by the first save, so further refreshes during the
        // same run, when the table may be empty, do not overwrite the good position.
        if (m_scrollSaveArmed && node && node->status() == NodeStatus::NeedsUpdating) {
            // While a restore still waits, the bars do not show the position yet: keep the saved one.
            if (!m_scrollRestorePending) {
                m_savedHorizontalScroll = horizontalScrollBar() ? horizontalScrollBar()->value() : 0;
                m_savedVerticalScroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
            }
            m_scrollSaveArmed = false;
        }
        m_model->reset();
        fixHeaderMinimumSizes();
        // Without columns both headers are hidden, which leaves a plain area for the message from
        // overlayText().
        const bool hasColumns = !m_model->hasNoColumns();
        horizontalHeader()->setVisible(hasColumns);
        verticalHeader()->setVisible(hasColumns);
        updateGeometries();
        resizeColumnsToContents();
        if (node && node->status() == NodeStatus::UpToDate) {
            // The new layout takes effect only once pending events ran; user input must not run
            // here, as it could delete the item or this view, so the scroll values wait for the
            // event loop instead.
            const int horizontal = m_savedHorizontalScroll;
            const int vertical = m_savedVerticalScroll;
            QPointer<DataTableView> guard(this);
            m_scrollRestorePending = true;
            QTimer::singleShot(0, this, [guard, horizontal, vertical]() {
                if (!guard)
                    return;
                guard->m_scrollRestorePending = false;
                guard->horizontalScrollBar()->setValue(horizontal);
                guard->verticalScrollBar()->setValue(vertical);
            });
            m_scrollSaveArmed = true;
        }
    }
    emit changeMessage(QString());
    if (m_model->hasVerifyResults()) {
        showBalloonTipOnce(this, nullptr, QStringLiteral("tip_hover_verification"),
                           QStringLiteral("Verification"),
                           QStringLiteral("Hover over a cell for details on verification fails."), QString(),
                           20000, true, true, false);
    } else if (m_model->hasDrilldown()) {
        showBalloonTipOnce(
            this, nullptr, QStringLiteral("tip_drilldown"), QStringLiteral("Drilldown"),
            QStringLiteral("Double click on a cell to drilldown to the original data.\nYou may need to "
                           "check 'allow drilldown' above."),
            QString(), 20000, true, true, false);
    }
    // A model reset clears the selection without a selectionChanged signal, so listeners have to
    // be told here.
    emit selectedDataCellsChanged();
}

// The base paints first so that the message lies on top of the cells and grid.
void DataTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    paintWidgetMessage(viewport(), overlayText());
}

// The first match wins, and the node's status comes before the contents: a node that waits for its
// run shows that message even if its dataset has no columns. An empty result means there is
// nothing to draw over the table.
QString DataTableView::overlayText() const
{
    if (!m_model)
        return QString();
    const auto status = NodeStatus(m_model->nodeStatus());
    if (status == NodeStatus::NeedsUpdating)
        return isAutoRunOn() ? QStringLiteral("Awaiting update") : QStringLiteral("Run to update");
    if (status == NodeStatus::Updating)
        return QStringLiteral("Processing...");
    if (m_model->isTooBig())
        return m_model->tooBigText();
    if (m_model->hasNoColumns())
        return m_noDataText;
    if (m_model->rowCount() == 0)
        return QStringLiteral("No rows");
    return QString();
}

// Adds up the header, at most 100 rows, a visible horizontal scroll bar and 2 pixels. With a 25
// pixel header and 20 rows of 20 pixels that is 427. The result is capped at the screen height and
// then raised to at least 132, so three such rows (87) still give 132.
QSize DataTableView::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    int height = horizontalHeader()->height();
    const int rows = m_model ? std::min(m_model->rowCount(), 100) : 0;
    for (int row = 0; row < rows; ++row)
        height += rowHeight(row);
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    height += 2;
    height = std::min(height, availableScreenHeight(this));
    hint.setHeight(std::max(height, 132));
    return hint;
}

// Hidden columns are counted too; use isColumnHidden() or firstVisibleColumn() where visibility
// matters. Returns 0 without a model, which lets callers loop without a check of their own.
int DataTableView::columnCountShown() const
{
    return m_model ? m_model->columnCount() : 0;
}

// Works in two passes. The first gives each column its user width, or a width measured from the
// header, the first rows and a spread of samples, limited to maxFittedWidth. The second shares
// free viewport space among the columns that were cut.
void DataTableView::resizeColumnsToContents()
{
    const int columns = columnCountShown();
    if (columns == 0 || columns > maxFittedColumns)
        return;
    BusyCursor busy;
    UpdateBlocker blocker(this);
    // A copy, because each setColumnWidth() below reaches onHeaderSectionResized() and writes the
    // fitted width into m_userColumnWidths.
    const QHash<int, int> userWidths = m_userColumnWidths;
    const int rows = m_model->rowCount();
    const int samples = std::min(sampleSize(columns), rows);
    const int headRows = std::min(rows, 10);
    const QFontMetrics metrics(font());
    // Adds 16 pixels for margins and then a tenth as reserve: a text 100 pixels wide asks for 127.
    const auto measure
        = [&metrics](const QString &text) { return int((metrics.horizontalAdvance(text) + 16) * 1.1); };
    const QStringList headers = m_model->headers();
    QHash<int, int> excess;
    int total = 0;
    int totalExcess = 0;
    for (int column = 0; column < columns; ++column) {
        int width;
        if (userWidths.contains(column)) {
            width = userWidths.value(column);
        } else {
            width = std::max(30, measure(headers.value(column)));
            for (int row = 0; row < headRows; ++row)
                width = std::max(width, measure(m_model->cellText(row, column)));
            for (int j = 1; j <= samples; ++j) {
                // Spreads the samples evenly between the two ends. With 1000 rows and 100 samples,
                // j = 1 gives row 9, which the head rows already covered, j = 2 gives row 19 and j
                // = 100 gives row 990. The product is 64-bit so that it cannot overflow for large
                // row counts.
                const int row = int(qint64(j) * rows / (samples + 1));
                if (row >= headRows)
                    width = std::max(width, measure(m_model->cellText(row, column)));
            }
            if (width > maxFittedWidth) {
                // Remembers how much was cut off, so that the second pass can give part or all of
                // it back.
                excess.insert(column, width - maxFittedWidth);
                totalExcess += width - maxFittedWidth;
                width = maxFittedWidth;
            }
        }
        // The style's minimum section would widen narrow columns.
        if (horizontalHeader()->minimumSectionSize() > width)
            horizontalHeader()->setMinimumSectionSize(width);
        setColumnWidth(column, width);
        total += width;
    }
    if (totalExcess > 0) {
        const int free = viewport()->width() - total;
        if (free > 0) {
            // Each cut column gets the same share of its excess. Columns that want 500 and 900
            // have excesses of 200 and 600; with 400 pixels free the ratio is 0.5 and they end at
            // 400 and 600. The cap at 1.0 keeps a column from growing beyond its measured width.
            const double ratio = std::min(1.0, double(free) / totalExcess);
            QList<int> wide = excess.keys();
            std::sort(wide.begin(), wide.end());
            for (int column : qAsConst(wide))
                setColumnWidth(column, columnWidth(column) + int(excess.value(column) * ratio));
        }
    }
    // Drops the fitted widths recorded during this call. Without this, every column would count as
    // sized by the user and would never be fitted again.
    m_userColumnWidths = userWidths;
}

// Only notes that a fit is due. Measuring cells at every step of a drag would be slow, so
// eventFilter() does it when the left button is released.
void DataTableView::resizeEvent(QResizeEvent *event)
{
    m_resizePending = true;
    QTableView::resizeEvent(event);
}

// Sees the events of the whole application, so it must stay cheap and must not consume any. The
// non-client type covers a release on the window frame. A resize that came without the mouse stays
// pending until the next left release anywhere in the application.
bool DataTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        || event->type() == QEvent::NonClientAreaMouseButtonRelease) {
        const auto *mouseEvent = static_cast<QMouseEvent *>(event);
        if (mouseEvent->button() == Qt::LeftButton && m_resizePending) {
            // Cleared before fitting, so that a resize event caused by the new widths can set it
            // again.
            m_resizePending = false;
            resizeColumnsToContents();
        }
    }
    return QTableView::eventFilter(watched, event);
}

// Hides what does not contain the text, ignoring case. RowData tests rows, ColumnName tests
// headers, and any other kind tests the values of a column. Rows and columns are filtered
// independently: a row filter leaves columns hidden by an earlier column filter as they are. An
// empty text clears both.
void DataTableView::filterRowsAndColumns(const QString &text, int kind)
{
    if (text.isEmpty()) {
        showAllRowsAndColumns();
        return;
    }
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (kind == RowData) {
        // Computed anew because the loop sets the state of every row; it ends up true only if at
        // least one row was hidden.
        m_rowsFiltered = false;
        for (int row = 0; row < rows; ++row) {
            const bool hide = !m_model->rowContains(row, text, Qt::CaseInsensitive);
            setRowHidden(row, hide);
            m_rowsFiltered = m_rowsFiltered || hide;
        }
    } else {
        const QStringList headers = m_model->headers();
        m_columnsFiltered = false;
        for (int column = 0; column < columns; ++column) {
            const bool shown = kind == ColumnName
                ? headers.value(column).contains(text, Qt::CaseInsensitive)
                : m_model->columnContains(column, text, Qt::CaseInsensitive);
            setColumnHidden(column, !shown);
            m_columnsFiltered = m_columnsFiltered || !shown;
        }
    }
    emit m_model->layoutChanged();
    emit selectedDataCellsChanged();
}

// The two flags spare a pass over all rows or columns when nothing was hidden. Listeners are told
// in any case, even without a model.
void DataTableView::showAllRowsAndColumns()
{
    if (m_model) {
        if (m_columnsFiltered) {
            for (int column = 0; column < m_model->columnCount(); ++column)
                setColumnHidden(column, false);
            m_columnsFiltered = false;
        }
        if (m_rowsFiltered) {
            for (int row = 0; row < m_model->rowCount(); ++row)
                setRowHidden(row, false);
            m_rowsFiltered = false;
        }
        emit m_model->layoutChanged();
    }
    emit selectedDataCellsChanged();
}

void DataTableView::setNoDataText(const QString &text)
{
    m_noDataText = text;
    viewport()->update();
}

void DataTableView::setCompareChanges(bool on)
{
    if (m_model)
        m_model->setCompareChanges(on);
}

void DataTableView::setShowVerification(bool on)
{
    if (m_model)
        m_model->setShowVerification(on);
}

void DataTableView::setShowWhitespace(bool on)
{
    if (!m_model)
        return;
    m_model->setShowWhitespace(on);
    resizeColumnsToContents();
}

QColor DataTableView::changedDataColor() const
{
    return m_model ? m_model->changedDataColor() : appSettings()->changedDataColor();
}

// The colour is kept in the model, so the call has no effect without one, and the value is lost
// when setDataset() replaces the model. The other colour setters and setHighlightedRows() work the
// same way.
void DataTableView::setChangedDataColor(const QColor &color)
{
    if (m_model)
        m_model->setChangedDataColor(color);
}

QColor DataTableView::verifyFailErrorColor() const
{
    return m_model ? m_model->verifyFailErrorColor() : appSettings()->verifyFailErrorColor();
}

QColor DataTableView::verifyFailWarningColor() const
{
    return m_model ? m_model->verifyFailWarningColor() : appSettings()->verifyFailWarningColor();
}

QColor DataTableView::verifyFailInfoColor() const
{
    return m_model ? m_model->verifyFailInfoColor() : appSettings()->verifyFailInfoColor();
}

void DataTableView::setVerifyFailErrorColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyFailErrorColor(color);
}

void DataTableView::setVerifyFailWarningColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyFailWarningColor(color);
}

void DataTableView::setVerifyFailInfoColor(const QColor &color)
{
    if (m_model)
        m_model->setVerifyFailInfoColor(color);
}

void DataTableView::setHighlightedRows(const QSet<int> &rows, const QColor &foreground,
                                       const QColor &background)
{
    if (m_model)
        m_model->setHighlightedRows(rows, foreground, background);
}

// Font height plus the padding above and below: a height of 16 with a padding of 3 gives rows of
// 22 pixels. It has to run again whenever the font or the padding setting changes.
void DataTableView::updateRowHeight()
{
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height()
                                            + 2 * appSettings()->dataFontVerticalPadding());
}

// Falls back to 0 when every column is hidden or there is no model, so the result is not proof of
// a visible column.
int DataTableView::firstVisibleColumn() const
{
    const int columns = columnCountShown();
    for (int column = 0; column < columns; ++column) {
        if (!isColumnHidden(column))
            return column;
    }
    return 0;
}

bool DataTableView::viewportEvent(QEvent *event)
{
    // Shows a cell's tip only if the text is cut off. With verification results or change
    // comparison on, the tip can say more than the cell does, so the check is skipped.
    if (event->type() == QEvent::ToolTip && m_model && !m_model->hasVerifyResults()
        && !m_model->compareChanges()) {
        const auto *helpEvent = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(helpEvent->pos());
        if (index.isValid()) {
            // The delegate's size hint is the width the cell would like to have; if the drawn cell
            // is at least that wide, the text is complete. Returning true ends the event here, so
            // the base shows no tip.
            const int needed = itemDelegate(index)->sizeHint(viewOptions(), index).width();
            if (needed <= visualRect(index).width()) {
                QToolTip::hideText();
                return true;
            }
        }
    }
    return QTableView::viewportEvent(event);
}

void DataTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base would scroll to the current cell; only navigation keys do that here.
    update(previous);
    update(current);
    if (!m_model || !m_model->compareChanges())
        return;
    QString message;
    const Dataset *comparison = m_model->comparisonDataset();
    // The comparison dataset can be smaller than the shown one; a cell beyond its edge has no old
    // text and gives an empty message.
    if (comparison && current.isValid() && current.row() < comparison->rowCount()
        && current.column() < comparison->columnCount()) {
        QString oldText = comparison->cell(RowIndex(current.row()), ColumnIndex(current.column()));
        QString newText = m_model->data(current, Qt::DisplayRole).toString();
        // With whitespace shown, the old text is converted as well, so that it is compared in the
        // form in which cells are displayed.
        if (m_model->showWhitespace())
            showInvisibleCharacters(oldText);
        // Full texts are compared and only the message is shortened, so a difference after the
        // 75th character is still reported, although both halves may then look alike.
        if (oldText != newText)
            message = QStringLiteral("'%1'->'%2'").arg(truncateText(oldText, 75), truncateText(newText, 75));
    }
    // Sent even when empty, which clears the message of the previous cell.
    emit changeMessage(message);
}

void DataTableView::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    emit selectedDataCellsChanged();
}

bool DataTableView::isCellHidden(const QModelIndex &index) const
{
    return isRowHidden(index.row()) || isColumnHidden(index.column());
}

// Moves to the next visible cell that differs from the comparison dataset and stays put if there
// is none. setCurrentIndex() leads to currentChanged(), which reports the old and new text but
// does not scroll, hence the explicit scrollTo().
void DataTableView::nextChange()
{
    if (!m_model || m_model->hasNoColumns())
        return;
    QModelIndex found = m_model->nextDifference(currentIndex());
    // A hidden hit becomes the new starting point. The loop ends at the first visible difference
    // or when the model returns an invalid index.
    while (found.isValid() && isCellHidden(found))
        found = m_model->nextDifference(found);
    if (!found.isValid())
        return;
    setCurrentIndex(found);
    scrollTo(found);
    setFocus();
}

void DataTableView::previousChange()
{
    if (!m_model || m_model->hasNoColumns())
        return;
    QModelIndex found = m_model->previousDifference(currentIndex());
    while (found.isValid() && isCellHidden(found))
        found = m_model->previousDifference(found);
    if (!found.isValid())
        return;
    setCurrentIndex(found);
    scrollTo(found);
    setFocus();
}

// Shared end of the two searches below. An invalid index means nothing was found and leaves the
// current cell and selection alone.
void DataTableView::moveToHighlightedRow(const QModelIndex &found)
{
    if (!found.isValid())
        return;
    const int row = found.row();
    setCurrentIndex(m_model->index(row, 0));
    // Comes after setCurrentIndex(), which selects just one cell; ClearAndSelect replaces that
    // with the full width of the row.
    selectionModel()->select(
        QItemSelection(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    // scrollTo() may move the table sideways as well, so the horizontal position is put back and
    // only the vertical one changes. The target is a visible column because scrollTo() ignores
    // hidden cells.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(m_model->index(row, firstVisibleColumn()));
    horizontalScrollBar()->setValue(horizontal);
    setFocus();
}

void DataTableView::nextHighlightedRow()
{
    if (!m_model || m_model->hasNoColumns() || !m_model->hasHighlightedRows())
        return;
    QModelIndex found = m_model->nextHighlightedRow(currentIndex());
    while (found.isValid() && isRowHidden(found.row()))
        found = m_model->nextHighlightedRow(found);
    moveToHighlightedRow(found);
}

void DataTableView::previousHighlightedRow()
{
    if (!m_model || m_model->hasNoColumns() || !m_model->hasHighlightedRows())
        return;
    QModelIndex found = m_model->previousHighlightedRow(currentIndex());
    while (found.isValid() && isRowHidden(found.row()))
        found = m_model->previousHighlightedRow(found);
    moveToHighlightedRow(found);
}

// Records every width change, including those made by code; resizeColumnsToContents() undoes the
// recording of its own.
void DataTableView::onHeaderSectionResized(int logicalIndex, int, int newSize)
{
    m_userColumnWidths.insert(logicalIndex, newSize);
}

// Copies the selected block around the current cell into a temporary dataset and puts that on the
// clipboard. Hidden rows and columns inside the block are left out. Without withData the row list
// stays empty and only the header is copied.
void DataTableView::copySelection(bool withHeader, bool withData)
{
    const QModelIndex current = currentIndex();
    if (!m_model || !selectionModel() || !selectionModel()->hasSelection() || !current.isValid())
        return;
    const QItemSelectionModel *selection = selectionModel();
    const int r = current.row();
    const int c = current.column();
    const auto selected = [this, selection](int row, int column) {
        return selection->isSelected(m_model->index(row, column));
    };
    // Finds the block's edges by walking out from the current cell, which avoids building a list
    // of every selected index. With columns 2 to 4 selected and column 3 current, it steps left to
    // 2 and right to 4. If the current cell is outside the selection, the walk starts from that
    // cell all the same.
    int firstColumn = c;
    while (firstColumn > 0 && selected(r, firstColumn - 1))
        --firstColumn;
    int lastColumn = c;
    while (lastColumn < m_model->columnCount() - 1 && selected(r, lastColumn + 1))
        ++lastColumn;
    int firstRow = r;
    while (firstRow > 0 && selected(firstRow - 1, c))
        --firstRow;
    int lastRow = r;
    while (lastRow < m_model->rowCount() - 1 && selected(lastRow + 1, c))
        ++lastRow;
    QList<int> columns;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (!isColumnHidden(column))
            columns.append(column);
    }
    QList<int> rows;
    if (withData) {
        for (int row = firstRow; row <= lastRow; ++row) {
            if (!isRowHidden(row))
                rows.append(row);
        }
    }
    // Asked before the copy is built, so a refusal costs no time or memory.
    if (!confirmLargeCopy(this, rows.size(), columns.size()))
        return;
    Dataset copy;
    copy.setColumnCount(columns.size());
    copy.setRowCount(rows.size());
    if (withHeader) {
        QStringList names;
        for (int column : qAsConst(columns))
            names.append(m_model->columnName(column));
        copy.setHeader(names);
    }
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = 0; j < columns.size(); ++j)
            copy.setCell(RowIndex(i), ColumnIndex(j), m_model->cellText(rows.at(i), columns.at(j)));
    }
    putDatasetOnClipboard(copy);
}

// Text on the size and the numbers of the selection, empty when there is nothing useful to say: no
// selection, a single cell, or whole columns of a very long table. Cells 1, 2, an empty one and x
// give 4 selected, 1 empty, 2 numeric, a sum of 3 and an average of 1.5. Hidden cells inside the
// selection count too.
QString DataTableView::selectionSummary() const
{
    if (!m_model || !selectionModel() || !selectionModel()->hasSelection())
        return QString();
    // The row count is tested first so that the search for fully selected columns runs only for
    // long tables.
    if (m_model->rowCount() > maxCountedCells && !selectionModel()->selectedColumns().isEmpty())
        return QString();
    qint64 selectedCount = 0;
    const QItemSelection selection = selectionModel()->selection();
    // Counts from the ranges without touching a cell. The product is 64-bit because rows times
    // columns of a big selection can exceed an int.
    for (const QItemSelectionRange &range : selection)
        selectedCount += qint64(range.width()) * range.height();
    // Too many cells to read and parse each time the selection changes, so only the count is
    // given.
    if (selectedCount > maxCountedCells)
        return QStringLiteral("Selected: %1").arg(formatInteger(selectedCount, true));
    if (selectedCount == 1)
        return QString();
    int emptyCount = 0;
    int numericCount = 0;
    double sum = 0;
    double minimum = 0;
    double maximum = 0;
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                const QString text = m_model->cellText(row, column);
                if (text.isEmpty()) {
                    ++emptyCount;
                    continue;
                }
                bool ok = false;
                const double value = parseDouble(text, false, true, &ok);
                if (!ok)
                    continue;
                // The first number sets both limits. Starting from 0 would give a minimum of 0 for
                // the values 5 and 8.
                minimum = numericCount == 0 ? value : std::min(minimum, value);
                maximum = numericCount == 0 ? value : std::max(maximum, value);
                sum += value;
                ++numericCount;
            }
        }
    }
    QStringList parts {QStringLiteral("Selected: %1").arg(formatInteger(selectedCount, true)),
                       QStringLiteral("Empty: %1").arg(formatInteger(emptyCount, true)),
                       QStringLiteral("Numeric: %1").arg(formatInteger(numericCount, true))};
    if (numericCount > 0) {
        const auto number = [](double value) { return formatNumber(value, true, 3, true); };
        parts.append(QStringLiteral("Sum: %1").arg(number(sum)));
        // The average is left out when the sum is 0, as for -1 and 1 or for zeros alone.
        if (sum != 0)
            parts.append(QStringLiteral("Average: %1").arg(number(sum / numericCount)));
        parts.append(QStringLiteral("Min: %1").arg(number(minimum)));
        parts.append(QStringLiteral("Max: %1").arg(number(maximum)));
    }
    return truncateText(parts.join(QLatin1Char(' ')), 100);
}

void DataTableView::keyPressEvent(QKeyEvent *event)
{
    if (passControlTab(this, event))
        return;
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+C copies with the header, Ctrl+Shift+C without it. Handled before the base class,
        // so its own copy handling does not run.
        copySelection(!(event->modifiers() & Qt::ShiftModifier), true);
        event->accept();
        return;
    }
    // The base moves the current cell, so the index has to be read after this call.
    QTableView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    switch (event->key()) {
    case Qt::Key_Space:
        onShowValue();
        break;
    // currentChanged() leaves out the base's scrolling, so these keys must bring the new current
    // cell into view here. A new navigation key has to be added to this list to scroll.
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        scrollTo(current);
        break;
    default:
        break;
    }
}

void DataTableView::mousePressEvent(QMouseEvent *event)
{
    // A click makes the cell current where it is: the base would scroll it into view a moment
    // later.
    const bool autoScrolls = hasAutoScroll();
    setAutoScroll(false);
    QTableView::mousePressEvent(event);
    setAutoScroll(autoScrolls);
    showBalloonTipOnce(
        this, nullptr, QStringLiteral("click_data_pane"), QStringLiteral("The Data pane"),
        QStringLiteral("You can view a dataset in this pane, but you can't change it here.\nAdd "
                       "transform items to the Center pane to transform your data."),
        QString(), 20000, true, true, false);
}

void DataTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    QMenu *menu = createCellMenu(this);
    // exec() waits until the menu closes, and the chosen slot runs within that time; only then is
    // the menu deleted.
    menu->exec(event->globalPos());
    delete menu;
}

// An empty result can mean no model, no selection, several selected cells or one empty cell. The
// filter entries and slots treat all of these alike: there is nothing to filter on.
QString DataTableView::singleSelectedCellText() const
{
    if (!m_model || !selectionModel())
        return QString();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.size() != 1)
        return QString();
    return m_model->cellText(selected.first().row(), selected.first().column());
}

// The shortcuts named here match the keys that keyPressEvent() handles when no menu is open, so
// change both places together.
void DataTableView::addCopyEntries(QMenu *menu)
{
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    QAction *withHeader = menu->addAction(QStringLiteral("&Copy Selected With Header"), this,
                                          &DataTableView::onCopySelectedWithHeader);
    withHeader->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    withHeader->setEnabled(hasSelection);
    QAction *withoutHeader = menu->addAction(QStringLiteral("Copy Selected &Without Header"), this,
                                             &DataTableView::onCopySelectedWithoutHeader);
    withoutHeader->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    withoutHeader->setEnabled(hasSelection);
}

// Returns a new menu that the caller shows and deletes. Drilldown appears only if the model offers
// it, and is enabled only if the current cell allows it.
QMenu *DataTableView::createCellMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool hasSelection = selectionModel() && selectionModel()->hasSelection();
    if (m_model && m_model->hasDrilldown()) {
        QAction *drilldown
            = menu->addAction(QStringLiteral("&Drilldown..."), this, &DataTableView::onDrilldown);
        drilldown->setEnabled(m_model->canDrilldown(currentIndex()));
    }
    addCopyEntries(menu);
    if (m_allowCellFilter) {
        // Shortened for the menu entry only; the filter slots fetch the full text again when they
        // run.
        const QString shown = truncateText(singleSelectedCellText(), 30);
        if (!shown.isEmpty()) {
            menu->addAction(QStringLiteral("Filter on &row contains '%1'").arg(shown), this,
                            &DataTableView::onFilterRowContains);
            menu->addAction(QStringLiteral("&Filter on column contains '%1'").arg(shown), this,
                            &DataTableView::onFilterColContains);
        }
    }
    QAction *value = menu->addAction(QStringLiteral("Show &Value..."), this, &DataTableView::onShowValue);
    value->setShortcut(QKeySequence(Qt::Key_Space));
    value->setEnabled(hasSelection);
    return menu;
}

QMenu *DataTableView::createColumnHeaderMenu(QWidget *parent, int column)
{
    // The slot behind the entry gets no argument, so the clicked column is kept here. It is -1
    // when the click was beyond the last column, which disables the entry.
    m_menuColumn = column;
    auto *menu = new QMenu(parent);
    QAction *values
        = menu->addAction(QStringLiteral("Show &Column Values"), this, &DataTableView::onShowColData);
    values->setEnabled(m_menuColumn != -1);
    addCopyEntries(menu);
    QAction *headerOnly = menu->addAction(QStringLiteral("Copy Selected &Header Only"), this,
                                          &DataTableView::onCopySelectedHeaderOnly);
    headerOnly->setEnabled(selectionModel() && selectionModel()->hasSelection());
    return menu;
}

QMenu *DataTableView::createRowHeaderMenu(QWidget *parent, int row)
{
    // Kept for onShowRowData(), with -1 for a click below the last row.
    m_menuRow = row;
    auto *menu = new QMenu(parent);
    QAction *values = menu->addAction(QStringLiteral("Show &Row Data"), this, &DataTableView::onShowRowData);
    values->setEnabled(m_menuRow != -1);
    addCopyEntries(menu);
    QAction *headerOnly = menu->addAction(QStringLiteral("Copy Selected &Header Only"), this,
                                          &DataTableView::onCopySelectedHeaderOnly);
    headerOnly->setEnabled(selectionModel() && selectionModel()->hasSelection());
    return menu;
}

void DataTableView::onVerticalHeaderRightClicked(const QPoint &pos)
{
    QMenu *menu = createRowHeaderMenu(this, verticalHeader()->logicalIndexAt(pos));
    menu->exec(verticalHeader()->mapToGlobal(pos));
    delete menu;
}

void DataTableView::onHorizontalHeaderRightClicked(const QPoint &pos)
{
    QMenu *menu = createColumnHeaderMenu(this, horizontalHeader()->logicalIndexAt(pos));
    menu->exec(horizontalHeader()->mapToGlobal(pos));
    delete menu;
}

void DataTableView::onVerticalHeaderDoubleClicked(int row)
{
    if (m_model)
        promptService()->showRowValues(this, m_model, row);
}

void DataTableView::onShowRowData()
{
    if (m_menuRow != -1)
        onVerticalHeaderDoubleClicked(m_menuRow);
}

void DataTableView::onHorizontalHeaderDoubleClicked(int col)
{
    showColumnValues(col);
}

void DataTableView::onShowColData()
{
    showColumnValues(m_menuColumn);
}

// Reached from a header double click and from the menu, whose stored column can be -1, so the
// range is checked here for both. The dialog is modal and lives on the stack until it is closed.
void DataTableView::showColumnValues(int column)
{
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return;
    ColFrequenciesDialog dialog(this, m_model, column);
    dialog.exec();
}

void DataTableView::onCopySelectedWithHeader()
{
    copySelection(true, true);
}

void DataTableView::onCopySelectedWithoutHeader()
{
    copySelection(false, true);
}

void DataTableView::onCopySelectedHeaderOnly()
{
    copySelection(true, false);
}

void DataTableView::onFilterRowContains()
{
    const QString text = singleSelectedCellText();
    // The second argument tells the receiver what to filter: true for rows, as here, false for
    // columns, as in onFilterColContains().
    if (!text.isEmpty())
        emit filterRowColContains(text, true);
}

void DataTableView::onFilterColContains()
{
    const QString text = singleSelectedCellText();
    if (!text.isEmpty())
        emit filterRowColContains(text, false);
}

// Double click and menu entry meet here. The menu entry is enabled by canDrilldown(), whereas a
// double click passes its index on to the model without that check.
void DataTableView::onDoubleClicked(const QModelIndex &index)
{
    if (m_model)
        m_model->drilldown(index, this);
}

void DataTableView::onDrilldown()
{
    onDoubleClicked(currentIndex());
}

// Serves both the menu entry and the space key, and shows the current cell, not the whole
// selection.
void DataTableView::onShowValue()
{
    const QModelIndex current = currentIndex();
    if (m_model && current.isValid())
        promptService()->showCellValue(this, m_model, current);
}
