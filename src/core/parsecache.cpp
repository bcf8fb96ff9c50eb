/*
 * Looks each text up in a hash before parsing it and stores the outcome for the next row that
 * repeats it. Stored values stay until clear, even if the default locale changes in between.
 */
#include "parsecache.h"

#include "core/dates.h"
#include "core/numbers.h"

QDate ParseCache::date(const QString &text, const QString &format)
{
    const QPair<QString, QString> key(text, format);
    const auto found = m_dates.constFind(key);
    if (found != m_dates.constEnd())
        return found.value();
    const QDate date = parseDate(text, format);
    m_dates.insert(key, date);
    return date;
}

bool ParseCache::number(const QString &text, double &number)
{
    const auto found = m_numbers.constFind(text);
    if (found != m_numbers.constEnd()) {
        number = found.value();
        return true;
    }
    bool ok = false;
    // A failed parse leaves 0 in number.
    number = parseDouble(text, false, true, &ok);
    if (ok)
        m_numbers.insert(text, number);
    return ok;
}

void ParseCache::clear()
{
    m_dates.clear();
    m_numbers.clear();
}
