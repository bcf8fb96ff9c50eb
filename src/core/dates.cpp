#include "dates.h"

#include <QLocale>

QDate parseDate(const QString &text, const QString &format)
{
    const QDate date = QDate::fromString(text.trimmed(), format);
    return date.isValid() ? date : QDate();
}

QDate parseDateWithFormats(const QString &text, const QStringList &formats, QString *usedFormat)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : formats) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid()) {
            if (usedFormat)
                *usedFormat = format;
            return date;
        }
    }
    return QDate();
}

QTime parseTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QTime time = QTime::fromString(trimmed, QStringLiteral("h:m:s"));
    if (time.isValid())
        return time;
    return QTime::fromString(trimmed, QStringLiteral("h:m"));
}

QString formatDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

QString formatDateWithFormat(const QDate &date, const QString &format)
{
    return QLocale().toString(date, format);
}

QString formatDateTime(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime, QLocale::LongFormat);
}

QString durationText(qint64 milliseconds)
{
    const QLocale locale;
    if (milliseconds == 0)
        return QStringLiteral("<%1 second(s)").arg(locale.toString(0.001, 'g', 6));
    return QStringLiteral("%1 second(s)").arg(locale.toString(double(milliseconds) / 1000, 'g', 6));
}
