#include "naturalsort.h"

#include "dates.h"
#include "numbers.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

// Each text is read once as a number and as a date, not at every comparison.
struct Key
{
    QString text;
    double number = 0;
    bool isNumber = false;
    QDate date;
};

} // namespace

void sortNaturally(QStringList &list, const QString &dateFormat)
{
    if (list.size() < 2)
        return;
    const QLocale locale;
    std::vector<Key> keys(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        Key &key = keys[size_t(i)];
        key.text = list.at(i);
        key.number = readTrimmedNumber(locale, QStringView(key.text).trimmed(), &key.isNumber);
        if (!dateFormat.isEmpty())
            key.date = parseDate(key.text, dateFormat);
    }
    // Mixed lists form cycles (2 < 10 as numbers, 10 < 1x < 2 as texts); a
    // stable merge sort stays inside the list and finishes whatever it is told.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.isNumber && b.isNumber && a.number != b.number)
            return a.number < b.number;
        if (a.date.isValid() && b.date.isValid() && a.date != b.date)
            return a.date < b.date;
        return a.text < b.text;
    });
    for (int i = 0; i < list.size(); ++i)
        list[i] = keys[size_t(i)].text;
}
