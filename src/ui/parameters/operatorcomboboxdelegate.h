#pragma once

#include <QStyledItemDelegate>

class QComboBox;

// Shows each value operator's full description in the open list of a combo box whose cell shows
// the short symbol.
class OperatorComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OperatorComboBoxDelegate(QObject *parent = nullptr);

    // Makes a new delegate, owned by combo, its item delegate and widens the list to fit.
    static void attach(QComboBox *combo);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
