#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

// Dates and times in cells, read with the toolkit's format texts
// ("dd/MM/yyyy", "h:m:s", ...) and written in the default locale. A cell's date and
// time carry no zone: they are read and written as UTC, never in the machine's local
// time, so no valid date depends on where the program runs.

// The trimmed text read with the format; the null date when it is no valid date.
QDate parseDate(const QString &text, const QString &format);
// The first valid reading in list order; usedFormat receives the format that
// read it and is left alone when none does.
QDate parseDateWithFormats(const QString &text, const QStringList &formats, QString *usedFormat = nullptr);
// The text read with a date-time format and the locale's names; a time in UTC unless the
// format reads a zone. Invalid when the text does not read.
QDateTime parseDateTime(const QString &text, const QString &format, const QLocale &locale);
// ISO 8601 date, date-time or date-time with zone; without a zone it is a time in UTC.
QDateTime parseIsoDateTime(const QString &text);
// ISO 8601 with milliseconds and no zone designator; empty outside the years 0 to 9999.
QString isoDateTimeText(const QDateTime &dateTime);
// "h:m:s", else "h:m"; an invalid time when neither reads.
QTime parseTime(const QString &text);
QString formatDate(const QDate &date);
QString formatDateWithFormat(const QDate &date, const QString &format);
QString formatDateTime(const QDateTime &dateTime);
// "%1 second(s)", or "<0.001 second(s)" for 0 milliseconds.
QString durationText(qint64 milliseconds);
// A date or time format that likely reads something else than meant is kept, and warned about:
// minutes ('m', 'mm') in a format without hours (unless beside seconds), or beside the day or
// the year of a format without a month, where the month stands. Gives the line that names the
// format and where it was typed (where: "'Format from'"), appended to warnings.
void warnOfDoubtfulDateFormat(const QString &format, const QString &where, QStringList &warnings);
