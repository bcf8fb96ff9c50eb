#pragma once

#include <QStyledItemDelegate>

// Draws a column entry as its name over its sample values (the entry's user data).
class ColumnComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnComboDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
