/*
 * Converts, splits, measures and checks text through free functions that keep no state between
 * calls. Writers and readers pair up: xmlEscape with xmlUnescape, percentEncode with
 * percentDecode, joinList with splitList and colorToText with colorFromText, so a change to the
 * format on one side needs the same change on the other. Functions that work in whole characters
 * step through advanceCharacters, while wrapText and truncateText count UTF-16 units. The UTF-8
 * checks decode bytes only for the error count left in the converter state.
 */
#include "textutil.h"

#include <QIODevice>
#include <QSet>
#include <QTextCodec>
#include <QTextStream>
#include <QUrl>

namespace {

const QChar unitSeparator(0x1F);

} // namespace

QString xmlEscape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        const QLatin1String reference = markupReference(c.unicode(), EscapedQuotes::Both);
        if (reference.data())
            escaped += reference;
        else
            escaped += c;
    }
    return escaped;
}

QString xmlUnescape(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // One pass decodes each escape once, so "&amp;lt;" gives "&lt;".
    static const struct
    {
        QLatin1String escape;
        QChar character;
    } escapes[] = {{QLatin1String("&quot;"), QLatin1Char('"')},
                   {QLatin1String("&apos;"), QLatin1Char('\'')},
                   {QLatin1String("&lt;"), QLatin1Char('<')},
                   {QLatin1String("&gt;"), QLatin1Char('>')},
                   {QLatin1String("&amp;"), QLatin1Char('&')}};
    QString result;
    result.reserve(text.size());
    const QStringView view(text);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            bool decoded = false;
            for (const auto &entry : escapes) {
                if (view.mid(i).startsWith(entry.escape)) {
                    result += entry.character;
                    i += entry.escape.size();
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
        }
        // An "&" that starts none of the listed escapes is copied like other characters, so
        // "&#39;" comes through unchanged.
        result += c;
        ++i;
    }
    return result;
}

QString xmlElement(const QString &tag, const QString &content)
{
    // The arg overload with several texts fills all places in one pass, so a "%1" inside content
    // is not taken for a place to fill.
    return QStringLiteral("<%1>%2</%3>").arg(tag, content, tag);
}

QString percentEncode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString percentDecode(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList percentEncodeList(const QStringList &texts)
{
    QStringList encoded;
    encoded.reserve(texts.size());
    for (const QString &text : texts)
        encoded.append(percentEncode(text));
    return encoded;
}

QStringList percentDecodeList(const QStringList &texts)
{
    QStringList decoded;
    decoded.reserve(texts.size());
    for (const QString &text : texts)
        decoded.append(percentDecode(text));
    return decoded;
}

QString joinList(const QStringList &items)
{
    return items.join(unitSeparator);
}

QStringList splitList(const QString &text)
{
    // "^" splits only a text without U+001F; once one is present, a "^" belongs to its item.
    if (text.contains(unitSeparator))
        return text.split(unitSeparator);
    return text.split(QLatin1Char('^'));
}

QString colorToText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    return QString::number(color.red()) + unitSeparator + QString::number(color.green()) + unitSeparator
        + QString::number(color.blue());
}

QColor colorFromText(const QString &text)
{
    if (text.isEmpty())
        return QColor();
    // Fewer than three parts give an invalid colour, further ones are ignored, and a part that is
    // not a number reads as 0. Alpha is not stored, so the colour comes back opaque.
    const QStringList parts = text.split(unitSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QColor();
    return QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), 255);
}

QStringList splitLines(const QString &text, bool skipEmpty)
{
    QStringList lines;
    const int size = text.size();
    int start = 0;
    // The extra pass at i == size ends the last line, which has no break of its own. "a\r\n\nb"
    // gives "a", "" and "b".
    for (int i = 0; i <= size; ++i) {
        if (i < size) {
            const QChar c = text.at(i);
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
        }
        if (!skipEmpty || i > start)
            lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF so the pair ends one line; the bounds test comes first because
        // text.at(i) is not valid when i equals size.
        if (i + 1 < size && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (!skipEmpty && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList readLines(QTextStream &stream, bool skipEmpty, int &skippedCount)
{
    QStringList lines;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // readLine has already taken off the LF or CR LF, so split finds only the CRs left over.
        // skippedCount is added to and not reset, so the caller sets its start.
        for (const QString &part : line.split(QLatin1Char('\r'))) {
            if (skipEmpty && part.isEmpty())
                ++skippedCount;
            else
                lines.append(part);
        }
    }
    return lines;
}

QString wrapText(const QString &text, int width)
{
    if (width < 0 || text.isEmpty())
        return text;
    QString wrapped;
    wrapped.reserve(text.size() + (width > 0 ? text.size() / width : text.size()) + 1);
    int count = 0;
    for (const QChar c : text) {
        wrapped += c;
        if (c == QLatin1Char('\n')) {
            count = 0;
            continue;
        }
        // A width of 0 breaks after each character, as a count of 1 already reaches it. With width
        // 2, "abcd" becomes "ab\ncd\n": a full line gets its break at once, even at the text's
        // end.
        if (++count >= width) {
            wrapped += QLatin1Char('\n');
            count = 0;
        }
    }
    return wrapped;
}

QString truncateText(const QString &text, int maximum)
{
    if (maximum < 0 || text.size() <= maximum)
        return text;
    if (maximum <= 1)
        return text.left(maximum);
    // One unit is given up for the ellipsis: "abcdef" with maximum 4 becomes "abc…".
    return text.left(maximum - 1) + QChar(0x2026);
}

int characterCount(const QString &text)
{
    return characterPosition(text, int(text.size()));
}

int advanceCharacters(const QString &text, int from, int count)
{
    const int size = int(text.size());
    int at = qBound(0, from, size);
    for (; count > 0 && at < size; --count) {
        // A high surrogate followed by a low one moves two units for one count; a half without its
        // partner moves one.
        if (text.at(at).isHighSurrogate() && at + 1 < size && text.at(at + 1).isLowSurrogate())
            ++at;
        ++at;
    }
    return at;
}

int characterPosition(const QString &text, int unitIndex)
{
    // An index between the halves of a pair counts the whole pair, because the step from its start
    // goes past end.
    const int end = qBound(0, unitIndex, int(text.size()));
    int characters = 0;
    for (int at = 0; at < end; at = advanceCharacters(text, at, 1))
        ++characters;
    return characters;
}

QString midCharacters(const QString &text, int position, int count)
{
    if (position < 0)
        position = 0;
    const int start = advanceCharacters(text, 0, position);
    const int end = count < 0 ? int(text.size()) : advanceCharacters(text, start, count);
    return text.mid(start, end - start);
}

int wordCount(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        // Punctuation ends a word as a space does, so "don't" counts as two.
        const bool wordCharacter = !c.isSpace() && !c.isPunct();
        if (wordCharacter && !inWord)
            ++words;
        inWord = wordCharacter;
    }
    return words;
}

int countDistinct(const QStringList &texts)
{
    QSet<QString> seen;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            seen.insert(text);
    }
    return seen.size();
}

int countValues(const QStringList &texts)
{
    int count = 0;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            ++count;
    }
    return count;
}

QStringList toLowerList(const QStringList &texts)
{
    QStringList lower;
    lower.reserve(texts.size());
    for (const QString &text : texts)
        lower.append(text.toLower());
    return lower;
}

bool hasWildcards(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

qint64 invalidUtf8Count(QIODevice &device)
{
    constexpr qint64 chunkSize = 1 << 20;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    // One state for the whole device carries a sequence cut at a chunk's end into the next.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    while (!device.atEnd()) {
        const QByteArray chunk = device.read(chunkSize);
        // A read that gives nothing though the device is not at its end, as after an error, must
        // leave the loop or it could go on forever.
        if (chunk.isEmpty())
            break;
        // Most text is ASCII, which needs no decoding to be known valid.
        if (state.remainingChars == 0 && QtPrivate::isAscii(QLatin1String(chunk)))
            continue;
        utf8->toUnicode(chunk.constData(), chunk.size(), &state);
    }
    // remainingChars is above 0 when the bytes stop inside a sequence; that cut sequence counts as
    // one more.
    return state.invalidChars + (state.remainingChars > 0 ? 1 : 0);
}

qint64 invalidUtf8Count(const char *bytes, int size)
{
    if (QtPrivate::isAscii(QLatin1String(bytes, size)))
        return 0;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes, size, &state);
    return state.invalidChars + (state.remainingChars > 0 ? 1 : 0);
}
