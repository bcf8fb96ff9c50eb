#pragma once

#include <QStyledItemDelegate>

// Draws a checkable column row on two lines, its texts right of the check box.
class ColumnListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnListViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
