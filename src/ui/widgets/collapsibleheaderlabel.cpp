/*
 * Shows and hides a set of registered objects on each press and paints an arrow for the current
 * state. addSectionWidget() collects the objects, mousePressEvent() flips m_open and passes it to
 * setShown() for each of them, and paintEvent() lays arrowPixmap() over the base label.
 * Registering an object does not change its visibility; that happens at the next press.
 */
#include "collapsibleheaderlabel.h"

#include "core/theming.h"

#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

CollapsibleHeaderLabel::CollapsibleHeaderLabel(const QString &text, const QColor &background,
                                               const QColor &textColor, const QColor &border, QWidget *parent)
    : HeaderLabel(text, background, textColor, border, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CollapsibleHeaderLabel::addSectionWidget(QObject *object)
{
    // The list holds guarded pointers, so an object deleted later turns null and is skipped at the
    // next press; no unregistering is needed.
    if (object)
        m_sectionObjects.append(object);
}

namespace {

// A layout has no visibility of its own, so its widgets are set one by one, descending into nested
// layouts. Spacers and objects of other kinds are passed over.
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
    // Only opening is signalled; closing is silent.
    if (m_open)
        emit opened();
    update();
}

QPixmap CollapsibleHeaderLabel::arrowPixmap() const
{
    // Rounded down to an even size so that the arrow has two middle pixels: height 21 gives 19 / 2
    // * 2 = 18. The lower bound stops a tiny label from giving a negative size.
    const int size = std::max(0, (height() - 2) / 2 * 2);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey
        = isLightColor(palette().color(backgroundRole())) ? QColor(108, 108, 108) : QColor(154, 154, 154);
    painter.setPen(QPen(grey, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // With size 18, f is 9, h is 8, a is 2 and b is 3. The open arrow then runs from (5, 6) to (8,
    // 10) and from (9, 10) to (12, 6), mirrored about the middle.
    const int f = size / 2;
    const int h = f - 1;
    const int a = int(size * 0.12);
    const int b = int(size * 0.22);
    if (m_open) {
        painter.drawLine(h - b, h - a, h, h + a);
        painter.drawLine(f, h + a, f + b, h - a);
    } else {
        painter.drawLine(h - a, h - b, h + a, h);
        painter.drawLine(h + a, f, h - a, f + b);
    }
    return pixmap;
}

void CollapsibleHeaderLabel::paintEvent(QPaintEvent *event)
{
    // The base paints first, as it would otherwise cover the arrow.
    HeaderLabel::paintEvent(event);
    const QPixmap arrow = arrowPixmap();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(3, (height() - arrow.height()) / 2, arrow);
}
