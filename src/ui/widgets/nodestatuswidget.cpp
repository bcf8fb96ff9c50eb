/*
 * Shows a row of icon buttons with counts, one pair per status, and turns a click into a signal
 * carrying that status. The list from statusOrder ties everything together: the buttons, the
 * labels, the click connections and the counts are all matched by their index in it. setCounts
 * refreshes texts, visibility and tooltip in one pass, and clear is the same pass with zeros.
 */
#include "ui/widgets/nodestatuswidget.h"

#include "graph/nodepaint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Words one part of the tooltip, with singular and plural forms: 1 gives "1 needs update" and 3
// gives "3 need update".
QString countPart(NodeStatusIcon status, int count)
{
    switch (status) {
    case NodeStatusIcon::UpToDate:
        return QStringLiteral("%1 ok").arg(count);
    case NodeStatusIcon::NeedsUpdate:
        return QStringLiteral("%1 %2 update").arg(count).arg(count == 1 ? "needs" : "need");
    case NodeStatusIcon::Warning:
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? "warning" : "warnings");
    case NodeStatusIcon::Error:
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? "error" : "errors");
    default:
        return QStringLiteral("%1 empty").arg(count);
    }
}

} // namespace

const QList<NodeStatusIcon> &NodeStatusWidget::statusOrder()
{
    // Changing this order means changing the counts array in setCounts and the indexed connections
    // in the constructor as well, or clicks and counts would go to the wrong status.
    static const QList<NodeStatusIcon> order {NodeStatusIcon::UpToDate, NodeStatusIcon::NeedsUpdate,
                                              NodeStatusIcon::Warning, NodeStatusIcon::Error,
                                              NodeStatusIcon::Empty};
    return order;
}

NodeStatusWidget::NodeStatusWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(15);
    outer->setContentsMargins(0, 0, 0, 0);
    // The icons follow the font: a height of 16 gives int(14.4) = 14 pixels, in a button of 16.
    const int size = int(0.9 * fontMetrics().height());
    for (NodeStatusIcon status : statusOrder()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(5);
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setFixedSize(size + 2, size + 2);
        button->setIcon(QIcon(statusIconPixmap(status, size)));
        button->setIconSize(QSize(size, size));
        auto *label = new QLabel(this);
        row->addWidget(button);
        row->addWidget(label);
        outer->addLayout(row);
        m_buttons.append(button);
        m_labels.append(label);
    }
    connect(m_buttons.at(0), &QPushButton::clicked, this, &NodeStatusWidget::onUpToDateClicked);
    connect(m_buttons.at(1), &QPushButton::clicked, this, &NodeStatusWidget::onNeedsUpdateClicked);
    connect(m_buttons.at(2), &QPushButton::clicked, this, &NodeStatusWidget::onWarningClicked);
    connect(m_buttons.at(3), &QPushButton::clicked, this, &NodeStatusWidget::onErrorClicked);
    connect(m_buttons.at(4), &QPushButton::clicked, this, &NodeStatusWidget::onEmptyClicked);
    // Stays hidden until setCounts gets a count above zero.
    hide();
}

void NodeStatusWidget::setCounts(int upToDate, int needsUpdate, int warnings, int errors, int empty)
{
    // Must list the counts in the order of statusOrder, since the loop reads both by the same
    // index.
    const int counts[] = {upToDate, needsUpdate, warnings, errors, empty};
    QStringList parts;
    int total = 0;
    for (int i = 0; i < statusOrder().size(); ++i) {
        const int count = counts[i];
        m_labels.at(i)->setText(QStringLiteral("%1").arg(count));
        m_buttons.at(i)->setVisible(count > 0);
        m_labels.at(i)->setVisible(count > 0);
        // Statuses without items are left out of the tooltip: the counts 3, 1, 0, 0, 0 give "3 ok,
        // 1 needs update".
        if (count > 0)
            parts.append(countPart(statusOrder().at(i), count));
        total += count;
    }
    setToolTip(QStringLiteral("Item status: %1.\nClick an icon to select and zoom to items with that status.")
                   .arg(parts.join(QStringLiteral(", "))));
    setVisible(total > 0);
}

void NodeStatusWidget::clear()
{
    setCounts(0, 0, 0, 0, 0);
}

// Returns null for a status that is not in statusOrder, so callers must check the result when the
// status may be another one.
QPushButton *NodeStatusWidget::button(NodeStatusIcon status) const
{
    const int index = statusOrder().indexOf(status);
    return index < 0 ? nullptr : m_buttons.at(index);
}

QLabel *NodeStatusWidget::countLabel(NodeStatusIcon status) const
{
    const int index = statusOrder().indexOf(status);
    return index < 0 ? nullptr : m_labels.at(index);
}

void NodeStatusWidget::onUpToDateClicked()
{
    emit selectIconsOfType(NodeStatusIcon::UpToDate);
}

void NodeStatusWidget::onNeedsUpdateClicked()
{
    emit selectIconsOfType(NodeStatusIcon::NeedsUpdate);
}

void NodeStatusWidget::onWarningClicked()
{
    emit selectIconsOfType(NodeStatusIcon::Warning);
}

void NodeStatusWidget::onErrorClicked()
{
    emit selectIconsOfType(NodeStatusIcon::Error);
}

void NodeStatusWidget::onEmptyClicked()
{
    emit selectIconsOfType(NodeStatusIcon::Empty);
}
