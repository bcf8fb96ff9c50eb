/*
 * Keeps a checkable list of columns in which the check states are the only record of the choice.
 * Mouse and keyboard both go through toggle(), which flips an item and emits itemToggled();
 * setCheckedColumns() changes states without that signal. Positions are 1-based outside and list
 * rows inside, hence the i + 1 throughout. Painting and scrolling both look at the check states to
 * handle the attention frame.
 */
#include "ui/widgets/columnslistwidget.h"

#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/columnlistviewdelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

ColumnsListWidget::ColumnsListWidget(QWidget *parent)
    : QListWidget(parent)
{
    // The Maximum policy makes sizeHint() the upper limit of the height, so the list does not grow
    // past its rows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setItemDelegate(new ColumnListViewDelegate(this));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnsListWidget::onScrollChanged);
}

QSize ColumnsListWidget::sizeHint() const
{
    QSize hint = QAbstractScrollArea::sizeHint();
    int height = 0;
    if (count() > 0) {
        // All rows are taken to be as tall as the first: 10 rows of 35 give 352.
        height = sizeHintForRow(0) * count() + 2;
        if (horizontalScrollBar()->isVisible())
            height += horizontalScrollBar()->height();
    }
    // At least 50 pixels, but the available screen height wins over both.
    hint.setHeight(std::min(availableScreenHeight(this), std::max(50, height)));
    return hint;
}

void ColumnsListWidget::onScrollChanged()
{
    // Scrolling moves the pixels already drawn and repaints just the exposed strip, so a full
    // repaint is requested only while the frame may be showing.
    if (count() == 0 || checkedCount() == 0)
        viewport()->update();
}

void ColumnsListWidget::setColumns(const QStringList &names, const QStringList &samples,
                                   const QList<int> &checked)
{
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names.at(i), this);
        item->setData(Qt::UserRole, samples.value(i));
        // Without this flag the view does not flip the box itself, so a click on the box is not
        // toggled twice, once by the view and once by toggle().
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Positions count within names, so they agree with checkedColumns() only if the list was
        // empty before.
        item->setCheckState(checked.contains(i + 1) ? Qt::Checked : Qt::Unchecked);
    }
    // Room for up to three rows: with rows of 35, five columns give 105 + 2 = 107, and the floor
    // is 50.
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

// A partially checked item would be missing here but present in checkedColumns(); the two agree as
// long as items hold just the two states set in this class.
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
    // The base runs first and updates the current item and selection. A press beside the rows or
    // with another button toggles nothing.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        if (QListWidgetItem *clicked = itemAt(event->pos()))
            toggle(clicked);
}

void ColumnsListWidget::keyPressEvent(QKeyEvent *event)
{
    // Space is consumed here when there is a current item; all other keys keep their usual list
    // behaviour.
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
    // A disabled list gets no frame, though an empty one still shows its message.
    if (isEnabled() && (count() == 0 || checkedColumns().isEmpty()))
        paintAttentionFrame(viewport(), 1);
}

void ColumnsListWidget::toggle(QListWidgetItem *item)
{
    item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    // Sent after the change, so a slot reads the new state.
    emit itemToggled(item);
}
