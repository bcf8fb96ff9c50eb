#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QIODevice;
class QTextStream;

// Text helpers shared by the document file, the settings store, the readers
// and writers and the displays.

// Which quotes markup text writes as references besides &, < and >: none (the text of an .xlsx
// part), the double quote (HTML, as QString::toHtmlEscaped escapes, and an attribute of an .xlsx
// part), or both (XML elsewhere).
enum class EscapedQuotes { None, Double, Both };

// The reference for a character of markup text; a null text for one that stands as it is.
inline QLatin1String markupReference(ushort u, EscapedQuotes quotes)
{
    switch (u) {
    case '&':
        return QLatin1String("&amp;");
    case '<':
        return QLatin1String("&lt;");
    case '>':
        return QLatin1String("&gt;");
    case '"':
        return quotes == EscapedQuotes::None ? QLatin1String() : QLatin1String("&quot;");
    case '\'':
        return quotes == EscapedQuotes::Both ? QLatin1String("&apos;") : QLatin1String();
    default:
        return QLatin1String();
    }
}

// Every character that markupReference gives a reference for with both quotes, so written.
QString xmlEscape(const QString &text);
// An escape that stood in the text in its own right ("&amp;lt;") comes back as
// that escape ("&lt;").
QString xmlUnescape(const QString &text);
// The content is not escaped here.
QString xmlElement(const QString &tag, const QString &content);

// UTF-8 percent encoding of everything but A-Z a-z 0-9 - . _ ~
QString percentEncode(const QString &text);
QString percentDecode(const QString &text);
QStringList percentEncodeList(const QStringList &texts);
QStringList percentDecodeList(const QStringList &texts);

// Lists are kept in one text joined by the unit separator U+001F; older
// documents used "^", which splitList still reads. Empty items stay.
QString joinList(const QStringList &items);
QStringList splitList(const QString &text);

// Red, green and blue in decimal joined by U+001F; an invalid colour is "".
QString colorToText(const QColor &color);
QColor colorFromText(const QString &text);

// Splits at CR LF, LF and CR. Without skipEmpty a last empty item (text ending
// in a line break, or empty) is dropped; with it every empty line is.
QStringList splitLines(const QString &text, bool skipEmpty);
// Reads to the end, splitting each line further at every CR; with skipEmpty,
// empty parts are dropped and counted in skippedCount.
QStringList readLines(QTextStream &stream, bool skipEmpty, int &skippedCount);

// The number of byte sequences from the device's position to its end that are not valid UTF-8,
// each of which a decoder reads as U+FFFD.
qint64 invalidUtf8Count(QIODevice &device);
// The same for bytes that end where a sequence ends, or cut one short, which then counts once.
qint64 invalidUtf8Count(const char *bytes, int size);

// Inserts "\n" after every width characters of a line; a negative width or an
// empty text leaves the text unchanged.
QString wrapText(const QString &text, int width);
// At most maximum UTF-16 units, ending in "…" when cut (no ellipsis for 0 or
// 1); a negative maximum leaves the text unchanged.
QString truncateText(const QString &text, int maximum);
// Text positions in whole characters: a surrogate pair counts as one character, a lone
// surrogate half as one of its own.
int characterCount(const QString &text);
// The UTF-16 index reached by stepping count characters on from the index from; the text's size
// when it ends first.
int advanceCharacters(const QString &text, int from, int count);
// The character position of a UTF-16 index inside the text.
int characterPosition(const QString &text, int unitIndex);
// The count characters from position (counted from 0). A position at or past the end gives an
// empty text; a negative count, or one past the end, runs to the end.
QString midCharacters(const QString &text, int position, int count = -1);
// Runs of characters that are neither white space nor punctuation.
int wordCount(const QString &text);
// Different non-empty texts, compared exactly.
int countDistinct(const QStringList &texts);
int countValues(const QStringList &texts);
QStringList toLowerList(const QStringList &texts);
bool hasWildcards(const QString &text);
