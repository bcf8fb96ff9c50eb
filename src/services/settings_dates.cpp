#include "services/settings.h"

// For each separator, the four-digit-year group and then the two-digit-year group, each as the
// preferred day and month order, the other order, and year first.

QString Settings::monthFirstDateFormats()
{
    static const QString formats
        = QStringList {QStringLiteral("M/d/yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy/M/d"),
                       QStringLiteral("M/d/yy"),   QStringLiteral("d/M/yy"),   QStringLiteral("yy/M/d"),
                       QStringLiteral("M-d-yyyy"), QStringLiteral("d-M-yyyy"), QStringLiteral("yyyy-M-d"),
                       QStringLiteral("M-d-yy"),   QStringLiteral("d-M-yy"),   QStringLiteral("yy-M-d")}
              .join(QLatin1Char('\n'));
    return formats;
}

QString Settings::dayFirstDateFormats()
{
    static const QString formats
        = QStringList {QStringLiteral("d/M/yyyy"), QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy/M/d"),
                       QStringLiteral("d/M/yy"),   QStringLiteral("M/d/yy"),   QStringLiteral("yy/M/d"),
                       QStringLiteral("d-M-yyyy"), QStringLiteral("M-d-yyyy"), QStringLiteral("yyyy-M-d"),
                       QStringLiteral("d-M-yy"),   QStringLiteral("M-d-yy"),   QStringLiteral("yy-M-d")}
              .join(QLatin1Char('\n'));
    return formats;
}

QString Settings::dateFormats()
{
    // The default follows the locale in effect at the first read of the run, as the read is cached.
    const QLocale programLocale = locale();
    QString builtIn
        = programLocale.country() == QLocale::UnitedStates ? monthFirstDateFormats() : dayFirstDateFormats();
    const QString shortFormat = programLocale.dateFormat(QLocale::ShortFormat);
    if (!builtIn.split(QLatin1Char('\n')).contains(shortFormat))
        builtIn = shortFormat + QLatin1Char('\n') + builtIn;
    return cachedValue(QStringLiteral("date_formats"), builtIn).toString();
}

void Settings::setDateFormats(const QString &text)
{
    setCachedValue(QStringLiteral("date_formats"), text);
}

QStringList Settings::dateFormatList()
{
    return dateFormats().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Settings::defaultDateFormat()
{
    const QStringList formats = dateFormatList();
    return formats.isEmpty() ? QString() : formats.first();
}
