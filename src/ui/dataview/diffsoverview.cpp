/*
 * Draws a whole table scaled down to a narrow strip and turns mouse positions on the strip back
 * into table rows. The bands of changed rows are painted into a cached pixmap, which is rebuilt on
 * a colour change, on a resize or when a paint finds none. Scrolling leaves the pixmap alone and
 * repaints just the frame over it. A click scrolls the table, whose scroll bar then reports back
 * and moves the frame, so the strip keeps no position of its own. A caller that changes the
 * table's data calls updatePixmap itself.
 */
#include "ui/dataview/diffsoverview.h"

#include "core/enums.h"
#include "core/sysinfo.h"
#include "services/busycursor.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// Halves round up.
int roundToInt(double value)
{
    // Flooring after adding a half treats negative values the same way: 2.5 gives 3 and -2.5 gives
    // -2.
    return int(std::floor(value + 0.5));
}

QColor lineColor()
{
    return effectiveUiTheme() == UiTheme::Light ? Qt::black : Qt::white;
}

} // namespace

DiffsOverview::DiffsOverview(QWidget *parent)
    : QLabel(parent)
{
    setText(QString());
    setFixedWidth(30);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    if (effectiveUiTheme() == UiTheme::Light) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    setToolTip(QStringLiteral("Difference overview. Click or drag to navigate."));
}

DiffsOverview::~DiffsOverview() = default;

void DiffsOverview::setView(DataTableView *view)
{
    m_view = view;
    // This connection closes the loop for clicks too: scrollToY moves the table, and the scroll
    // bar's signal repaints the frame here.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiffsOverview::onViewScrolled);
}

void DiffsOverview::setColor(const QColor &color)
{
    m_color = color;
    updatePixmap();
    repaint();
}

QRect DiffsOverview::stripRect() const
{
    // An outline drawn with a one-pixel pen covers one pixel more than its rectangle in both
    // directions, so the rectangle is one smaller than the widget to keep the right and bottom
    // edges visible.
    return QRect(0, 0, width() - 1, height() - 1);
}

void DiffsOverview::updatePixmap()
{
    if (!m_view || !m_view->dataTableModel())
        return;
    BusyCursor busy;
    const QRect area = stripRect();
    // The size is held to at least one pixel, because a pixmap with a zero side is null and
    // paintEvent would try to rebuild it each time.
    m_pixmap = QPixmap(std::max(1, area.width()), std::max(1, area.height()));
    m_pixmap.fill(palette().color(QPalette::Window));
    const DataTableModel *model = m_view->dataTableModel();
    const int rows = model->rowCount();
    if (rows <= 0 || area.height() <= 0)
        return;
    const double scale = double(area.height()) / rows;
    QPainter painter(&m_pixmap);
    painter.setPen(QPen(m_color, 1));
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    int first = -1;
    // The loop runs one step past the last row, where changed is false, so a run of changes that
    // reaches the end is still closed and drawn.
    for (int row = 0; row <= rows; ++row) {
        const bool changed = row < rows && model->rowHasChangedCells(row);
        if (changed && first < 0)
            first = row;
        if (!changed && first >= 0) {
            const int top = roundToInt(first * scale);
            // With 1000 rows on 200 pixels the scale is 0.2, so a run of 10 rows is 2 pixels high;
            // a single changed row would round to 0 and is raised to 1 to stay visible.
            const int bandHeight = std::max(1, roundToInt((row - first) * scale));
            // A stroked rectangle covers its size plus the pen: one pixel at least.
            painter.drawRect(QRect(0, top, m_pixmap.width() - 1, bandHeight - 1));
            first = -1;
        }
    }
}

void DiffsOverview::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_pixmap.isNull())
        updatePixmap();
    const QRect area = stripRect();
    const QColor line = lineColor();
    QPainter painter(this);
    const DataTableModel *model = m_view ? m_view->dataTableModel() : nullptr;
    if (model) {
        if (!m_pixmap.isNull())
            painter.drawPixmap(area.topLeft(), m_pixmap);
        const int rows = model->rowCount();
        if (m_view->viewport() && rows > 0) {
            const double scale = double(area.height()) / rows;
            const int first = std::max(0, m_view->indexAt(QPoint(0, 0)).row());
            const QModelIndex lastIndex = m_view->indexAt(QPoint(0, m_view->viewport()->height()));
            // No row lies at the bottom edge when the rows end above it, so the frame then extends
            // to the last row.
            const int last = lastIndex.isValid() ? lastIndex.row() : rows - 1;
            const int top = roundToInt(first * scale);
            const int frameHeight = roundToInt((last - first + 1) * scale);
            QPen pen(line, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (frameHeight < 1)
                painter.drawLine(1, top, area.right() - 1, top);
            else
                painter.drawRect(QRect(QPoint(1, top), QPoint(area.right() - 1, top + frameHeight - 1)));
        }
    }
    painter.setPen(QPen(line, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

void DiffsOverview::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updatePixmap();
    repaint();
}

void DiffsOverview::onViewScrolled()
{
    repaint();
}

int DiffsOverview::rowAtY(int y) const
{
    const DataTableModel *model = m_view ? m_view->dataTableModel() : nullptr;
    const int rows = model ? model->rowCount() : 0;
    const int stripHeight = stripRect().height();
    // Dragging past the strip's edges, or a zero height, must not reach outside the rows.
    if (rows <= 0 || stripHeight <= 0)
        return -1;
    // On a 100-pixel strip with 10 rows, y = 42 gives row 4, while y = 98 rounds to 10 and is
    // clamped to 9.
    return std::clamp(roundToInt(double(y) / stripHeight * rows), 0, rows - 1);
}

void DiffsOverview::scrollToY(int y)
{
    const int row = rowAtY(y);
    if (row < 0)
        return;
    // A row of 0 or more implies that the view and its model exist, so neither needs a check here.
    m_view->scrollTo(m_view->dataTableModel()->index(row, 0), QAbstractItemView::EnsureVisible);
}

void DiffsOverview::mousePressEvent(QMouseEvent *event)
{
    scrollToY(event->pos().y());
}

void DiffsOverview::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        scrollToY(event->pos().y());
}
