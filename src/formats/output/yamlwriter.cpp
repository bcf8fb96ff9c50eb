#include "yamlwriter.h"

#include "core/dataset.h"
#include "core/textutil.h"


namespace {

// Characters a YAML reader does not take raw, or reads as a line break.
bool needsEscape(ushort u)
{
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029 || u == 0xfffe || u == 0xffff;
}

QString doubleQuoted(const QString &text)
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

QString singleQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    quoted.prepend(QLatin1Char('\''));
    quoted += QLatin1Char('\'');
    return quoted;
}

// A first character that would make a plain scalar read as something else.
bool startsWithIndicator(const QString &text)
{
    const ushort first = text.at(0).unicode();
    if (first == '-' || first == '?' || first == ':')
        return text.size() == 1 || text.at(1) == QLatin1Char(' ');
    return QByteArrayLiteral(",[]{}#&*!|>\"%@`").contains(char(first));
}

// Plain scalars that a loader resolves to the merge key or the value key instead of a text.
bool isSpecialKeyword(const QString &text)
{
    return text == QLatin1String("<<") || text == QLatin1String("=");
}

QString scalar(const QString &text)
{
    if (text.isEmpty())
        return text;
    bool control = false;
    bool apostrophe = false;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        control = control || needsEscape(u);
        apostrophe = apostrophe || u == '\'';
    }
    if (control)
        return doubleQuoted(text);
    if (apostrophe || startsWithIndicator(text) || isSpecialKeyword(text)
        || text.contains(QLatin1String(": ")) || text.contains(QLatin1String(" #"))
        || text.endsWith(QLatin1Char(':')))
        return singleQuoted(text);
    return text;
}

} // namespace

QString yamlQuote(const QString &text)
{
    return scalar(text.trimmed());
}

QString yamlKey(const QString &name)
{
    if (name.contains(QLatin1Char(':')))
        return doubleQuoted(name);
    if (name.isEmpty() || name.at(0).isSpace() || name.at(name.size() - 1).isSpace())
        return singleQuoted(name);
    return scalar(name);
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

    QStringList keys = writerKeyNames(dataset);
    for (QString &key : keys)
        key = yamlKey(key);
    out << QLatin1String("---") << lineEnd;
    const int rowCount = dataset.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        if (!frame.beforeRow(r, rowCount))
            return frame.result();
        out << QLatin1Char('-') << lineEnd;
        const QStringList &values = dataset.row(RowIndex(r));
        for (int c = 0; c < keys.size(); ++c) {
            out.spaces(indentWidth);
            out << keys.at(c) << QLatin1String(": ") << yamlQuote(values.at(c)) << lineEnd;
        }
    }
    return frame.finish();
}
