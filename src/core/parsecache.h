#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>

// Dates and numbers read from texts, kept so that a loop over many rows reads each distinct text
// once. Each run owns one (RunContext), so a run that empties it empties only its own.
class ParseCache
{
public:
    // What text reads as with format, a valid date or not.
    QDate date(const QString &text, const QString &format);
    // Whether text reads as a number, and the number. Only numbers are kept, so a column of words
    // is read again each time.
    bool number(const QString &text, double &number);
    void clear();

    // For inspection: (text, format) to the date read; text to number.
    const QHash<QPair<QString, QString>, QDate> &dates() const { return m_dates; }
    const QHash<QString, double> &numbers() const { return m_numbers; }

private:
    QHash<QPair<QString, QString>, QDate> m_dates;
    QHash<QString, double> m_numbers;
};
