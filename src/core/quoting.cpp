/*
 * Builds one delimited record, without a line ending, from a string list or a dataset row. Both
 * kinds go through one template, which passes each value to writeDelimitedValue and lets
 * RecordText append the result. Text already in the record is kept, so a caller that reuses one
 * record has to empty it between rows.
 */
#include "quoting.h"

QString delimiterProblem(Delimiter delimiter, QChar custom)
{
    if (delimiter != Delimiter::Custom || !custom.isSurrogate())
        return QString();
    return QStringLiteral("The custom delimiter can't be a character beyond U+FFFF, such as an emoji. "
                          "Set 'Delimiter' option to another character.");
}

QChar delimiterReplacementChar(QChar delimiter)
{
    // A space put in place of a space delimiter would still split the value, hence the underscore.
    return delimiter == QLatin1Char(' ') ? QLatin1Char('_') : QLatin1Char(' ');
}

QString quoteDelimitedValue(const QStringList &values, QChar delimiter, OutputQuoting quoting, int *counter)
{
    QString record;
    appendDelimitedRecord(record, values, delimiter, quoting, counter);
    return record;
}

namespace {

// A text that a record is appended to, as writeDelimitedValue writes to an output.
struct RecordText
{
    QString &text;

    RecordText &operator<<(QStringView value)
    {
        text.append(value.data(), int(value.size()));
        return *this;
    }
    RecordText &operator<<(QLatin1Char ch)
    {
        text += ch;
        return *this;
    }
};

int storedWidth(const QStringList &values)
{
    return int(values.size());
}

int storedWidth(const Dataset::RowView &values)
{
    return values.storedWidth();
}

template<typename Values>
void appendRecord(QString &record, const Values &values, QChar delimiter, OutputQuoting quoting, int *counter)
{
    const int count = int(values.size());
    // The empty cells after the stored ones are delimiters alone, unless every value is quoted.
    const int written = quoting == OutputQuoting::Always ? count : storedWidth(values);
    // Quotes added around or inside values are not counted, so the text may still grow past this.
    qsizetype length = record.size() + count;
    for (int i = 0; i < written; ++i)
        length += values.at(i).size();
    record.reserve(int(length));
    RecordText out {record};
    for (int i = 0; i < written; ++i) {
        if (i > 0)
            record += delimiter;
        // The write stands before the counter test, so a null counter skips only the counting.
        if (writeDelimitedValue(out, values.at(i), delimiter, quoting) && counter)
            ++*counter;
    }
    // A record of count values has count - 1 delimiters, and the loop wrote written - 1 of them.
    // With count 5 and written 2, one is there and 3 are added; with written 0, none is there and
    // the max makes it 4, not 5.
    if (written < count) {
        const int at = int(record.size());
        record.resize(at + count - std::max(written, 1));
        std::fill(record.begin() + at, record.end(), delimiter);
    }
}

} // namespace

void appendDelimitedRecord(QString &record, const QStringList &values, QChar delimiter, OutputQuoting quoting,
                           int *counter)
{
    appendRecord(record, values, delimiter, quoting, counter);
}

void appendDelimitedRecord(QString &record, const Dataset::RowView &values, QChar delimiter,
                           OutputQuoting quoting, int *counter)
{
    appendRecord(record, values, delimiter, quoting, counter);
}
