/*
 * Interprets number formats and converts between calendar dates and the day serials that cells
 * store. A serial counts days in its whole part and the time of day in its fraction, under either
 * the 1900 or the 1904 date system. Packing and unpacking share one epoch and apply the same
 * correction for the fictitious 29 February 1900 in opposite directions, so a change to one needs
 * its counterpart in the other.
 */
#include "numberformats.h"

#include <QDate>

#include <cmath>

namespace Spreadsheet {

namespace {

const qint64 millisecondsPerDay = 86400000;

// Day 0 of the serials that follow the calendar: 1900-01-00 is one day off before March 1900
// because the 1900 system counts a 29 February that never was.
QDate epoch(bool date1904)
{
    // 1 March 1900 lies 61 days after 30 December 1899 and has serial 61, so later dates need no
    // correction. In the 1904 system 1 January 1904 is itself day 0.
    return date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
}

} // namespace

// A number without a listed code gives a null string, which includes the gaps such as 5 to 8 and
// 23 to 36.
QString builtInFormatCode(int numFormat)
{
    switch (numFormat) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        // Split so that the source never contains two question marks followed by a slash, a
        // trigraph that some compilers turn into a backslash. The joined text is the two-digit
        // fraction code.
        return QStringLiteral("# ?"
                              "?/?"
                              "?");
    case 14:
        return QStringLiteral("mm-dd-yy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yy h:mm");
    case 37:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mmss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

bool isBuiltInDateFormat(int numFormat)
{
    return (numFormat >= 14 && numFormat <= 22) || (numFormat >= 45 && numFormat <= 47);
}

// Looks for a day, month, year, hour or second letter that is not literal text. Quoted and
// bracketed parts are passed over, so the d in [Red]0.00 does not make a date, while [h]:mm counts
// through its mm.
bool isDateFormatCode(const QString &code)
{
    bool quoted = false;
    bool bracketed = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracketed) {
            bracketed = c != QLatin1Char(']');
            continue;
        }
        switch (c.unicode()) {
        case '"':
            quoted = true;
            break;
        case '[':
            bracketed = true;
            break;
        case '\\':
        case '_':
        case '*':
            // The character after a backslash, underscore or asterisk is a literal, a width or a
            // fill, so it is skipped: 0\d is no date.
            ++i;
            break;
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool packDateSerial(bool date1904, int year, int month, int day, int hour, int minute, int second,
                    int millisecond, double *serial)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0
        || millisecond > 999)
        return false;
    // The fraction of a day, worked out in whole milliseconds: 12:00 is 43200000 / 86400000 = 0.5.
    const double time
        = double(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / millisecondsPerDay;
    // An all-zero date means a time alone, giving a serial below 1 in both date systems.
    if (year == 0 && month == 0 && day == 0) {
        *serial = time;
        return true;
    }
    qint64 days;
    // QDate rejects this day, yet the 1900 system numbers it, so it gets its serial directly.
    if (!date1904 && year == 1900 && month == 2 && day == 29) {
        days = 60;
    } else {
        const QDate date(year, month, day);
        if (!date.isValid() || date.year() > 9999)
            return false;
        days = epoch(date1904).daysTo(date);
        // 1 January 1900 is 2 days after the epoch and becomes 1; 28 February goes from 60 to 59,
        // leaving 60 free for the fictitious day.
        if (!date1904 && days < 61)
            --days; // before the day that never was
        if (days < (date1904 ? 0 : 1))
            return false;
    }
    *serial = double(days) + time;
    return true;
}

bool unpackDateSerial(bool date1904, double serial, int *year, int *month, int *day, int *hour, int *minute,
                      int *second, int *millisecond)
{
    // Serial 2958465 is 31 December 9999 in the 1900 system. Checking the range first also keeps
    // the product below within qint64.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return false;
    // Rounding the whole serial before splitting it lets a time just short of midnight carry into
    // the next day instead of showing 24 hours.
    qint64 total = qint64(std::llround(serial * millisecondsPerDay));
    qint64 days = total / millisecondsPerDay;
    qint64 rest = total % millisecondsPerDay;
    *millisecond = int(rest % 1000);
    rest /= 1000;
    *second = int(rest % 60);
    rest /= 60;
    *minute = int(rest % 60);
    *hour = int(rest / 60);
    // Day 0 is a time alone in the 1900 system, but a real date, 1 January 1904, in the other.
    if (!date1904 && days == 0) {
        *year = *month = *day = 0;
        return true;
    }
    if (!date1904 && days == 60) {
        *year = 1900;
        *month = 2;
        *day = 29;
        return true;
    }
    // Undoes the shift made in packing: serial 1 becomes 2 days after the epoch, 1 January 1900.
    if (!date1904 && days < 60)
        ++days;
    const QDate date = epoch(date1904).addDays(days);
    // Still needed after the range check, since 1904 serials reach year 10000 sooner and rounding
    // can carry past the last day. The time outputs are already written by then, so callers must
    // go by the result.
    if (!date.isValid() || date.year() > 9999)
        return false;
    *year = date.year();
    *month = date.month();
    *day = date.day();
    return true;
}

} // namespace Spreadsheet
