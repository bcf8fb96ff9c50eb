#include "dates.h"

#include <QLocale>
#include <QVector>

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The toolkit's parser costs microseconds per call, too much per cell. Numeric
// formats (d, dd, M, MM, yy, yyyy between punctuation) are read here; whatever
// this reading is not sure about goes to the toolkit, which has the last word.
bool readNumericDate(QStringView text, QStringView format, QDate *date)
{
    int fields[3] = {-1, -1, -1}; // day, month, year
    bool twoDigitYear = false;
    int at = 0;
    const int formatSize = int(format.size());
    for (int f = 0; f < formatSize;) {
        const QChar c = format.at(f);
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            int run = 1;
            while (f + run < formatSize && format.at(f + run) == c)
                ++run;
            f += run;
            const int field = c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : 2;
            int minDigits = run;
            int maxDigits = run;
            if (field == 2) {
                if (run != 2 && run != 4)
                    return false;
                twoDigitYear = run == 2;
            } else if (run == 1) {
                // A one- or two-digit field must end at a separator.
                if (f < formatSize && format.at(f).isLetterOrNumber())
                    return false;
                maxDigits = 2;
            } else if (run != 2) {
                return false;
            }
            if (fields[field] != -1)
                return false;
            int value = 0;
            int digits = 0;
            while (digits < maxDigits && at < text.size() && isAsciiDigit(text.at(at))) {
                value = value * 10 + text.at(at).unicode() - '0';
                ++at;
                ++digits;
            }
            if (digits < minDigits)
                return false;
            fields[field] = value;
            continue;
        }
        if (c.isLetterOrNumber() || c.isSpace() || c == QLatin1Char('\'') || c.unicode() > 0x7E)
            return false;
        if (at >= text.size() || text.at(at) != c)
            return false;
        ++at;
        ++f;
    }
    if (at != text.size())
        return false;
    const int year = fields[2] == -1 ? 1900 : twoDigitYear ? 1900 + fields[2] : fields[2];
    const QDate read(year, fields[1] == -1 ? 1 : fields[1], fields[0] == -1 ? 1 : fields[0]);
    if (!read.isValid())
        return false;
    *date = read;
    return true;
}

bool hasLetter(QStringView text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Whether the text lacks a separator of the format, which the toolkit requires.
bool lacksSeparator(QStringView text, QStringView format)
{
    for (const QChar c : format) {
        if (c.isPunct() && !text.contains(c))
            return true;
    }
    return false;
}

// A format whose fields are all numbers: no day or month names, no quoted text.
bool isNumericFormat(QStringView format)
{
    const int size = int(format.size());
    for (int i = 0; i < size;) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            return false;
        int run = 1;
        while (i + run < size && format.at(i + run) == c)
            ++run;
        i += run;
        if (!c.isLetter())
            continue;
        const bool numericField = ((c == QLatin1Char('d') || c == QLatin1Char('M')) && run <= 2)
            || (c == QLatin1Char('y') && (run == 2 || run == 4));
        if (!numericField)
            return false;
    }
    return true;
}

QDate readDate(QStringView trimmed, const QString &format)
{
    QDate date;
    if (readNumericDate(trimmed, format, &date))
        return date;
    // Numeric fields never take a letter and separators must be there, so
    // words and plain numbers need no full parse.
    if (trimmed.isEmpty()
        || (isNumericFormat(format) && (hasLetter(trimmed) || lacksSeparator(trimmed, format))))
        return QDate();
    date = QDate::fromString(trimmed.toString(), format);
    return date.isValid() ? date : QDate();
}

// Whether the format reads a time zone: a "t" outside quotes.
bool readsZone(QStringView format)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            return true;
    }
    return false;
}

// Whether the format ends inside quotes; "''" counts twice and keeps the count even.
bool endsQuoted(QStringView format)
{
    return format.count(QLatin1Char('\'')) % 2 == 1;
}

} // namespace

QDateTime parseDateTime(const QString &text, const QString &format, const QLocale &locale)
{
    if (readsZone(format))
        return locale.toDateTime(text, format);
    // The toolkit reads a text without a zone as local time, in which some dates and times do
    // not exist; a zone read with it makes the fields UTC.
    const QString zoneFormat = format + (endsQuoted(format) ? QStringLiteral("' t") : QStringLiteral(" t"));
    return locale.toDateTime(text + QStringLiteral(" UTC"), zoneFormat);
}

QDateTime parseIsoDateTime(const QString &text)
{
    const QDateTime asWritten = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (asWritten.isValid() && asWritten.timeSpec() != Qt::LocalTime)
        return asWritten;
    const int dateLength = 10;
    if (text.size() <= dateLength) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
    }
    // A designator appended after a written zone would replace it.
    const QStringView time = QStringView(text).mid(dateLength);
    if (time.contains(QLatin1Char('Z')) || time.contains(QLatin1Char('+')) || time.contains(QLatin1Char('-')))
        return QDateTime();
    return QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
}

QString isoDateTimeText(const QDateTime &dateTime)
{
    QString text = dateTime.toUTC().toString(Qt::ISODateWithMs);
    if (text.endsWith(QLatin1Char('Z')))
        text.chop(1);
    return text;
}

QDate parseDate(const QString &text, const QString &format)
{
    return readDate(QStringView(text).trimmed(), format);
}

QDate parseDateWithFormats(const QString &text, const QStringList &formats, QString *usedFormat)
{
    const QStringView trimmed = QStringView(text).trimmed();
    for (const QString &format : formats) {
        const QDate date = readDate(trimmed, format);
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
    const QStringView view = QStringView(text).trimmed();
    // Fields of one or two digits between colons are read here; anything else
    // but a text with a letter or without a colon goes to the toolkit.
    int fields[3] = {0, 0, 0};
    int count = 0;
    int digits = 0;
    bool plain = !view.isEmpty();
    for (int i = 0; plain && i < view.size(); ++i) {
        const QChar c = view.at(i);
        if (isAsciiDigit(c) && digits < 2) {
            fields[count] = fields[count] * 10 + c.unicode() - '0';
            ++digits;
        } else if (c == QLatin1Char(':') && digits > 0 && count < 2) {
            ++count;
            digits = 0;
        } else {
            plain = false;
        }
    }
    if (plain && digits > 0 && count > 0 && fields[0] < 24 && fields[1] < 60 && fields[2] < 60)
        return QTime(fields[0], fields[1], fields[2]);
    if (view.isEmpty() || hasLetter(view) || !view.contains(QLatin1Char(':')))
        return QTime();
    const QString trimmed = view.toString();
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

void warnOfDoubtfulDateFormat(const QString &format, const QString &where, QStringList &warnings)
{
    // The format's fields in order, each a run of one letter; quoted texts are left out.
    struct Field
    {
        QChar letter;
        int length;
    };
    static const QString fieldLetters = QStringLiteral("dMyhHmszaApt");
    QVector<Field> fields;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const int close = format.indexOf(QLatin1Char('\''), i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        int end = i + 1;
        while (end < format.size() && format.at(end) == c)
            ++end;
        if (fieldLetters.contains(c))
            fields.append({c, end - i});
        i = end;
    }
    const auto letterAt
        = [&fields](int k) { return k >= 0 && k < fields.size() ? fields.at(k).letter : QChar(); };
    const auto has = [&fields](const QString &letters) {
        return std::any_of(fields.cbegin(), fields.cend(),
                           [&letters](const Field &field) { return letters.contains(field.letter); });
    };
    const bool hasHours = has(QStringLiteral("hH"));
    const bool hasMonth = has(QStringLiteral("M"));
    for (int k = 0; k < fields.size(); ++k) {
        if (fields.at(k).letter != QLatin1Char('m'))
            continue;
        const QChar before = letterAt(k - 1);
        const QChar after = letterAt(k + 1);
        const auto beside
            = [&](char letter) { return before == QLatin1Char(letter) || after == QLatin1Char(letter); };
        if ((!hasHours && !beside('s')) || (!hasMonth && (beside('d') || beside('y')))) {
            const QString minutes(qMin(fields.at(k).length, 2), QLatin1Char('m'));
            warnings.append(QStringLiteral("The format '%1' in %2: '%3' is minutes; the month is '%4'")
                                .arg(format, where, minutes, minutes.toUpper()));
            return;
        }
    }
}
