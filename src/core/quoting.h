#pragma once

#include "dataset.h"
#include "enums.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Why the delimiter can't be used, empty when it can: a custom delimiter is one UTF-16 unit, so a
// character beyond the basic plane arrives as half of itself.
QString delimiterProblem(Delimiter delimiter, QChar custom);

// The character that stands in for a delimiter, carriage return or line feed
// inside a value that may not be quoted: '_' for a space delimiter, else a space.
QChar delimiterReplacementChar(QChar delimiter);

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
