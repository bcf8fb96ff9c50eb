/*
 * Builds a frameless tool-tip window and cuts it to the outline of a balloon with an arrow. The
 * constructor lays out the labels, so that sizeHint() gives the final size; showAt then picks the
 * arrow's corner, moves the window and draws one path twice, as the window's mask and as the
 * pixmap that paintEvent copies. From construction on, a polling timer follows the parent and
 * closes the balloon when the parent is hidden or a foreign modal window is up. A second timer,
 * started by showAt, handles the time-out. Closing also deletes the object, so holders need a
 * guarded pointer.
 */
#include "graph/balloontip.h"

#include "core/enums.h"
#include "core/sysinfo.h"
#include "core/theming.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTimerEvent>

namespace {

constexpr int arrowHeight = 36;
constexpr int arrowOffset = 18;
constexpr int arrowWidth = 18;
constexpr int cornerSquare = 14;
constexpr int cornerRadius = cornerSquare / 2;

bool isDarkTheme()
{
    return effectiveUiTheme() == UiTheme::Dark;
}

// Whether a balloon of that width pointing at x keeps its arrow at its left and extends to the
// right; else the arrow is at its right.
bool arrowFitsAtLeft(int x, int width, const QRect &area)
{
    // On an area from 0 to 1919, a balloon 300 wide fits at x = 100 (382 < 1919) but not at x =
    // 1900 (2182), where the arrow goes to the right.
    return x + width - arrowWidth < area.right();
}

// The balloon's left edge for its arrow at x.
int balloonLeft(int x, int width, bool arrowAtLeft, const QRect &area)
{
    // The clamp keeps a gap to the area's edge and takes precedence over the arrow's exact place.
    // For width 300 on an area from 0 to 1919, x = 100 gives 82, while x = 1900 gives min(1618,
    // 1617) = 1617.
    return arrowAtLeft ? qMax(x - arrowOffset, area.left() + 2)
                       : qMin(x - width + arrowOffset, area.right() - width - 2);
}

} // namespace

BalloonTip::BalloonTip(QWidget *parent, const QString &title, const QString &message)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BalloonTip"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        connect(parent, &QObject::destroyed, this, &QWidget::close);

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = titleLabel->font();
    bold.setWeight(QFont::Bold);
    titleLabel->setFont(bold);

    auto *closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setIcon(themedIcon(QStringLiteral("close_18.png")));
    closeButton->setIconSize(QSize(18, 18));
    closeButton->setFixedSize(18, 18);
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *layout = new QGridLayout(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    if (!icon.isNull()) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setPixmap(icon.pixmap(15, 15));
        iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        iconLabel->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(iconLabel, 0, 0);
        layout->addWidget(titleLabel, 0, 1);
    } else {
        layout->addWidget(titleLabel, 0, 0, 1, 2);
    }
    layout->addWidget(closeButton, 0, 2);
    layout->addWidget(messageLabel, 1, 0, 1, 3);
    // Ties the window's size to sizeHint(), which frameAt and showAt rely on when they place and
    // draw the balloon.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(10, 10, 10, 10);

    if (!isDarkTheme()) {
        // showAt fills the pixmap with this Window colour, so it has to be set before the balloon
        // is shaped.
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 225));
        setPalette(pal);
    }

    // The baseline for following the parent: the first check moves the balloon only by what the
    // parent has moved since now.
    m_lastParentPos = parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    auto *check = new QTimer(this);
    connect(check, &QTimer::timeout, this, &BalloonTip::onCheckParentVis);
    check->start(250);

    setAccessibleName(title);
    setAccessibleDescription(message);
    // Either way up the balloon is as tall: its size is known before it is placed.
    setContentsMargins(4, arrowHeight + 3, 4, 3);
}

BalloonTip::~BalloonTip() = default;

// Usable before showAt, because the vertical margins add up to 42 whichever side the arrow is on.
// For a height of 120 and pos.y() = 500, the frame starts at 500 below the point and at 380 above
// it.
QRect BalloonTip::frameAt(const QPoint &pos, bool arrowAtTop) const
{
    const QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return QRect();
    const QRect area = screen->availableGeometry();
    const QSize size = sizeHint();
    const int left = balloonLeft(pos.x(), size.width(), arrowFitsAtLeft(pos.x(), size.width(), area), area);
    return QRect(QPoint(left, arrowAtTop ? pos.y() : pos.y() - size.height()), size);
}

void BalloonTip::showAt(const QPoint &pos, int timeoutMs, bool showArrow)
{
    const QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return;
    // Below is chosen only if the whole frame ends inside the available area, which leaves out
    // task bars and the like.
    showAt(pos, frameAt(pos, true).bottom() <= screen->availableGeometry().bottom(), timeoutMs, showArrow);
}

void BalloonTip::showAt(const QPoint &pos, bool arrowAtTop, int timeoutMs, bool showArrow)
{
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize sh = sizeHint();
    m_arrowAtTop = arrowAtTop;
    m_arrowAtLeft = arrowFitsAtLeft(pos.x(), sh.width(), area);

    // The larger margin moves to the arrow's side, so that the labels stay clear of it.
    setContentsMargins(4, m_arrowAtTop ? arrowHeight + 3 : 3, 4, m_arrowAtTop ? 3 : arrowHeight + 3);
    updateGeometry();
    const QSize sz = sizeHint();
    // mr, mt and mb bound the body without the arrow, as pixel coordinates. At 200 by 120 the body
    // runs from 36 to 119 with the arrow on top, and from 0 to 83 with it below.
    const int mr = sz.width() - 1;
    const int mt = m_arrowAtTop ? arrowHeight : 0;
    const int mb = m_arrowAtTop ? sz.height() - 1 : sz.height() - arrowHeight - 1;

    // The window is moved whether or not the arrow is drawn, by its final size, so that the arrow's
    // tip is on the point and the window stays inside the available area.
    QPainterPath path;
    // The path runs clockwise from the top left corner. An arrow on top must therefore be added
    // before the top edge is finished, and one below only after the right side.
    path.moveTo(cornerRadius, mt);
    if (m_arrowAtTop && m_arrowAtLeft) {
        if (showArrow) {
            path.lineTo(arrowOffset, mt);
            // The arrow is a right triangle with its upright side at arrowOffset: (18, 36), (18,
            // 0), (36, 36).
            path.lineTo(arrowOffset, mt - arrowHeight);
            path.lineTo(arrowOffset + arrowWidth, mt);
        }
        move(balloonLeft(pos.x(), sz.width(), true, area), pos.y());
    } else if (m_arrowAtTop && !m_arrowAtLeft) {
        if (showArrow) {
            path.lineTo(mr - arrowOffset - arrowWidth, mt);
            path.lineTo(mr - arrowOffset, mt - arrowHeight);
            path.lineTo(mr - arrowOffset, mt);
        }
        move(balloonLeft(pos.x(), sz.width(), false, area), pos.y());
    }
    path.lineTo(mr - cornerRadius, mt);
    // Qt counts angles counter-clockwise, so the negative sweep turns the corner clockwise, in the
    // direction of the path.
    path.arcTo(QRectF(mr - cornerSquare, mt, cornerSquare, cornerSquare), 90, -90);
    path.lineTo(mr, mb - cornerRadius);
    path.arcTo(QRectF(mr - cornerSquare, mb - cornerSquare, cornerSquare, cornerSquare), 0, -90);
    // The bottom edge is drawn from right to left, so the arrow's points come in that order too.
    if (!m_arrowAtTop && !m_arrowAtLeft) {
        if (showArrow) {
            path.lineTo(mr - arrowOffset, mb);
            path.lineTo(mr - arrowOffset, mb + arrowHeight);
            path.lineTo(mr - arrowOffset - arrowWidth, mb);
        }
        move(balloonLeft(pos.x(), sz.width(), false, area), pos.y() - sz.height());
    } else if (!m_arrowAtTop && m_arrowAtLeft) {
        if (showArrow) {
            path.lineTo(arrowOffset + arrowWidth, mb);
            path.lineTo(arrowOffset, mb + arrowHeight);
            path.lineTo(arrowOffset, mb);
        }
        move(balloonLeft(pos.x(), sz.width(), true, area), pos.y() - sz.height());
    }
    path.lineTo(cornerRadius, mb);
    path.arcTo(QRectF(0, mb - cornerSquare, cornerSquare, cornerSquare), -90, -90);
    path.lineTo(0, mt + cornerRadius);
    path.arcTo(QRectF(0, mt, cornerSquare, cornerSquare), 180, -90);

    // Cleared bits are cut out of the window; only what the path covers is shown.
    QBitmap mask(sz);
    mask.clear();
    {
        QPainter painter(&mask);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(QBrush(Qt::color1));
        painter.drawPath(path);
    }
    setMask(mask);

    // Drawn once with the colours of the moment: paintEvent just copies it, so a later change of
    // theme does not recolour a balloon that is up.
    m_pixmap = QPixmap(sz);
    m_pixmap.fill(Qt::transparent);
    {
        QPainter painter(&m_pixmap);
        painter.setPen(QPen(isDarkTheme() ? Qt::white : Qt::black, 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPath(path);
    }

    if (timeoutMs > 0)
        m_timerId = startTimer(timeoutMs);
    show();
    m_shown.start();
}

void BalloonTip::onCheckParentVis()
{
    QWidget *parent = parentWidget();
    QWidget *modal = QApplication::activeModalWidget();
    // A modal window that is the parent, or holds it, leaves the balloon alone. A balloon without
    // a parent is not closed by this test.
    if (modal && parent && modal != parent && !modal->isAncestorOf(parent)) {
        closeUnread();
        return;
    }
    if (!parent)
        return;
    if (!parent->isVisible()) {
        closeUnread();
        return;
    }
    // Moved with its parent, the arrow keeps pointing where it pointed.
    const QPoint parentPos = parent->mapToGlobal(QPoint(0, 0));
    if (parentPos != m_lastParentPos) {
        // Shifted by the parent's own movement: from (100, 100) to (130, 90) the balloon moves by
        // (30, -10). It is not fitted to the screen again.
        move(pos() + parentPos - m_lastParentPos);
        m_lastParentPos = parentPos;
    }
}

void BalloonTip::closeUnread()
{
    // Long enough to read a title and glance at the text.
    constexpr qint64 readingMs = 3000;
    // An invalid timer means that the balloon was never shown, which also counts as unread. The
    // signal goes out before close(), which sets off the deletion.
    if (!m_shown.isValid() || m_shown.elapsed() < readingMs)
        emit cutShort();
    close();
}

void BalloonTip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // startTimer repeats, so killing it makes the time-out happen once: if the pointer is on the
    // balloon now, no later time-out closes it.
    killTimer(m_timerId);
    m_timerId = -1;
    // A balloon being read under the pointer stays until it is clicked.
    if (!geometry().contains(QCursor::pos()))
        close();
}

void BalloonTip::mousePressEvent(QMouseEvent *)
{
    // The user's own choice, so cutShort is not emitted however briefly the balloon was up.
    close();
}

void BalloonTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_pixmap);
}
