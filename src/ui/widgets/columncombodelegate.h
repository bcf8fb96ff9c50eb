#pragma once

#include <QStyledItemDelegate>

// Draws a column entry on two lines: its name in the upper half, and below it in grey the text of
// its user role (a preview of the column's values).
class ColumnComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnComboDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The two-line drawing that the list delegate shares: with a check box, the text starts right of
    // its indicator.
    static void paintEntry(const QStyledItemDelegate *delegate, QPainter *painter,
                           const QStyleOptionViewItem &option, const QModelIndex &index, bool withCheckBox);
    static QSize entrySize(const QStyleOptionViewItem &option, const QModelIndex &index, int extraWidth);
};
