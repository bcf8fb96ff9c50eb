/*
 * Decides whether a one-time hint on a widget is due and remembers, through a settings flag per
 * key, that it has been. The checks run before the flag is set, so a refused call leaves the hint
 * available for a later one.
 */
#include "balloontips.h"

#include "app/settings.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

bool showBalloonTipOnce(QWidget *target, QScrollArea *area, const QString &key, const QString &,
                        const QString &, const QString &prerequisiteKey, int, bool, bool ignoreModal,
                        bool allowDisabled)
{
    Settings *settings = appSettings();
    if (!prerequisiteKey.isEmpty() && !settings->flag(prerequisiteKey))
        return false;
    if (!target || !target->isVisible())
        return false;
    if (!ignoreModal) {
        QWidget *modal = QApplication::activeModalWidget();
        // While a modal widget is active, the target must be that widget or lie inside it.
        if (modal && modal != target && !modal->isAncestorOf(target))
            return false;
    }
    if (!allowDisabled && !target->isEnabled())
        return false;
    if (!target->geometry().isValid())
        return false;
    if (settings->flag(key))
        return false;
    settings->setFlag(key);
    if (area)
        area->ensureWidgetVisible(target, 50, 50);
    return true;
}

void markBalloonTipShown(const QString &key)
{
    appSettings()->setFlag(key);
}
