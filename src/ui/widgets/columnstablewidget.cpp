/*
 * Starts editing on every trigger and paints the empty-table message after the base, which would
 * otherwise draw over it.
 */
#include "ui/widgets/columnstablewidget.h"

#include <QHeaderView>

ColumnsTableWidget::ColumnsTableWidget(QWidget *parent)
    : TableWidget(parent, false)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
}

void ColumnsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    paintEmptyMessage(tr("No columns"), true);
}
