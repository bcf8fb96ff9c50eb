/*
 * Orders list items by what their texts mean: 9 comes before 10 as numbers, where plain text would
 * put 10 first. The item's operator passes the date formats from the settings to smartTextLess().
 */
#include "ui/parameters/smartsortlistwidgetitem.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "services/settings.h"

SmartSortListWidgetitem::SmartSortListWidgetitem(const QString &text, QListWidget *list)
    : QListWidgetItem(text, list)
{ }

bool SmartSortListWidgetitem::operator<(const QListWidgetItem &other) const
{
    return smartTextLess(text(), other.text(), appSettings()->dateFormatList());
}

bool smartTextLess(const QString &a, const QString &b, const QStringList &dateFormats)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    const double aNumber = parseDouble(a, false, true, &aIsNumber);
    const double bNumber = parseDouble(b, false, true, &bIsNumber);
    if (aIsNumber && bIsNumber)
        return aNumber < bNumber;
    // The second text is parsed as a date just when the first one is a date.
    const QDate aDate = parseDateWithFormats(a, dateFormats);
    if (aDate.isValid()) {
        const QDate bDate = parseDateWithFormats(b, dateFormats);
        if (bDate.isValid())
            return aDate < bDate;
    }
    return a < b;
}
