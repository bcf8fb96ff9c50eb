#pragma once

#include "dataset.h"
#include "enums.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

// Why the delimiter can't be used, empty when it can: a custom delimiter is one UTF-16 unit, so a
// character beyond the basic plane arrives as half of itself.
QString delimiterProblem(Delimiter delimiter, QChar custom);

// The character that stands in for a delimiter, carriage return or line feed
// inside a value that may not be quoted: '_' for a space delimiter, else a space.
QChar delimiterReplacementChar(QChar delimiter);

// One value of a delimited record written to out, as appendDelimitedRecord writes it; true when
// Never quoting replaced some of its characters. Out takes QStringView and QLatin1Char by <<: the
// writers' sink takes a long value this way without a copy of it.
template<typename Out>
bool writeDelimitedValue(Out &out, QStringView value, QChar delimiter, OutputQuoting quoting)
{
    const ushort d = delimiter.unicode();
    const QChar *const end = value.end();
    if (quoting == OutputQuoting::Never) {
        const QLatin1Char replacement(delimiterReplacementChar(delimiter).toLatin1());
        const QChar *run = value.begin();
        for (const QChar *ch = run; ch != end; ++ch) {
            const ushort u = ch->unicode();
            if (u == '\r' || u == '\n' || u == d) {
                out << QStringView(run, ch) << replacement;
                run = ch + 1;
            }
        }
        out << QStringView(run, end);
        return run != value.begin();
    }
    // Characters above every character looked for are passed over with one comparison.
    const ushort above = std::max<ushort>(d, '"');
    const bool enclose
        = quoting == OutputQuoting::Always || std::any_of(value.begin(), end, [d, above](QChar ch) {
              const ushort u = ch.unicode();
              return u <= above && (u == '"' || u == d || u == '\n' || u == '\r');
          });
    if (!enclose) {
        out << value;
        return false;
    }
    out << QLatin1Char('"');
    const QChar *run = value.begin();
    for (const QChar *ch = run; ch != end; ++ch) {
        if (ch->unicode() == '"') {
            out << QStringView(run, ch + 1) << QLatin1Char('"');
            run = ch + 1;
        }
    }
    out << QStringView(run, end) << QLatin1Char('"');
    return false;
}

// Joins the values into one delimited record without line ending. AsNeeded and
// Always double the quotes in a value and enclose it (Always: every value;
// AsNeeded: one holding a quote, the delimiter, LF or CR). Never quotes nothing
// and replaces CR, LF and the delimiter inside a value; counter, when given,
// grows by one per value so changed.
QString quoteDelimitedValue(const QStringList &values, QChar delimiter, OutputQuoting quoting,
                            int *counter = nullptr);
// The same record appended to record, for a writer that reuses one text for every row.
void appendDelimitedRecord(QString &record, const QStringList &values, QChar delimiter, OutputQuoting quoting,
                           int *counter = nullptr);
void appendDelimitedRecord(QString &record, const Dataset::RowView &values, QChar delimiter,
                           OutputQuoting quoting, int *counter = nullptr);
