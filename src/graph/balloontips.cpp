/*
 * Keeps at most one balloon up for the whole application and remembers in the settings which
 * one-time tips were shown. showBalloonTipOnce runs its checks, sets the key's flag and hands over
 * to showBalloonTip, which replaces the current balloon, looks for a place and tells the listener.
 * The balloon and the listener live in function statics; the balloon is held by a QPointer because
 * it deletes itself when closed.
 */
#include "graph/balloontips.h"

#include "graph/balloontip.h"
#include "services/settings.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace {

BalloonTipListener &listener()
{
    static BalloonTipListener instance;
    return instance;
}

QPointer<BalloonTip> &currentBalloon()
{
    static QPointer<BalloonTip> balloon;
    return balloon;
}

} // namespace

bool showBalloonTipOnce(QWidget *target, QScrollArea *area, const QString &key, const QString &title,
                        const QString &text, const QString &prerequisiteKey, int durationMs, bool showArrow,
                        bool ignoreModal, bool allowDisabled)
{
    if (isBalloonTipShown())
        return false;
    Settings *settings = appSettings();
    // A tip with a prerequisite waits until the flag under that other key is set.
    if (!prerequisiteKey.isEmpty() && !settings->flag(prerequisiteKey))
        return false;
    if (!target)
        return false;
    if (!ignoreModal) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != target && !modal->isAncestorOf(target))
            return false;
    }
    if (!target->isVisible() || (!allowDisabled && !target->isEnabled()))
        return false;
    if (target->width() <= 0 || target->height() <= 0)
        return false;
    if (settings->flag(key))
        return false;
    // Set only after all the checks, so a tip refused above can still come on a later call.
    settings->setFlag(key);
    // Scrolling comes first because showBalloonTip reads the target's position on the screen to
    // place the arrow.
    if (area)
        area->ensureWidgetVisible(target, 50, 50);
    showBalloonTip(target, title, text, durationMs, showArrow);
    // A tip that nobody saw comes again another time.
    if (BalloonTip *balloon = currentBalloon())
        QObject::connect(balloon, &BalloonTip::cutShort, balloon,
                         [key] { appSettings()->setCachedValue(key, false); });
    return true;
}

void markBalloonTipShown(const QString &key)
{
    appSettings()->setFlag(key);
}

void showBalloonTip(QWidget *target, const QString &title, const QString &text, int timeoutMs, bool showArrow)
{
    hideBalloonTip();
    auto *balloon = new BalloonTip(target, title, text);
    currentBalloon() = balloon;
    if (target)
        QObject::connect(target, &QObject::destroyed, balloon, &QWidget::hide);
    // A negative time-out means ten seconds; 0 is passed on and keeps the balloon up without a
    // time limit.
    const int timeout = timeoutMs < 0 ? 10000 : timeoutMs;
    const QPoint centre = target ? target->mapToGlobal(target->rect().center()) : QPoint();
    bool placed = false;
    if (target && showArrow) {
        // Beside the target, below or above it, else inside it; never over the control the user
        // works in, nor off the screen. With no such place it points at the centre as it can.
        const QRect rect(target->mapToGlobal(QPoint(0, 0)), target->size());
        // A focused top-level window is not avoided, as it would rule out its whole surface. The
        // empty rectangle used instead intersects nothing.
        const QWidget *focus = QApplication::focusWidget();
        const QRect avoid
            = focus && !focus->isWindow() ? QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()) : QRect();
        // Tried in order, first fit wins. For a target at y = 100 and 30 high, the arrow points at
        // 130 from below; from above it points at 100 and the frame ends at 99.
        const std::pair<QPoint, bool> places[] = {{QPoint(centre.x(), rect.bottom() + 1), true},
                                                  {QPoint(centre.x(), rect.top()), false},
                                                  {centre, true},
                                                  {centre, false}};
        for (const auto &[point, arrowAtTop] : places) {
            const QScreen *screen = QGuiApplication::screenAt(point);
            const QRect frame = balloon->frameAt(point, arrowAtTop);
            if (screen && screen->availableGeometry().contains(frame) && !frame.intersects(avoid)) {
                balloon->showAt(point, arrowAtTop, timeout, showArrow);
                placed = true;
                break;
            }
        }
    }
    if (!placed)
        balloon->showAt(centre, timeout, showArrow);
    // A point on no screen shows nothing: no balloon may then hold back the next one.
    if (!balloon->isVisible()) {
        hideBalloonTip();
        return;
    }
    // Reached only with a visible balloon, so the listener does not hear of tips that found no
    // screen.
    if (listener())
        listener()(target, title, text);
}

void hideBalloonTip()
{
    // Deleted at once instead of through close(), so the pointer is clear when this returns. A
    // balloon that has already deleted itself reads as null here and is skipped.
    if (BalloonTip *balloon = currentBalloon()) {
        balloon->hide();
        delete balloon;
    }
    currentBalloon() = nullptr;
}

bool isBalloonTipShown()
{
    return !currentBalloon().isNull();
}

void setBalloonTipListener(BalloonTipListener newListener)
{
    listener() = std::move(newListener);
}
