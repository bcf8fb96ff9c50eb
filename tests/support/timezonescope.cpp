/*
 * Sets TZ for a scope, calling tzset after each change so the C library notices it.
 */
#include "timezonescope.h"

#include <QtGlobal>

#include <ctime>

TimeZoneScope::TimeZoneScope(const QByteArray &zone)
    : m_before(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (m_before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_before);
    tzset();
}
