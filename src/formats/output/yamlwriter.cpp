#include "yamlwriter.h"

#include "core/dataset.h"
#include "core/textutil.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstring>

namespace {

// Characters a YAML reader does not take raw, or reads as a line break.
bool needsEscape(ushort u)
{
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 || u == 0xfffe || u == 0xffff;
}

QString doubleQuoted(QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    QString quoted;
    quoted.reserve(text.size() + 8);
    quoted += QLatin1Char('"');
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        switch (u) {
        case '\\':
            quoted += QLatin1String("\\\\");
            break;
        case '"':
            quoted += QLatin1String("\\\"");
            break;
        case '\n':
            quoted += QLatin1String("\\n");
            break;
        case '\r':
            quoted += QLatin1String("\\r");
            break;
        case '\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            if (u <= 0xff && needsEscape(u)) {
                quoted += QLatin1String("\\x");
                quoted += QLatin1Char(hex[u >> 4]);
                quoted += QLatin1Char(hex[u & 0xf]);
            } else if (needsEscape(u)) {
                quoted += QLatin1String("\\u");
                for (int shift = 12; shift >= 0; shift -= 4)
                    quoted += QLatin1Char(hex[(u >> shift) & 0xf]);
            } else {
                quoted += ch;
            }
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString singleQuoted(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar ch : text) {
        quoted += ch;
        if (ch == QLatin1Char('\''))
            quoted += ch;
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

// A first character that would make a plain scalar read as something else.
bool startsWithIndicator(QStringView text)
{
    const ushort first = text.at(0).unicode();
    if (first == '-' || first == '?' || first == ':')
        return text.size() == 1 || text.at(1) == QLatin1Char(' ');
    // The low byte alone is compared, as the written files have always had it.
    static const char indicators[] = ",[]{}#&*!|>\"%@`";
    const char low = char(first);
    return low != 0 && std::strchr(indicators, low) != nullptr;
}

// Plain scalars that a loader resolves to the merge key or the value key instead of a text.
bool isSpecialKeyword(QStringView text)
{
    return text == u"<<" || text == u"=";
}

// Plain scalars that a YAML 1.1 or 1.2 loader resolves to a null, a boolean, a number or a date
// rather than to their text: the implicit types of both versions, each as loose as its loosest
// reader (1.1's y and n, its float that takes "." and "1.2.3").
bool resolvesToOtherThanText(QStringView text)
{
    // Every such scalar starts with one of these, and the words are short.
    const ushort first = text.at(0).unicode();
    const bool numeric = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
    const bool word = first > 0 && first < 0x80 && std::strchr("~nNyYtTfFoO", int(first)) && text.size() <= 5;
    if (!numeric && !word)
        return false;
    if (numeric) {
        // The common case without the expression: a plain decimal number, which 1.2 reads as one.
        int digits = 0;
        bool point = false;
        qsizetype i = first == '-' || first == '+' ? 1 : 0;
        for (; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                ++digits;
            else if (ch == QLatin1Char('.') && !point)
                point = true;
            else
                break;
        }
        if (i == text.size() && digits > 0)
            return true;
    }
    // One a thread: the writer's threads would otherwise share one expression, whose matches
    // count its uses on one word of memory.
    static thread_local const QRegularExpression types(QRegularExpression::anchoredPattern(QStringLiteral(
        // null and booleans, 1.1 and 1.2
        "~|null|Null|NULL"
        "|y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
        // integers of 1.1: binary, octal, decimal, hexadecimal, sexagesimal
        "|[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(?:0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+"
        "|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+"
        // integers of 1.2
        "|[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+"
        // floats of 1.1, as written in its type table and as loaders read them
        "|[-+]?(?:[0-9][0-9_]*)?\\.[0-9._]*(?:[eE][-+][0-9]+)?"
        "|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\\.[0-9_]*"
        // floats of 1.2
        "|[-+]?(?:\\.[0-9]+|[0-9]+(?:\\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?"
        "|[-+]?\\.(?:inf|Inf|INF)|\\.(?:nan|NaN|NAN)"
        // dates and times of 1.1
        "|[0-9]{4}-[0-9]{2}-[0-9]{2}"
        "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:[Tt]|[ \\t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(?:\\.[0-9]*)?"
        "(?:[ \\t]*(?:Z|[-+][0-9]{1,2}(?::[0-9]{2})?))?")));
    return types.match(text.toString()).hasMatch();
}

// A plain scalar that YAML 1.1 and 1.2 readers alike take for a boolean or a number written as
// they write it back: true, false, a decimal integer, or a decimal with a point in its shortest
// form. Integers stop at 2^53, beyond which readers that hold numbers as doubles change digits.
bool readsAsItsOwnNumberOrBoolean(QStringView text)
{
    if (text == u"true" || text == u"false")
        return true;
    const qsizetype sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = -1;
    for (qsizetype i = sign; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('.') && point < 0)
            point = i;
        else if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    }
    const qsizetype integerDigits = (point < 0 ? text.size() : point) - sign;
    if (integerDigits == 0 || point == text.size() - 1
        || (integerDigits > 1 && text.at(sign) == QLatin1Char('0')))
        return false;
    if (point < 0) {
        static const QString mostExact = QString::number(qint64(1) << 53);
        const QStringView digits = text.mid(sign);
        return (sign == 0 || digits != u"0")
            && (digits.size() < mostExact.size()
                || (digits.size() == mostExact.size() && digits <= mostExact));
    }
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    // Written back with an exponent out of this range, and a negative zero as "-0.0".
    if (!ok || (value == 0 && sign) || (value != 0 && (qAbs(value) < 1e-4 || qAbs(value) >= 1e16)))
        return false;
    QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!shortest.contains(QLatin1Char('.')))
        shortest += QLatin1String(".0");
    return shortest == text;
}

enum class YamlScalarStyle { Plain, SingleQuoted, DoubleQuoted };

// numbersPlain: a value that reads as its own number or boolean is written plain; a key stays
// the column's name.
YamlScalarStyle scalarStyle(QStringView text, bool numbersPlain)
{
    if (text.isEmpty())
        return YamlScalarStyle::Plain;
    // One pass: an apostrophe, ": " or " #" asks for single quotes, unless a control character
    // asks for double quotes.
    bool single = false;
    ushort previous = 0;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u > 0x20 && u < 0x7f) {
            if ((u == '\'') || (u == '#' && previous == ' '))
                single = true;
        } else if (u == ' ') {
            single = single || previous == ':';
        } else if (needsEscape(u)) {
            return YamlScalarStyle::DoubleQuoted;
        }
        previous = u;
    }
    // A plain scalar loses the spaces at its ends.
    if (single || startsWithIndicator(text) || isSpecialKeyword(text) || previous == ':' || previous == ' '
        || text.at(0) == QLatin1Char(' ')
        || (resolvesToOtherThanText(text) && !(numbersPlain && readsAsItsOwnNumberOrBoolean(text))))
        return YamlScalarStyle::SingleQuoted;
    return YamlScalarStyle::Plain;
}

QString scalar(const QString &text, bool numbersPlain)
{
    switch (scalarStyle(text, numbersPlain)) {
    case YamlScalarStyle::DoubleQuoted:
        return doubleQuoted(text);
    case YamlScalarStyle::SingleQuoted:
        return singleQuoted(text);
    case YamlScalarStyle::Plain:
        break;
    }
    return text;
}

// yamlQuote's scalar, written without a text of its own when plain.
void writeYamlValue(TextSink &out, QStringView text)
{
    switch (scalarStyle(text, true)) {
    case YamlScalarStyle::DoubleQuoted:
        out << doubleQuoted(text);
        break;
    case YamlScalarStyle::SingleQuoted:
        out << singleQuoted(text);
        break;
    case YamlScalarStyle::Plain:
        out << text;
        break;
    }
}

} // namespace

QString yamlQuote(const QString &text)
{
    return scalar(text, true);
}

QString yamlKey(const QString &name)
{
    if (name.contains(QLatin1Char(':')))
        return doubleQuoted(name);
    if (name.isEmpty())
        return singleQuoted(name);
    return scalar(name, false);
}

WriteResult writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &comment, LineEnding lineEnding, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    TextSink &out = frame.out();
    const QString &lineEnd = frame.lineEnd();
    // Each line on its own: a line break would carry the rest of the comment into the data.
    for (const QString &line : splitLines(comment, false))
        out << QLatin1Char('#') << line << lineEnd;

    // What stands before each value: the indent, the key and ": ".
    QStringList keys = writerKeyNames(dataset);
    for (QString &key : keys)
        key = QString(qMax(indentWidth, 0), QLatin1Char(' ')) + yamlKey(key) + QLatin1String(": ");
    const QString rowStart = QLatin1Char('-') + lineEnd;
    out << QLatin1String("---") << lineEnd;
    const bool written
        = frame.writeRows(dataset, dataset.rowCount(), nullptr,
                          [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &) {
                              sink << rowStart;
                              const Dataset::RowView values = table.rowTexts(row);
                              for (int c = 0; c < keys.size(); ++c) {
                                  sink << keys.at(c);
                                  writeYamlValue(sink, values.at(c));
                                  sink << lineEnd;
                              }
                          });
    if (!written)
        return frame.result();
    return frame.finish();
}
