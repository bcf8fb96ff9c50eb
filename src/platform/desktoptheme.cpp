/*
 * Finds the desktop's colour scheme through a blocking D-Bus call and keeps the outcome in one
 * mutex-guarded state. A query tries an installed reader first, then the silent flag, then the
 * kept answer, and only then the portal. The mutex stays locked during the portal call, so callers
 * on other threads wait for it instead of sending requests of their own.
 */
#include "desktoptheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <chrono>
#include <mutex>

namespace Platform {

namespace {

constexpr int replyTimeoutMilliseconds = 1000;
// Icons are rebuilt one by one after a theme change, each asking for the theme.
constexpr qint64 answerKeptMilliseconds = 1000;

qint64 themeSteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct ThemeState
{
    std::mutex mutex;
    std::function<DesktopColorScheme()> reader;
    bool desktopSilent = false;
    bool haveAnswer = false;
    qint64 answeredAt = 0;
    DesktopColorScheme answer = DesktopColorScheme::NoAnswer;
};

ThemeState &state()
{
    static ThemeState instance;
    return instance;
}

DesktopColorScheme askPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return DesktopColorScheme::NoAnswer;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    request << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(request, QDBus::Block, replyTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return DesktopColorScheme::NoAnswer;
    return colorSchemeFromPortalValue(reply.arguments().constFirst());
}

} // namespace

DesktopColorScheme colorSchemeFromPortalValue(const QVariant &value)
{
    QVariant inner = value;
    // A reply of a variant holding a variant holding 1 takes two passes. Nesting deeper than four
    // leaves a QDBusVariant, which toUInt cannot convert.
    for (int depth = 0; depth < 4 && inner.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    // toUInt also parses text, so without the type test the string "1" would count as dark.
    if (!ok || inner.userType() == QMetaType::QString)
        return DesktopColorScheme::NoAnswer;
    return scheme == 1 ? DesktopColorScheme::Dark : DesktopColorScheme::Light;
}

DesktopColorScheme desktopColorScheme()
{
    ThemeState &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.reader) {
        // Copied, then called with the mutex released: a reader that calls back into these
        // functions would otherwise deadlock, and one replaced meanwhile stays alive until it
        // returns.
        const auto reader = s.reader;
        lock.unlock();
        return reader();
    }
    if (s.desktopSilent)
        return DesktopColorScheme::NoAnswer;
    const qint64 now = themeSteadyMilliseconds();
    // The age counts from before the portal was asked: a reply that took 300 ms is reused for
    // about 700 ms more.
    if (s.haveAnswer && now - s.answeredAt < answerKeptMilliseconds)
        return s.answer;
    s.answer = askPortal();
    // One timeout is enough to set this, and the return above then keeps it set.
    s.desktopSilent = s.answer == DesktopColorScheme::NoAnswer;
    s.haveAnswer = true;
    s.answeredAt = now;
    return s.answer;
}

void leaveDesktopUnasked()
{
    ThemeState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An installed reader still answers, because it is tested before this flag.
    s.desktopSilent = true;
}

void setDesktopColorSchemeReader(std::function<DesktopColorScheme()> reader)
{
    ThemeState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.reader = std::move(reader);
}

} // namespace Platform
