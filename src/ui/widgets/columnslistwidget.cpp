#include "ui/widgets/columnslistwidget.h"

#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

ColumnsListWidget::ColumnsListWidget(QWidget *parent)
    : QListWidget(parent)
{ }

void ColumnsListWidget::setColumns(const QStringList &names, const QStringList &samples,
                                   const QList<int> &checked)
{
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names.at(i), this);
        item->setData(Qt::UserRole, samples.value(i));
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    }
    int height = count() > 0 ? sizeHintForRow(0) * std::min(count(), 3) : 0;
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    setMinimumHeight(std::max(height + 2, 50));
}

QList<int> ColumnsListWidget::checkedColumns() const
{
    QList<int> columns;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() != Qt::Unchecked)
            columns.append(i + 1);
    return columns;
}

void ColumnsListWidget::setCheckedColumns(const QList<int> &columns)
{
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(columns.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
}

int ColumnsListWidget::checkedCount() const
{
    int checked = 0;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked)
            ++checked;
    return checked;
}

void ColumnsListWidget::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        if (QListWidgetItem *clicked = itemAt(event->pos()))
            toggle(clicked);
}

void ColumnsListWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && currentItem()) {
        toggle(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ColumnsListWidget::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (count() == 0)
        paintWidgetMessage(viewport(), tr("No columns"));
    if (isEnabled() && (count() == 0 || checkedColumns().isEmpty()))
        paintAttentionFrame(viewport(), 1);
}

void ColumnsListWidget::toggle(QListWidgetItem *item)
{
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    emit itemToggled(item);
}
