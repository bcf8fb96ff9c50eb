/*
 * Reads a batch of row markup from a sheet into a list of rows, a list of cells and one buffer of
 * text that the cells point into by offset and length. XlsxRowBatch::parse checks the bytes first,
 * then an XlsxRowParser walks them once from front to back, rows calling on cells and cells on
 * their values. The parser takes only a narrow, strict form of XML: on anything else it gives
 * false, which travels up through the callers, and the batch ends empty and marked as not usual.
 * Cell values outside the quick paths go through interpretXlsxValue, which turns a type and a
 * value into a Cell.
 */
#include "xlsxrowbatch.h"

#include "../book.h"
#include "../sheet.h"
#include "../sheetvalues.h"
#include "xlsxpackage.h"

#include "core/casing.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/textutil.h"
#include "formats/xmlentities.h"
#include "services/memoryguard.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstring>
#include <string_view>

namespace Spreadsheet {

// Replaces "_x" + four hex digits + "_" by that one UTF-16 unit, so "_x000D_" becomes a carriage
// return. Matches do not overlap: in "_x005F_x000D_" the first seven characters become "_" and the
// rest stays, which gives the literal text "_x000D_".
QString decodeXlsxEscapes(const QString &text)
{
    // Spares text without an escape the regular expression; the x must be lower case here as in
    // the pattern.
    if (!text.contains(QLatin1String("_x")))
        return text;
    // Static, so the pattern is built once and not for each text.
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    int last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Copies what stands between the previous match and this one, which is nothing where two
        // escapes touch.
        result += text.midRef(last, match.capturedStart() - last);
        // Four hex digits always fit in 16 bits, so the conversion cannot fail. A character beyond
        // U+FFFF takes two escapes, one for each surrogate.
        result += QChar(match.capturedRef(1).toUShort(nullptr, 16));
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

// Fills cell from the type and value of its markup. Where the value cannot be used, cell keeps
// what the caller put in it, and sharedString is written only for an index in range, so the caller
// must set it beforehand. For a shared string only the index is given, not the text.
void interpretXlsxValue(const QString &type, const QString &value, int sharedCount, const Book &book,
                        Cell *cell, int *sharedString)
{
    if (type == QLatin1String("s")) {
        const int index = value.toInt();
        // With 5 shared strings, indexes 0 to 4 pass; 5 leaves the cell as it was.
        if (index >= 0 && index < sharedCount) {
            cell->type = CellType::String;
            *sharedString = index;
        }
    } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
        cell->type = CellType::String;
        cell->text = decodeXlsxEscapes(value);
    } else if (type == QLatin1String("b")) {
        cell->type = CellType::Boolean;
        // Anything but "1" or "true", empty text included, counts as false.
        cell->number = value.trimmed() == QLatin1String("1") || value.trimmed() == QLatin1String("true");
    } else if (type == QLatin1String("e")) {
        cell->type = CellType::Error;
        cell->error = quint8(errorCode(value.trimmed()));
    } else if (type == QLatin1String("d")) {
        const QString text = value.trimmed();
        const QDateTime moment = parseIsoDateTime(text);
        // A value that is no date and time may still be a time alone, such as "12:30:00".
        const QTime time = moment.isValid() ? moment.time() : QTime::fromString(text, Qt::ISODateWithMs);
        double serial = 0;
        // A time alone is packed with a date of 0, 0, 0. If the text is neither form, the && stops
        // before datePack is called and the value is kept as text.
        const bool packed = moment.isValid()
            ? book.datePack(moment.date().year(), moment.date().month(), moment.date().day(), time.hour(),
                            time.minute(), time.second(), time.msec(), &serial)
            : time.isValid()
                && book.datePack(0, 0, 0, time.hour(), time.minute(), time.second(), time.msec(), &serial);
        if (packed) {
            cell->type = CellType::Number;
            cell->number = serial;
            // Marks the number as a date by itself, so readCell writes it as one even where the
            // cell's style is no date format.
            cell->isoDate = true;
            cell->text = text;
        } else {
            // A moment that no serial number holds (before 1900, say) stays as it was written.
            cell->type = CellType::String;
            cell->text = text;
        }
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok) {
            cell->type = CellType::Number;
            cell->number = number;
        }
    }
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ASCII letters and the underscore only. The colon is left out, so no name or local name can begin
// with one.
bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    // The colon is let through so that readName can take a prefixed name in one pass and split it
    // itself.
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// The characters XML 1.0 allows. It leaves out surrogates, U+FFFE, U+FFFF and most control
// characters, so a reference such as "&#0;" is refused.
bool isXmlCharacter(uint code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Writes code as one to four bytes. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and
// 0x80 | 0x2C give E2 82 AC. It checks nothing itself: reference passes only codes that XML
// allows.
void appendUtf8(QByteArray &out, uint code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// Bytes that decode to what the parser of the other reading rejects or would read otherwise:
// control characters, U+FFFE and U+FFFF, and bytes that are not UTF-8.
bool holdsUnusualBytes(const QByteArray &bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const int size = bytes.size();
    for (int i = 0; i < size; ++i) {
        const uchar c = p[i];
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF. They are valid UTF-8, so the count below
        // would not find them.
        if (c == 0xEF && i + 2 < size && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF))
            return true;
    }
    return invalidUtf8Count(bytes.constData(), size) > 0;
}

// Whether an inline string's bytes are its cell's text as they stand: printable ASCII, so that
// they decode to themselves, without an escape to decode, and with nothing that trimming would
// take from the ends.
bool isPlainCellText(const QByteArray &bytes, bool trim)
{
    const char *p = bytes.constData();
    const int size = bytes.size();
    // The size is tested first, as the ends of empty bytes cannot be looked at. Only spaces matter
    // at the ends, since tabs and line breaks fail the loop below anyway.
    if (size == 0 || (trim && (p[0] == ' ' || p[size - 1] == ' ')))
        return false;
    for (int i = 0; i < size; ++i) {
        const uchar c = uchar(p[i]);
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return !bytes.contains("_x");
}

// Whether a value is a decimal in the form a number of at most 15 digits takes as its shortest
// text: no sign but a minus, no leading or trailing zeros, no exponent.
bool isPlainDecimal(const QByteArray &value)
{
    // Accepts "0", "-12.5" and "0.05"; refuses "007", "1.50", "5.", "+1", "1e3" and "-0". A
    // refusal only sends the value the longer way through a double, so being too strict costs time
    // and not correctness.
    const char *p = value.constData();
    const char *end = p + value.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || *p < '0' || *p > '9')
        return false;
    int digits = 0;
    const bool zero = *p == '0';
    if (zero)
        ++p;
    // After a leading zero no further digit is taken, so "007" stops at its second zero, which is
    // no point, and is refused below. The leading zero is not counted as a digit.
    for (; p < end && !zero && *p >= '0' && *p <= '9'; ++p)
        ++digits;
    // A whole number. A double keeps 15 significant decimal digits, so up to that length the text
    // survives the way through a number.
    if (p == end)
        return digits <= 15 && !(negative && zero);
    // Steps past the point and refuses a value that ends there.
    if (*p != '.' || ++p == end)
        return false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        ++digits;
    // Everything must have been read, so "1.5e3" fails at the e; a final zero, as in "1.50", is
    // not the shortest form.
    return p == end && end[-1] != '0' && digits <= 15;
}

// The text of UTF-8 bytes in target, whose room is used again for ASCII.
void setUtf8(QString &target, const QByteArray &bytes)
{
    const int size = bytes.size();
    const char *data = bytes.constData();
    for (int i = 0; i < size; ++i) {
        // The first byte outside ASCII hands the whole text to the real decoder. Otherwise one
        // byte is one character and the copy below is enough.
        if (uchar(data[i]) >= 0x80) {
            target = QString::fromUtf8(bytes);
            return;
        }
    }
    target.resize(size);
    QChar *out = target.data();
    for (int i = 0; i < size; ++i)
        out[i] = QLatin1Char(data[i]);
}

// One attribute of a tag. Both views point into the batch's bytes, so they hold only while those
// bytes stay unchanged, and the value is raw: its references are checked but not resolved.
struct Attribute
{
    std::string_view name;
    std::string_view value;
    // Whether the value is read as it stands: no reference and no white space in it.
    bool plain;
};

// One start, end or empty tag. name is the name as written, prefix included, and localName the
// part after the colon. A Tag is filled again and again by readTag; views copied from it stay
// good, as they point into the bytes and not into the Tag.
struct Tag
{
    std::string_view name;
    std::string_view localName;
    bool end = false;
    bool empty = false;
    std::vector<Attribute> attributes;

    // Names given as literals, whose lengths are known without a look at every cell.
    template<size_t Size>
    const Attribute *attribute(const char (&wanted)[Size]) const
    {
        // Size counts the literal's closing null, which is not part of the name.
        const std::string_view key(wanted, Size - 1);
        for (const Attribute &attribute : attributes) {
            // Compares the name as written, so "x:r" does not answer to "r", whereas is() ignores
            // the prefix of an element.
            if (attribute.name == key)
                return &attribute;
        }
        return nullptr;
    }
    template<size_t Size>
    bool is(const char (&wanted)[Size]) const
    {
        return localName == std::string_view(wanted, Size - 1);
    }
};

} // namespace

// Walks one batch with a single cursor, m_p, that moves only forward. It is made for one parse: it
// appends to the batch and has no way to start over. It keeps references to settings and batch, so
// both must outlive it, and the batch's bytes must not change meanwhile.
class XlsxRowParser
{
public:
    XlsxRowParser(const XlsxRowSettings &settings, XlsxRowBatch &batch)
        : m_settings(settings)
        , m_batch(batch)
        , m_p(batch.bytes.constData())
        , m_end(batch.bytes.constData() + batch.bytes.size())
        , m_maxRows(settings.book->maxRows())
        , m_maxColumns(settings.book->maxColumns())
        , m_date1904(settings.book->isDate1904())
        , m_sharedCount(settings.sharedStrings ? settings.sharedStrings->cellCount() : 0)
    {
        // Room for the attributes of usual tags; clearing the vector for the next tag keeps it.
        m_tag.attributes.reserve(8);
    }

    // False where the batch holds what the parse does not take as it stands: every step below
    // gives false then, and the parse stops there.
    [[nodiscard]] bool parse()
    {
        // One turn for each element at the top level. A batch must hold whole elements there: an
        // end tag without its start is refused, elements other than rows are skipped, and an empty
        // batch is a success without rows.
        for (;;) {
            if (!skipText())
                return false;
            if (m_p == m_end)
                return true;
            if (!readTag(m_tag) || m_tag.end)
                return false;
            if (!(m_tag.is("row") ? readRow() : skipElement(m_tag)))
                return false;
        }
    }

private:
    // Text between markup, checked and dropped.
    [[nodiscard]] bool skipText()
    {
        // Without a further '<' the cursor goes to m_end, which callers test before they read a
        // tag.
        const char *start = m_p;
        const void *found = std::memchr(m_p, '<', size_t(m_end - m_p));
        m_p = found ? static_cast<const char *>(found) : m_end;
        return checkText(start, m_p);
    }
    [[nodiscard]] bool checkText(const char *from, const char *to)
    {
        for (const char *q = from; q < to; ++q) {
            if (*q == '&') {
                // Called without an output, this only checks the reference. It gives the place
                // after the semicolon, and the step back below evens out the loop's own step.
                q = reference(q, to, nullptr);
                if (!q)
                    return false;
                // XML forbids "]]>" in plain text, so the next case refuses it; looking back stops
                // at the start of this text.
                --q;
            } else if (*q == '>' && q - from >= 2 && q[-1] == ']' && q[-2] == ']') {
                return false;
            }
        }
        return true;
    }
    // The reference at q, appended to out when given; gives where it ends, or null where it is
    // not one the parse takes.
    [[nodiscard]] const char *reference(const char *q, const char *to, QByteArray *out)
    {
        // Searches no further than to, so a semicolon in later markup cannot complete a bare '&'.
        const char *semicolon = static_cast<const char *>(std::memchr(q, ';', size_t(to - q)));
        if (!semicolon)
            return nullptr;
        const std::string_view name(q + 1, semicolon - q - 1);
        uint code = 0;
        if (name == std::string_view("lt")) {
            code = '<';
        } else if (name == std::string_view("gt")) {
            code = '>';
        } else if (name == std::string_view("amp")) {
            code = '&';
        } else if (name == std::string_view("quot")) {
            code = '"';
        } else if (name == std::string_view("apos")) {
            code = '\'';
        } else if (name.size() >= 2 && name.at(0) == '#') {
            // Only a lower-case x marks a hexadecimal reference in XML; "&#X41;" fails at its
            // first digit.
            const bool hex = name.at(1) == 'x';
            const size_t first = hex ? 2 : 1;
            // Refuses a reference without digits, and one with more than eight, even if the extra
            // ones are leading zeros.
            if (name.size() <= first || name.size() - first > 8)
                return nullptr;
            for (size_t i = first; i < name.size(); ++i) {
                const char c = name.at(i);
                uint digit = 0;
                if (c >= '0' && c <= '9')
                    digit = uint(c - '0');
                else if (hex && c >= 'a' && c <= 'f')
                    digit = uint(c - 'a' + 10);
                else if (hex && c >= 'A' && c <= 'F')
                    digit = uint(c - 'A' + 10);
                else
                    return nullptr;
                // "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A.
                code = code * (hex ? 16 : 10) + digit;
                // Tested after each digit, so the product of the next step stays far within 32
                // bits.
                if (code > 0x10FFFF)
                    return nullptr;
            }
            if (!isXmlCharacter(code))
                return nullptr;
        } else {
            return nullptr;
        }
        if (out)
            appendUtf8(*out, code);
        return semicolon + 1;
    }

    // The text up to the next markup, its references resolved and its line ends made line feeds.
    [[nodiscard]] bool readText(QByteArray &out)
    {
        // Appends to out without clearing it. run marks the first byte not yet copied, so
        // stretches without a reference or carriage return are copied in one go. "a\r\nb&amp;c"
        // becomes "a\nb&c", while a carriage return written as "&#13;" stays one, because resolved
        // characters are not looked at again.
        const char *start = m_p;
        const void *found = std::memchr(m_p, '<', size_t(m_end - m_p));
        const char *to = found ? static_cast<const char *>(found) : m_end;
        const char *run = start;
        for (const char *q = start; q < to;) {
            const char c = *q;
            if (c == '&') {
                out.append(run, int(q - run));
                q = reference(q, to, &out);
                if (!q)
                    return false;
                run = q;
            } else if (c == '\r') {
                out.append(run, int(q - run));
                out.append('\n');
                ++q;
                // A carriage return and line feed together make one line feed, not two.
                if (q < to && *q == '\n')
                    ++q;
                run = q;
            } else {
                if (c == '>' && q - start >= 2 && q[-1] == ']' && q[-2] == ']')
                    return false;
                ++q;
            }
        }
        // Copies the last stretch, or the whole text where nothing had to be changed.
        out.append(run, int(to - run));
        m_p = to;
        return true;
    }

    // Whether the settings list this prefix. The list holds for the whole batch, since readTag
    // refuses tags that declare a namespace of their own.
    bool declared(std::string_view prefix) const
    {
        for (const QByteArray &known : m_settings.prefixes) {
            if (std::string_view(known.constData(), size_t(known.size())) == prefix)
                return true;
        }
        return false;
    }

    // A qualified name at m_p, and its local name.
    [[nodiscard]] bool readName(std::string_view *name, std::string_view *localName)
    {
        const char *start = m_p;
        if (m_p == m_end || !isNameStart(*m_p))
            return false;
        const char *colon = nullptr;
        while (m_p < m_end && isNameChar(*m_p)) {
            if (*m_p == ':') {
                // A qualified name has at most one colon.
                if (colon)
                    return false;
                colon = m_p;
            }
            ++m_p;
        }
        // A name going on with a character outside ASCII is refused rather than cut short there.
        if (m_p < m_end && uchar(*m_p) >= 0x80)
            return false;
        // Refuses "a:" and "a:1", where no proper local name follows the colon.
        if (colon && (colon + 1 == m_p || !isNameStart(colon[1])))
            return false;
        *localName
            = colon ? std::string_view(colon + 1, m_p - colon - 1) : std::string_view(start, m_p - start);
        *name = std::string_view(start, m_p - start);
        return true;
    }

    // The markup at m_p, which is '<': a start, end or empty tag.
    [[nodiscard]] bool readTag(Tag &tag)
    {
        // Needs m_p at a '<' before m_end. Comments, CDATA sections and processing instructions go
        // on with '!' or '?', which starts no name, so they make the batch unusual.
        ++m_p;
        tag.attributes.clear();
        tag.end = m_p < m_end && *m_p == '/';
        if (tag.end)
            ++m_p;
        if (!readName(&tag.name, &tag.localName))
            return false;
        // The sizes differ only where there is a prefix: for "x:row" it is 5 - 3 - 1 = 1 character
        // long, "x".
        if (tag.name.size() != tag.localName.size()
            && !declared(tag.name.substr(0, tag.name.size() - tag.localName.size() - 1)))
            return false;
        for (;;) {
            // Remembers whether white space came before an attribute, which XML demands:
            // a="1"b="2" is refused.
            const bool spaced = m_p < m_end && isSpace(*m_p);
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end)
                return false;
            if (*m_p == '>') {
                ++m_p;
                tag.empty = false;
                return true;
            }
            if (*m_p == '/' && !tag.end) {
                if (m_p + 1 == m_end || m_p[1] != '>')
                    return false;
                m_p += 2;
                tag.empty = true;
                return true;
            }
            // An end tag may hold white space after its name, but no attributes.
            if (tag.end || !spaced)
                return false;
            Attribute attribute;
            std::string_view localName;
            if (!readName(&attribute.name, &localName))
                return false;
            if (attribute.name.size() != localName.size()) {
                const std::string_view prefix
                    = attribute.name.substr(0, attribute.name.size() - localName.size() - 1);
                // A declaration such as xmlns:x would change what prefixes mean inside the
                // element, so it is refused. The prefix xml needs no declaration.
                if (prefix == std::string_view("xmlns")
                    || (prefix != std::string_view("xml") && !declared(prefix)))
                    return false;
            } else if (attribute.name == std::string_view("xmlns")) {
                return false;
            }
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end || *m_p != '=')
                return false;
            ++m_p;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
                return false;
            const char quote = *m_p++;
            const char *start = m_p;
            // The value ends at the same kind of quote that opened it; the other kind may stand
            // inside.
            const void *close = std::memchr(m_p, quote, size_t(m_end - m_p));
            if (!close)
                return false;
            m_p = static_cast<const char *>(close);
            attribute.value = std::string_view(start, m_p - start);
            attribute.plain = true;
            for (const char *q = start; q < m_p; ++q) {
                if (*q == '<')
                    return false;
                if (*q == '&') {
                    attribute.plain = false;
                    // Only checked here. The value keeps the reference as written and is marked as
                    // not plain, so readers that need the exact value can refuse it.
                    q = reference(q, m_p, nullptr);
                    if (!q)
                        return false;
                    --q;
                } else if (isSpace(*q)) {
                    // XML has parsers turn line breaks and tabs in attribute values into spaces,
                    // so a value with white space may not read as written.
                    attribute.plain = false;
                }
            }
            ++m_p;
            // An attribute given twice is not well-formed XML. Tags have few attributes, so
            // comparing each with the earlier ones is cheap.
            for (const Attribute &other : tag.attributes) {
                if (other.name == attribute.name)
                    return false;
            }
            tag.attributes.push_back(attribute);
        }
    }

    // The end tag of the element that start opened, after its content was read.
    [[nodiscard]] bool readEndOf(std::string_view name)
    {
        // Reads into a Tag of its own, so the caller's tag stays as it was. Names are compared
        // with their prefixes, as XML requires.
        Tag end;
        return readTag(end) && end.end && end.name == name;
    }

    // Skips the element that tag opened, checking its markup.
    [[nodiscard]] bool skipElement(const Tag &tag)
    {
        if (tag.empty)
            return true;
        // Open elements are kept in a list rather than by recursion, so deep nesting does not use
        // up the stack. The element ends when its own name, the first in the list, is taken off.
        std::vector<std::string_view> open {tag.name};
        Tag inner;
        while (!open.empty()) {
            if (!skipText() || m_p == m_end || !readTag(inner))
                return false;
            if (inner.end) {
                if (inner.name != open.back())
                    return false;
                open.pop_back();
            } else if (!inner.empty) {
                open.push_back(inner.name);
            }
        }
        return true;
    }

    // The text of an element of text alone.
    [[nodiscard]] bool readElementText(const Tag &tag, QByteArray &out)
    {
        // Clears out first, so an empty element such as "<v/>" gives empty text and not that of
        // the cell before. A child element makes readEndOf fail and the batch unusual.
        out.resize(0);
        if (tag.empty)
            return true;
        const std::string_view name = tag.name;
        return readText(out) && m_p != m_end && readEndOf(name);
    }

    // An inline string: its t elements outside phonetic runs.
    [[nodiscard]] bool readStringItem(const Tag &tag, QByteArray &out)
    {
        out.resize(0);
        if (tag.empty)
            return true;
        // Kept from cell to cell: most cells of a sheet of texts are one.
        std::vector<std::string_view> &open = m_open;
        open.assign(1, tag.name);
        // Counts the open rPh elements. With "<r><t>a</t></r><rPh><t>b</t></rPh>" only "a" is
        // taken, as the second t is read at depth 1.
        int phoneticDepth = 0;
        Tag &inner = m_inner;
        QByteArray &piece = m_piece;
        while (!open.empty()) {
            if (!skipText() || m_p == m_end || !readTag(inner))
                return false;
            if (inner.end) {
                if (inner.name != open.back())
                    return false;
                open.pop_back();
                if (inner.is("rPh"))
                    --phoneticDepth;
                continue;
            }
            if (inner.is("t") && phoneticDepth == 0) {
                // Reads up to and including the end tag of t, which is why t is never put on the
                // open list.
                if (!readElementText(inner, piece))
                    return false;
                out += piece;
                continue;
            }
            if (inner.is("rPh"))
                ++phoneticDepth;
            if (inner.empty) {
                // An empty rPh has no end tag that would take the depth down again.
                if (inner.is("rPh"))
                    --phoneticDepth;
            } else {
                open.push_back(inner.name);
            }
        }
        return true;
    }

    // The value of at most nine digits; -1 for anything else.
    static int digitsValue(std::string_view digits)
    {
        // Nine digits reach at most 999999999, which fits an int. No digits at all give 0, so a
        // caller to whom an empty value matters must test for it.
        if (digits.size() > 9)
            return -1;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    }

    // Reads the row whose start tag is in m_tag, up to its end. The cells go to the batch first
    // and the row after them. A row needs its own number: one without r is unusual here.
    [[nodiscard]] bool readRow()
    {
        const Attribute *reference = m_tag.attribute("r");
        if (!reference || !reference->plain || reference->value.empty())
            return false;
        const int number = digitsValue(reference->value);
        if (number < 0)
            return false;
        // Rows are numbered from 1 in the file and from 0 here.
        const int row = number - 1;
        const Attribute *hidden = m_tag.attribute("hidden");
        const bool isHidden = hidden
            && (hidden->value == std::string_view("1") || hidden->value == std::string_view("true"))
            && row >= 0 && row < m_maxRows;
        if (!m_tag.empty) {
            // Kept aside because nextChild reads the children's tags into m_tag; the end tag is
            // matched against this name.
            const std::string_view name = m_tag.name;
            bool more = false;
            while (nextChild(name, &more) && more) {
                if (!(m_tag.is("c") ? readCell(row) : skipElement(m_tag)))
                    return false;
            }
            // The loop ends both at the row's end and at a failure; more is still true only after
            // a failure.
            if (more)
                return false;
        }
        // The last number is the count of cells so far, so it marks where this row's cells end:
        // after rows of 3 and 2 cells the rows hold 3 and 5. A row without cells is listed too.
        m_batch.m_rows.push_back({row, isHidden, int(m_batch.m_cells.size())});
        MemoryGuard::check();
        return true;
    }

    // Reads the next child tag of the element named name into m_tag; more is false at that
    // element's end, and stays true where the markup is unusual.
    [[nodiscard]] bool nextChild(std::string_view name, bool *more)
    {
        *more = true;
        if (!skipText() || m_p == m_end || !readTag(m_tag))
            return false;
        if (!m_tag.end)
            return true;
        // An end tag here can only belong to the parent, since children are read to their own ends
        // before the next call.
        if (m_tag.name != name)
            return false;
        *more = false;
        return true;
    }

    // The content of most cells, "<v>value</v></c>" or "<is><t>text</t></is></c>" with text that
    // needs nothing resolved, read as the steps below would read it without reading each tag;
    // false, with nothing read, for any other.
    [[nodiscard]] bool readUsualContent(bool *hasValue, bool *inlineText)
    {
        // The literals have no prefixes, so the caller must make sure that the cell's own tag is a
        // bare "c". A cell with a formula, attributes on v or white space between tags takes the
        // general way.
        constexpr std::string_view valueStart("<v>"), valueEnd("</v></c>");
        constexpr std::string_view textStart("<is><t>"), textEnd("</t></is></c>");
        const std::string_view rest(m_p, size_t(m_end - m_p));
        const bool value = rest.substr(0, valueStart.size()) == valueStart;
        if (!value && rest.substr(0, textStart.size()) != textStart)
            return false;
        const std::string_view start = value ? valueStart : textStart;
        const std::string_view end = value ? valueEnd : textEnd;
        const char *text = m_p + start.size();
        const auto *found = static_cast<const char *>(std::memchr(text, '<', size_t(m_end - text)));
        // The first '<' after the text must begin exactly the expected end; substr stops at the
        // end of the bytes, so a short rest just fails to match.
        if (!found || std::string_view(found, size_t(m_end - found)).substr(0, end.size()) != end)
            return false;
        for (const char *q = text; q < found; ++q) {
            // These may need a reference resolved, a line end changed or "]]>" refused, which
            // readText does.
            if (*q == '&' || *q == '\r' || *q == '>')
                return false;
        }
        QByteArray &out = value ? m_bytes : m_inlineBytes;
        out.resize(0);
        out.append(text, int(found - text));
        // The cell's end tag is passed as well, so the caller must not look for it again.
        m_p = found + end.size();
        *hasValue = value;
        *inlineText = !value;
        return true;
    }

    // Reads the cell whose start tag is in m_tag and adds it to the batch. There are three ways
    // out with a cell: plain inline text and plain numbers are copied as they stand, and the rest
    // is interpreted, formatted and cleaned.
    [[nodiscard]] bool readCell(int row)
    {
        const Attribute *reference = m_tag.attribute("r");
        int cellRow = -1, column = -1;
        // The cell must name its own place, and in the row that holds it: "B3" is taken only
        // inside row 3.
        if (!reference || !reference->plain
            || !parseCellReference(reference->value.data(), int(reference->value.size()), &cellRow, &column)
            || cellRow != row)
            return false;
        const Attribute *type = m_tag.attribute("t");
        if (type && !type->plain)
            return false;
        const Attribute *style = m_tag.attribute("s");
        int format = 0;
        if (style) {
            if (!style->plain)
                return false;
            // A missing or empty style means format 0.
            format = style->value.empty() ? 0 : digitsValue(style->value);
            if (format < 0)
                return false;
        }
        const std::vector<char> &dates = m_settings.dateFormats;
        // A format beyond the list is treated like format 0, so the list needs at least one entry.
        const bool dateFormat = format < int(dates.size()) ? dates[size_t(format)] != 0 : dates.at(0) != 0;

        Spreadsheet::Cell cell;
        bool hasValue = false;
        bool plainValue = false;
        bool inlineText = false;
        // Text found by the quick way makes the cell a string, just as an is element does below,
        // whatever its type attribute says.
        if (!m_tag.empty && m_tag.name == std::string_view("c") && readUsualContent(&hasValue, &inlineText)) {
            if (hasValue) {
                setUtf8(m_value, m_bytes);
                plainValue = isPlainDecimal(m_bytes);
            } else {
                cell.type = CellType::String;
            }
        } else if (!m_tag.empty) {
            const std::string_view name = m_tag.name;
            bool more = false;
            while (nextChild(name, &more) && more) {
                if (m_tag.is("v")) {
                    if (!readElementText(m_tag, m_bytes))
                        return false;
                    setUtf8(m_value, m_bytes);
                    plainValue = isPlainDecimal(m_bytes);
                    hasValue = true;
                } else if (m_tag.is("f")) {
                    cell.hasFormula = true;
                    // The formula's text is read only to check its markup. It may overwrite
                    // m_bytes, because a value read before it is already in m_value.
                    if (!readElementText(m_tag, m_bytes))
                        return false;
                } else if (m_tag.is("is")) {
                    cell.type = CellType::String;
                    if (!readStringItem(m_tag, m_inlineBytes))
                        return false;
                    inlineText = true;
                } else if (!skipElement(m_tag)) {
                    return false;
                }
            }
            if (more)
                return false;
        }
        // Tested only after the content was read, so that the cursor stands behind the cell. A
        // cell outside the sheet's limits is dropped without failing the batch.
        if (cellRow < 0 || column < 0 || cellRow >= m_maxRows || column >= m_maxColumns)
            return true;
        if (inlineText) {
            // Most texts are plain: copied straight to the batch, they make no text of their own.
            if (!hasValue && isPlainCellText(m_inlineBytes, m_settings.trim)) {
                QString &out = m_batch.m_text;
                // The size of the text before appending is where this cell's text starts, so the
                // cell must be added first. The kind -2 is the one given to cells that are no
                // dates.
                m_batch.m_cells.push_back({column, true, -2, out.size(), m_inlineBytes.size()});
                out += QLatin1String(m_inlineBytes.constData(), m_inlineBytes.size());
                return true;
            }
            // An escape is ASCII, so the bytes hold its start where the text does.
            cell.text = m_inlineBytes.contains("_x") ? decodeXlsxEscapes(QString::fromUtf8(m_inlineBytes))
                                                     : QString::fromUtf8(m_inlineBytes);
        }
        // A number written as its own shortest text reads as that text where the locale writes
        // numbers as the file does.
        if (hasValue && !type && !dateFormat && m_settings.plainNumbers && plainValue) {
            // A cell with a type attribute does not come here, not even one with t="n".
            QString &out = m_batch.m_text;
            m_batch.m_cells.push_back({column, true, -2, out.size(), m_value.size()});
            out += m_value;
            return true;
        }
        // Stays -1 unless the value is a valid shared index, which tells the two sources of a
        // string apart below.
        int sharedString = -1;
        if (hasValue) {
            m_type = type ? QString::fromLatin1(type->value.data(), int(type->value.size())) : QString();
            interpretXlsxValue(m_type, m_value, m_sharedCount, *m_settings.book, &cell, &sharedString);
        }

        QString text;
        qint8 dateKind = -2;
        bool used = true;
        switch (cell.type) {
        case CellType::Number:
            // A number counts as a date either by its own ISO form or by the cell's style.
            if (cell.isoDate || dateFormat) {
                dateKind = qint8(SheetValues::dateKind(m_date1904, cell.number));
                text = SheetValues::dateText(m_date1904, cell.number, 4);
            } else {
                text = SheetValues::numberText(m_settings.locale, cell.number);
            }
            break;
        case CellType::String:
            // A copy of its own, so that cleaning it changes it in place.
            text = sharedString >= 0 ? m_settings.sharedStrings->cell(sharedString).toString()
                                     : std::move(cell.text);
            break;
        case CellType::Boolean:
            text = boolText(cell.number != 0);
            break;
        case CellType::Blank:
            // A cell without a value counts as used only if it holds a formula. One that has just
            // a style is still listed, but as unused.
            used = cell.hasFormula;
            break;
        // Other types, errors among them, are listed as used with empty text.
        default:
            break;
        }
        if (!text.isEmpty()) {
            cleanCellText(text, m_settings.trim, m_settings.flattenBreaks);
            // Line breaks that are kept become single line feeds. The pair can still occur here,
            // for instance where an escape gave the carriage return.
            if (!m_settings.flattenBreaks)
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
        QString &out = m_batch.m_text;
        // If the buffer holds 10 characters and the text is "abc", the cell gets offset 10 and
        // length 3. Empty text gives length 0.
        m_batch.m_cells.push_back({column, used, dateKind, out.size(), text.size()});
        out += text;
        return true;
    }

    const XlsxRowSettings &m_settings;
    XlsxRowBatch &m_batch;
    // The next byte to read; it never passes m_end, and the bytes are not assumed to end in a
    // null.
    const char *m_p;
    const char *m_end;
    const int m_maxRows;
    const int m_maxColumns;
    const bool m_date1904;
    const int m_sharedCount;
    // The tag last read by parse or nextChild, shared by readRow and readCell: reading a child
    // replaces its parent's tag.
    Tag m_tag;
    QByteArray m_bytes;
    // Apart from m_bytes, so that a cell's inline text and its value or formula do not overwrite
    // each other.
    QByteArray m_inlineBytes;
    QString m_type;
    QString m_value;
    // readStringItem's own.
    std::vector<std::string_view> m_open;
    // A Tag apart from m_tag, so that reading the parts of an inline string leaves the tag of its
    // is element alone.
    Tag m_inner;
    QByteArray m_piece;
};

// Parses bytes into rows, cells and text. It can be called again after bytes has changed, as it
// clears the earlier results first. Afterwards either m_usual is true and the results are
// complete, or it is false and they are empty.
void XlsxRowBatch::parse(const XlsxRowSettings &settings)
{
    m_rows.clear();
    m_cells.clear();
    m_text.resize(0);
    // The parser itself does not look for control characters or broken UTF-8, so this check has to
    // come first.
    m_usual = !holdsUnusualBytes(bytes);
    if (!m_usual)
        return;
    // A guess that spares the text some growing: 4000 bytes of markup reserve 1000 characters.
    // More text than that still fits, at the cost of growing.
    m_text.reserve(bytes.size() / 4);
    m_usual = XlsxRowParser(settings, *this).parse();
    if (!m_usual) {
        // The parser may have stopped in the middle of a row, so what it had added is dropped
        // rather than left half done.
        m_rows.clear();
        m_cells.clear();
        m_text.clear();
    }
}

} // namespace Spreadsheet
