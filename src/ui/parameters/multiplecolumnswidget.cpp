/*
 * Shows columns as checkable items and keeps the count line and buttons in step with them. Clicks,
 * the two select buttons and setCheckedColumns all end in the virtual onChanged, which refreshes
 * the counts and emits checkedChanged; a derived class can override it to react in its own way.
 * Bulk changes block the list's signals first, so they report once and not per item. The filter
 * only hides items, and that hidden state is what limits the select buttons. The list counts
 * positions from 1 in its checked columns, while checkedIndices and toggleColumns count from 0.
 */
#include "ui/parameters/multiplecolumnswidget.h"

#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "services/signalblocker.h"
#include "ui/widgets/columnslistwidget.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/updateblocker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

MultipleColumnsWidget::MultipleColumnsWidget(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);

    m_selectAllButton = new QToolButton(this);
    m_selectAllButton->setFocusPolicy(Qt::TabFocus);
    m_selectAllButton->setToolTip(
        tr("Select all columns. If columns are filtered, it only selects visible columns."));
    row->addWidget(m_selectAllButton);
    m_unselectAllButton = new QToolButton(this);
    m_unselectAllButton->setFocusPolicy(Qt::TabFocus);
    m_unselectAllButton->setToolTip(
        tr("Unselect all columns. If columns are filtered, it only unselects visible columns."));
    row->addWidget(m_unselectAllButton);
    m_wandButton = new QToolButton(this);
    m_wandButton->setFocusPolicy(Qt::TabFocus);
    m_wandButton->setToolTip(tr("Select/unselect columns according to criteria."));
    // Stays hidden and has no click connection in this class, which has no criteria dialog to
    // open.
    m_wandButton->hide();
    row->addWidget(m_wandButton);
    m_filterEdit = new DelayedFilterEdit(this, tr("Filter columns"), true);
    m_filterEdit->setToolTip(
        tr("Temporarily hide columns whose name do not contains this text.\nNot case sensitive. "
           "Does *not* change column selection.\nCheck 'has header' in input dataset items to "
           "use the first row as a column header."));
    row->addWidget(m_filterEdit);
    row->addStretch();

    m_listWidget = new ColumnsListWidget(this);
    m_listWidget->setToolTip(tr("Select columns. If no columns are selected a red border will be shown."));
    layout->addWidget(m_listWidget);
    m_countLabel = new QLabel(this);
    m_countLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_countLabel->setToolTip(tr("Number of columns selected."));
    layout->addWidget(m_countLabel);
    // Must follow the creation of the three buttons and the filter edit, as it uses them all
    // unchecked.
    updateIcons();

    connect(m_selectAllButton, &QToolButton::clicked, this, &MultipleColumnsWidget::onSelectAll);
    connect(m_unselectAllButton, &QToolButton::clicked, this, &MultipleColumnsWidget::onUnselectAll);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &MultipleColumnsWidget::onFilterChanged);
    connect(m_listWidget, &ColumnsListWidget::itemToggled, this, &MultipleColumnsWidget::onItemClicked);
    updateCounts();
}

void MultipleColumnsWidget::setColumns(const QStringList &names, const QStringList &samples,
                                       const QList<int> &checked)
{
    m_listWidget->setColumns(names, samples, checked);
    updateCounts();
}

QList<int> MultipleColumnsWidget::checkedColumns() const
{
    return m_listWidget->checkedColumns();
}

void MultipleColumnsWidget::setCheckedColumns(const QList<int> &columns)
{
    {
        // The inner block ends before onChanged, so the list can signal again by the time
        // listeners of checkedChanged run.
        SignalBlocker blocker(m_listWidget);
        m_listWidget->setCheckedColumns(columns);
    }
    onChanged();
}

QList<int> MultipleColumnsWidget::checkedIndices() const
{
    QList<int> indices;
    for (int column : checkedColumns())
        indices.append(column - 1);
    return indices;
}

void MultipleColumnsWidget::toggleColumns(const QList<int> &indices)
{
    // Flips each item whether or not the filter hides it. A position without an item is skipped,
    // and one given twice ends as it began. This method calls updateCounts, not onChanged; the
    // select dialog notes the change in its own flag.
    for (int index : indices)
        if (QListWidgetItem *item = m_listWidget->item(index))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    updateCounts();
}

void MultipleColumnsWidget::updateCounts()
{
    const int total = m_listWidget->count();
    const int checked = m_listWidget->checkedCount();
    m_countLabel->setText(total > 0 ? tr("%1 of %2 columns selected").arg(checked).arg(total)
                                    : tr("No columns"));
    // With 3 of 10 columns checked, 7 are left to select and both buttons are enabled. With no
    // columns, all three buttons are disabled and the label is hidden.
    m_selectAllButton->setEnabled(total - checked > 0);
    m_unselectAllButton->setEnabled(checked > 0);
    m_wandButton->setEnabled(total > 0);
    m_countLabel->setVisible(total > 0);
}

void MultipleColumnsWidget::updateIcons()
{
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("select-all@1x.png")));
    m_unselectAllButton->setIcon(themedIcon(QStringLiteral("unselect-all@1x.png")));
    m_wandButton->setIcon(themedIcon(QStringLiteral("magic-wand@1x.png")));
    m_filterEdit->updateIcons();
}

void MultipleColumnsWidget::onChanged()
{
    updateCounts();
    emit checkedChanged();
}

// The item is not needed, since the checked columns are read afresh from the list.
void MultipleColumnsWidget::onItemClicked(QListWidgetItem *)
{
    onChanged();
}

void MultipleColumnsWidget::onSelectAll()
{
    setVisibleItems(true);
}

void MultipleColumnsWidget::onUnselectAll()
{
    setVisibleItems(false);
}

void MultipleColumnsWidget::setVisibleItems(bool checked)
{
    {
        SignalBlocker blocker(m_listWidget);
        const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
        for (int i = 0; i < m_listWidget->count(); ++i) {
            QListWidgetItem *item = m_listWidget->item(i);
            // Hidden items keep their state, so selecting all under a filter adds the visible
            // columns to those already checked elsewhere. Items already in the wanted state are
            // left alone.
            if (!item->isHidden() && item->checkState() != state)
                item->setCheckState(state);
        }
    }
    onChanged();
}

void MultipleColumnsWidget::onFilterChanged()
{
    applyFilter();
}

void MultipleColumnsWidget::applyFilter()
{
    BusyCursor busy;
    UpdateBlocker updates(this);
    SignalBlocker blocker(m_listWidget);
    // Trimming makes a filter of blanks count as empty, and an empty filter shows every item
    // again.
    const QString filter = m_filterEdit->text().trimmed().toLower();
    for (int i = 0; i < m_listWidget->count(); ++i) {
        QListWidgetItem *item = m_listWidget->item(i);
        // Only visibility changes here; a checked column that gets hidden stays checked and is
        // still returned by checkedColumns.
        item->setHidden(!filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive));
    }
}

void MultipleColumnsWidget::onShowTip()
{
    // Tested when the timer fires, not when the widget is shown, so columns loaded or checked in
    // the meantime count.
    if (m_listWidget->count() == 0 || m_listWidget->checkedCount() > 0)
        return;
    showBalloonTipOnce(this, nullptr, QStringLiteral("tip_select_columns"), tr("Select columns"),
                       tr("Select the columns to transform."), QStringLiteral("tip_edit_transform"), 20000,
                       true, true, false);
}

void MultipleColumnsWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show starts its own five second timer. With this as the context object, Qt drops the
    // call if the widget is destroyed first.
    QTimer::singleShot(5000, this, &MultipleColumnsWidget::onShowTip);
}
