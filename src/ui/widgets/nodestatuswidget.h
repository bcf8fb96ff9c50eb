#pragma once

#include "graph/node.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The item status counts of the status bar: one icon button and count per status, shown only
// for the statuses that some item has. A button selects the items with its status.
class NodeStatusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit NodeStatusWidget(QWidget *parent = nullptr);

    void setCounts(int upToDate, int needsUpdate, int warnings, int errors, int empty);
    void clear();

    // The five statuses in display order.
    static const QList<NodeStatusIcon> &statusOrder();
    QPushButton *button(NodeStatusIcon status) const;
    QLabel *countLabel(NodeStatusIcon status) const;

signals:
    void selectIconsOfType(NodeStatusIcon nodeStatusIcon);

public slots:
    void onUpToDateClicked();
    void onNeedsUpdateClicked();
    void onWarningClicked();
    void onErrorClicked();
    void onEmptyClicked();

private:
    QList<QPushButton *> m_buttons;
    QList<QLabel *> m_labels;
};
