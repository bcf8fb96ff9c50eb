/*
 * Implements a list that asks for just enough height to show its rows and paints a message when it
 * has none. The height is worked out afresh from the row count on each call of sizeHint().
 */
#include "ui/parameters/reorderlistwidget.h"

#include "ui/appaccess.h"

#include <QScrollBar>

ReorderListWidget::ReorderListWidget(QWidget *parent)
    : QListWidget(parent)
{
    // Maximum makes the height from sizeHint() an upper limit, so a layout does not stretch the
    // list past its rows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QSize ReorderListWidget::sizeHint() const
{
    QSize size = QAbstractScrollArea::sizeHint();
    // The first row's height stands for every row. Five rows of 20 pixels give 100, plus 2 makes
    // 102; an empty list gets the minimum of 50.
    int height = count() > 0 ? sizeHintForRow(0) * count() : 0;
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    height = std::max(50, height + 2);
    // An unknown screen must not collapse the list.
    const int available = availableScreenHeight(this);
    size.setHeight(available > 0 ? std::min(height, available) : height);
    return size;
}

void ReorderListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() == 0)
        paintWidgetMessage(viewport(), tr("No columns"));
}

void ReorderListWidget::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
}
