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
    return delimiter == QLatin1Char(' ') ? QLatin1Char('_') : QLatin1Char(' ');
}

namespace {

const QChar Quote = QLatin1Char('"');
const QChar LineFeed = QLatin1Char('\n');
const QChar CarriageReturn = QLatin1Char('\r');

void appendQuoted(QString &record, QStringView value, QChar delimiter, bool always)
{
    bool enclose = always;
    int quotes = 0;
    // Characters above every character looked for are passed over with one comparison.
    const ushort above = qMax(delimiter.unicode(), Quote.unicode());
    for (const QChar ch : value) {
        if (ch.unicode() > above)
            continue;
        if (ch == Quote)
            ++quotes;
        else if (ch == delimiter || ch == LineFeed || ch == CarriageReturn)
            enclose = true;
    }
    if (quotes > 0)
        enclose = true;
    if (!enclose) {
        record += value;
        return;
    }
    record.reserve(record.size() + value.size() + quotes + 2);
    record += Quote;
    if (quotes == 0) {
        record += value;
    } else {
        for (const QChar ch : value) {
            record += ch;
            if (ch == Quote)
                record += Quote;
        }
    }
    record += Quote;
}

void appendReplaced(QString &record, QStringView value, QChar delimiter, int *counter)
{
    const QChar replacement = delimiterReplacementChar(delimiter);
    const int start = record.size();
    record += value;
    bool changed = false;
    QChar *data = record.data() + start;
    for (int i = 0; i < value.size(); ++i) {
        const QChar ch = data[i];
        if (ch == CarriageReturn || ch == LineFeed || ch == delimiter) {
            data[i] = replacement;
            changed = true;
        }
    }
    if (changed && counter)
        ++*counter;
}

} // namespace

QString quoteDelimitedValue(const QStringList &values, QChar delimiter, OutputQuoting quoting, int *counter)
{
    QString record;
    appendDelimitedRecord(record, values, delimiter, quoting, counter);
    return record;
}

namespace {

template<typename Values>
void appendRecord(QString &record, const Values &values, QChar delimiter, OutputQuoting quoting, int *counter)
{
    const int count = int(values.size());
    qsizetype length = record.size() + count;
    for (int i = 0; i < count; ++i)
        length += values.at(i).size();
    record.reserve(int(length));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            record += delimiter;
        if (quoting == OutputQuoting::Never)
            appendReplaced(record, values.at(i), delimiter, counter);
        else
            appendQuoted(record, values.at(i), delimiter, quoting == OutputQuoting::Always);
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
