#include "graph/balloontips.h"

#include "services/settings.h"

#include <QApplication>
#include <QScrollArea>
#include <QToolTip>
#include <QWidget>

namespace {

BalloonTipListener &listener()
{
    static BalloonTipListener instance;
    return instance;
}

QString tipHtml(const QString &title, const QString &text)
{
    return QStringLiteral("<b>%1</b><br>%2")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
}

} // namespace

bool showBalloonTipOnce(QWidget *target, QScrollArea *area, const QString &key, const QString &title,
                        const QString &text, const QString &prerequisiteKey, int durationMs, bool,
                        bool ignoreModal, bool allowDisabled)
{
    Settings *settings = appSettings();
    if (!prerequisiteKey.isEmpty() && !settings->flag(prerequisiteKey))
        return false;
    if (!target || !target->isVisible())
        return false;
    if (!ignoreModal) {
        QWidget *modal = QApplication::activeModalWidget();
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
    // Until the balloon widget exists the tip shows as a tool tip pointing at the target.
    const QRect rect = target->rect();
    QToolTip::showText(target->mapToGlobal(rect.center()), tipHtml(title, text), target, rect, durationMs);
    if (listener())
        listener()(target, title, text);
    return true;
}

void markBalloonTipShown(const QString &key)
{
    appSettings()->setFlag(key);
}

void setBalloonTipListener(BalloonTipListener newListener)
{
    listener() = std::move(newListener);
}
