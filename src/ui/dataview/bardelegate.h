#pragma once

#include <QBrush>
#include <QStyledItemDelegate>

// Draws a translucent bar behind a cell's content, as long as the fraction under the role
// barFractionRole says; the text and the selection are drawn over it.
class BarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int barFractionRole = Qt::UserRole + 1;

    explicit BarDelegate(QObject *parent);
    ~BarDelegate() override;

    void setShowBars(bool on) { m_showBars = on; }
    bool showBars() const { return m_showBars; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QBrush m_brush;
    bool m_showBars = true;
};
