#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

// Dates and times in cells, read with the toolkit's format texts
// ("dd/MM/yyyy", "h:m:s", ...) and written in the default locale.

// The trimmed text read with the format; the null date when it is no valid date.
QDate parseDate(const QString &text, const QString &format);
// The first valid reading in list order; usedFormat receives the format that
// read it and is left alone when none does.
QDate parseDateWithFormats(const QString &text, const QStringList &formats, QString *usedFormat = nullptr);
// "h:m:s", else "h:m"; an invalid time when neither reads.
QTime parseTime(const QString &text);
QString formatDate(const QDate &date);
QString formatDateWithFormat(const QDate &date, const QString &format);
QString formatDateTime(const QDateTime &dateTime);
// "%1 second(s)", or "<0.001 second(s)" for 0 milliseconds.
QString durationText(qint64 milliseconds);
