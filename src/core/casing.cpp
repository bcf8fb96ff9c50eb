/*
 * Converts the letter case and white space of texts. The case functions and the hyphen and
 * underscore forms return a new text, while the white-space cleaners and the symbol display change
 * the caller's text in place. Camel and Pascal case split the text at white space and then build
 * on toTitleCase. No state is kept apart from the regular expression that finds the white space.
 */
#include "casing.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Tells toTitleCase which characters keep a word going. Apostrophes and non-spacing marks count,
// so the t of "don't" does not start a new word. Digits do not count, so "3rd" becomes "3Rd".
bool isWordLetter(QChar c)
{
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
        return true;
    default:
        return c == QLatin1Char('\'');
    }
}

// ASCII is decided by range, without a Unicode lookup; above it the category decides, so "é" is a
// lower-case letter too.
bool isLowerLetter(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return u >= 'a' && u <= 'z';
    return c.category() == QChar::Letter_Lowercase;
}

bool isUpperLetter(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return u >= 'A' && u <= 'Z';
    return c.category() == QChar::Letter_Uppercase;
}

// The pattern is compiled without the Unicode properties option, so \s matches ASCII white space
// only: a no-break space neither splits words nor gets replaced.
const QRegularExpression &whiteSpaceRuns()
{
    // One a thread: a shared expression takes a lock at every match.
    static thread_local const QRegularExpression expression(QStringLiteral("\\s+"));
    return expression;
}

QString replaceWhiteSpaceRuns(const QString &text, QChar with)
{
    QString result = text;
    result.replace(whiteSpaceRuns(), QString(with));
    return result;
}

// Character by character, so that none turns into several ("İ" stays one letter).
QString lowerEachCharacter(QString text)
{
    for (QChar &c : text)
        c = c.toLower();
    return text;
}

// White space is dropped and punctuation stays: "hello big WORLD" gives "helloBigWorld" in camel
// case and "HelloBigWorld" in Pascal case.
QString joinWords(const QString &text, bool firstInTitleCase)
{
    // Empty parts must go, since leading white space would otherwise make word 0 empty and " big
    // word" would come out as "BigWord" in camel case.
    const QStringList words = text.split(whiteSpaceRuns(), Qt::SkipEmptyParts);
    QString joined;
    joined.reserve(text.size());
    for (int i = 0; i < words.size(); ++i)
        joined += (i == 0 && !firstInTitleCase) ? lowerEachCharacter(words.at(i))
                                                : toTitleCase(words.at(i), false);
    return joined;
}

} // namespace

// A letter without a single-character counterpart, such as "ß", comes out as it was.
QString invertCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return result;
}

// The whole text counts as one sentence: with keepOtherCase off, "hello. WORLD" gives "Hello.
// world". Digits and signs before the first letter are passed over.
QString toSentenceCase(const QString &text, bool keepOtherCase)
{
    QString result = text;
    bool first = true;
    for (QChar &c : result) {
        if (!c.isLetter())
            continue;
        if (first) {
            c = c.toUpper();
            first = false;
        } else if (!keepOtherCase) {
            c = c.toLower();
        } else {
            // Only the first letter can change when the other case is kept, so the rest needs no
            // look.
            break;
        }
    }
    return result;
}

QString toTitleCase(const QString &text, bool keepOtherCase)
{
    QString result = text;
    // Decisions look at the original characters, not at ones already changed.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool wordStart = i == 0 || !isWordLetter(text.at(i - 1));
        if (wordStart && isLowerLetter(c)) {
            result[i] = c.toUpper();
            continue;
        }
        // Only a capital straight after a letter is lowered. An apostrophe is no letter, so
        // "O'NEIL" becomes "O'Neil".
        if (!keepOtherCase && i > 0 && text.at(i - 1).isLetter() && isUpperLetter(c))
            result[i] = c.toLower();
    }
    return result;
}

QString toCamelCase(const QString &text)
{
    return joinWords(text, false);
}

QString toPascalCase(const QString &text)
{
    return joinWords(text, true);
}

QString hyphenateWords(const QString &text)
{
    return replaceWhiteSpaceRuns(text, QLatin1Char('-'));
}

QString underscoreWords(const QString &text)
{
    return replaceWhiteSpaceRuns(text, QLatin1Char('_'));
}

// Replaces one for one: runs are not shortened, and positions in the text stay valid.
void normalizeSpaces(QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')
            && c != QLatin1Char(' '))
            text[i] = QLatin1Char(' ');
    }
}

void flattenLineBreaks(QString &text)
{
    // Runs backwards because remove() shifts what follows, and those positions are already done.
    // In "a\r\nb" the LF first becomes a space, then the CR goes, giving "a b"; a lone CR leaves
    // no space behind.
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r'))
            text.remove(i, 1);
        else if (c != QLatin1Char(' ') && c.isSpace())
            text[i] = QLatin1Char(' ');
    }
}

void cleanCellText(QString &text, bool trim, bool flattenBreaks)
{
    // On an rvalue, trimmed() can reuse the text's own buffer instead of allocating a copy.
    if (trim)
        text = std::move(text).trimmed();
    if (flattenBreaks)
        flattenLineBreaks(text);
}

void showInvisibleCharacters(QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        switch (u) {
        case 0x00:
            text[i] = QChar(0x2205);
            break;
        case 0x09:
            text[i] = QChar(0x2192);
            break;
        case 0x0A:
            text[i] = QChar(0x21B5);
            break;
        case 0x0D:
            text[i] = QChar(0x2190);
            break;
        case 0x20:
            text[i] = QChar(0x00B7);
            break;
        // Needs its own case, since isSpace() also accepts it and the default would give it the
        // general symbol.
        case 0xA0:
            text[i] = QChar(0x237D);
            break;
        default:
            if (text.at(i).isSpace())
                text[i] = QChar(0x25A1);
        }
    }
}

// The table spells out the symbols again, so one changed in showInvisibleCharacters has to be
// changed here too.
QString invisibleCharactersHelp()
{
    return QStringLiteral(
               "<html>Show invisible characters in the dataset as symbols:<table><tbody>"
               "<tr><td>Null: </td><td>%1</td></tr><tr><td>Space: </td><td>%2</td></tr>"
               "<tr><td>Tab: </td><td>%3</td></tr><tr><td>Carriage return: </td><td>%4</td></tr>"
               "<tr><td>Line feed: </td><td>%5</td></tr><tr><td>Non-breaking space: </td><td>%6</td></tr>"
               "<tr><td>Other whitespace: </td><td>%7</td></tr><tr><td>Other non-printable: "
               "</td><td>%8</td></tr>"
               "</tbody></table></html>")
        .arg(QString(QChar(0x2205)), QString(QChar(0x00B7)), QString(QChar(0x2192)), QString(QChar(0x2190)),
             QString(QChar(0x21B5)), QString(QChar(0x237D)), QString(QChar(0x25A1)), QString(QChar(0x2203)));
}
