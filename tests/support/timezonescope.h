#pragma once

#include <QByteArray>

// The machine's time zone (the TZ variable) set for the scope's lifetime, then restored.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone);
    ~TimeZoneScope();

    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    QByteArray m_before;
};
