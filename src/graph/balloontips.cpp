#include "graph/balloontips.h"

#include "graph/balloontip.h"
#include "services/settings.h"

#include <QApplication>
#include <QPointer>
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
    settings->setFlag(key);
    if (area)
        area->ensureWidgetVisible(target, 50, 50);
    showBalloonTip(target, title, text, durationMs, showArrow);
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
    const QPoint point = target ? target->mapToGlobal(target->rect().center()) : QPoint();
    balloon->showAt(point, timeoutMs < 0 ? 10000 : timeoutMs, showArrow);
    // A point on no screen shows nothing: no balloon may then hold back the next one.
    if (!balloon->isVisible()) {
        hideBalloonTip();
        return;
    }
    if (listener())
        listener()(target, title, text);
}

void hideBalloonTip()
{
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
