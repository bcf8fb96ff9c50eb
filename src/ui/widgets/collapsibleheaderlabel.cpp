#include "collapsibleheaderlabel.h"

#include <QLayout>
#include <QWidget>

CollapsibleHeaderLabel::CollapsibleHeaderLabel(const QString &text, const QColor &background,
                                               const QColor &textColor, const QColor &border, QWidget *parent)
    : HeaderLabel(text, background, textColor, border, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CollapsibleHeaderLabel::addSectionWidget(QObject *object)
{
    if (object)
        m_sectionObjects.append(object);
}

namespace {

void setShown(QObject *object, bool shown)
{
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setVisible(shown);
    } else if (auto *layout = qobject_cast<QLayout *>(object)) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget())
                item->widget()->setVisible(shown);
            else if (item->layout())
                setShown(item->layout(), shown);
        }
    }
}

} // namespace

void CollapsibleHeaderLabel::mousePressEvent(QMouseEvent *)
{
    m_open = !m_open;
    for (const QPointer<QObject> &object : qAsConst(m_sectionObjects)) {
        if (object)
            setShown(object, m_open);
    }
    if (m_open)
        emit opened();
    update();
}
