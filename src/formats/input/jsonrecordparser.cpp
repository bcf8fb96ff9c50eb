/*
 * Reads one JSON object at a time into a list of members, each holding a key number and the
 * position of its cleaned value. readMembers drives the work: readString decodes a key, knownKey
 * looks up its number, and readValue sends the value on as a string, a literal or a number. Text
 * that needs no change is kept as an offset into the input, and the rest is copied to
 * m_recordText, so both must stay as they are while a member's texts are in use. Every reading
 * step moves m_at forward and leaves it wherever a failure occurs, so a caller that tries again
 * must set it back itself.
 */
#include "jsonrecordparser.h"

#include "core/casing.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/jsonreader.h"
#include "services/memoryguard.h"

#include <charconv>
#include <cmath>

namespace {

// Longer numbers go to the tree read, whose conversion is then the one that counts.
constexpr int jsonScanLongestNumber = 64;

int jsonScanHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool jsonScanIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Narrows a number of the strict grammar to its shortest fixed text where it has no exponent and
// at most 15 significant digits: such a number reads back from its double as written, less the
// trailing zeros of its fraction and the sign of a zero. False for any other number.
bool jsonScanNumberAsWritten(const QChar *&first, const QChar *&last)
{
    constexpr qsizetype digitsThatReadBack = 15;
    // The sign is left out of the digit count, but first still points at it, so -12.500 is
    // narrowed to -12.5 with a count of 3.
    const QChar *digits = first->unicode() == u'-' ? first + 1 : first;
    const QChar *end = last;
    const QChar *dot = nullptr;
    bool zero = true;
    for (const QChar *c = digits; c < end; ++c) {
        const char16_t u = c->unicode();
        if (u == u'.')
            dot = c;
        else if (!jsonScanIsDigit(u))
            return false;
        else
            zero = zero && u == u'0';
    }
    // The strict grammar puts a digit right after the sign, so -0.00 becomes the single character
    // 0.
    if (zero) {
        first = digits;
        last = digits + 1;
        return true;
    }
    // Only zeros after a point may go: 100 keeps its zeros. The loop stops at the point at the
    // latest, and 3.000 then loses the point too.
    if (dot) {
        while (end[-1].unicode() == u'0')
            --end;
        if (end - 1 == dot)
            end = dot;
    }
    // Zeros that lead the fraction count too: a bound, not the exact count.
    qsizetype count = (dot ? dot : end) - digits;
    // A lone zero before the point is not significant: 0.25 counts as 2 digits, while 0.000678
    // counts as 6 because of its leading fraction zeros.
    if (count == 1 && digits->unicode() == u'0')
        count = 0;
    if (dot && end > dot)
        count += end - dot - 1;
    if (count > digitsThatReadBack)
        return false;
    last = end;
    return true;
}

} // namespace

JsonRecordParser::JsonRecordParser(bool trim, bool simplify)
    : m_trim(trim)
    , m_simplify(simplify)
    , m_numberLocale(jsonNumberLocale())
{
    // A locale with other digits, signs or decimal point writes every number itself.
    m_numbersAsWritten = true;
    // The samples cover a sign, a fraction, a whole number, a signed zero and a small value. One
    // mismatch turns the shortcut off for the parser's whole life.
    for (const char *written : {"-1234567890.5", "0.25", "100", "-0.0", "0.000678", "98765.4321"}) {
        const QString text = QString::fromLatin1(written);
        const QChar *first = text.constData();
        const QChar *last = first + text.size();
        double value = 0;
        std::from_chars(written, written + text.size(), value);
        // The narrowing has to run before the comparison, because it moves first and last through
        // its reference parameters.
        m_numbersAsWritten = m_numbersAsWritten && jsonScanNumberAsWritten(first, last)
            && QStringView(first, last) == jsonNumberText(value, m_numberLocale);
    }
    // Reserved, so that emptying them keeps their storage.
    for (QString *scratch : {&m_recordText, &m_keyScratch, &m_valueScratch})
        scratch->reserve(256);
}

void JsonRecordParser::skipSpace()
{
    while (m_at < m_end) {
        const char16_t c = m_at->unicode();
        if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t')
            return;
        ++m_at;
    }
}

bool JsonRecordParser::take(char16_t c)
{
    // Moves on only when the character matches, so callers can try alternatives one after another
    // at the same place.
    if (m_at == m_end || m_at->unicode() != c)
        return false;
    ++m_at;
    return true;
}

bool JsonRecordParser::readMembers()
{
    m_members.clear();
    m_recordText.resize(0);
    skipSpace();
    // An empty object is accepted only here. After a comma the loop insists on another key, so a
    // trailing comma before the brace fails.
    if (take(u'}'))
        return true;
    for (;;) {
        QStringView key;
        if (!take(u'"') || !readString(m_keyScratch, key))
            return false;
        Member member {knownKey(key, int(m_members.size())), 0, 0, 0, 0, false};
        if (member.key < 0) {
            // The key may be a view of m_keyScratch, which the next escaped key overwrites, so a
            // new key is copied. A known key needs only its number.
            member.keyStart = m_recordText.size();
            member.keyLength = int(key.size());
            m_recordText.append(key.data(), int(key.size()));
        }
        skipSpace();
        if (!take(u':'))
            return false;
        skipSpace();
        if (!readValue(member))
            return false;
        m_members.push_back(member);
        // One record may hold a million members: what they add is counted as it comes.
        MemoryGuard::addGrowth(qint64(sizeof(Member)) + 2 * member.keyLength);
        skipSpace();
        if (take(u'}'))
            return true;
        if (!take(u','))
            return false;
        skipSpace();
    }
}

// Starts just after the opening quote and ends just after the closing one. Without escapes the
// result is a view of the input; otherwise it is a view of scratch, good only until scratch is
// used again.
bool JsonRecordParser::readString(QString &scratch, QStringView &text)
{
    const QChar *start = m_at;
    bool escaped = false;
    while (m_at < m_end) {
        const char16_t c = m_at->unicode();
        if (c == u'"') {
            text = escaped ? QStringView(scratch) : QStringView(start, m_at);
            ++m_at;
            return true;
        }
        if (c == u'\\') {
            // The first escape copies everything before it to scratch; from then on each character
            // has to be appended as well.
            if (!escaped) {
                scratch.resize(0);
                scratch.append(start, int(m_at - start));
                escaped = true;
            }
            if (++m_at == m_end)
                return false;
            char16_t decoded = 0;
            switch (m_at->unicode()) {
            case u'"':
            case u'\\':
            case u'/':
                decoded = m_at->unicode();
                break;
            case u'b':
                decoded = u'\b';
                break;
            case u'f':
                decoded = u'\f';
                break;
            case u'n':
                decoded = u'\n';
                break;
            case u'r':
                decoded = u'\r';
                break;
            case u't':
                decoded = u'\t';
                break;
            case u'u':
                // m_at stands on the u, so the letter and its four digits need 5 characters.
                if (m_end - m_at < 5)
                    return false;
                for (int i = 1; i <= 4; ++i) {
                    const int digit = jsonScanHexDigit(m_at[i].unicode());
                    if (digit < 0)
                        return false;
                    decoded = char16_t(decoded * 16 + digit);
                }
                // Each escape stands for one code unit, paired or not, as the tree read keeps it.
                m_at += 4;
                break;
            default:
                return false;
            }
            scratch.append(QChar(decoded));
            ++m_at;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            // A lone surrogate as written would not reach the tree read as itself.
            if (!QChar::isHighSurrogate(c) || m_end - m_at < 2 || !m_at[1].isLowSurrogate())
                return false;
            if (escaped)
                scratch.append(m_at, 2);
            m_at += 2;
            continue;
        }
        if (escaped)
            scratch.append(*m_at);
        ++m_at;
    }
    return false;
}

bool JsonRecordParser::readValue(Member &member)
{
    if (m_at == m_end)
        return false;
    const auto literal = [this](QLatin1String word) {
        // What follows the word is not checked here: readMembers accepts only space, a comma or a
        // closing brace next, so truex fails there.
        if (m_end - m_at < word.size())
            return false;
        for (int i = 0; i < word.size(); ++i) {
            if (m_at[i] != QLatin1Char(word[i]))
                return false;
        }
        m_at += word.size();
        return true;
    };
    const char16_t c = m_at->unicode();
    if (c == u'"') {
        ++m_at;
        QStringView value;
        if (!readString(m_valueScratch, value))
            return false;
        const QStringView cleaned = DelimitedParser::cleanedCell(value, m_trim, m_simplify, m_cleanScratch);
        // The address tells whether the cleaned text still lies in the input. If not, it is in a
        // scratch string that a later value may overwrite, so keepOwn copies it. An empty text
        // gets offset 0, as its address need not lie in the input.
        if (cleaned.isEmpty() || (cleaned.data() >= m_begin && cleaned.data() < m_end)) {
            member.start = cleaned.isEmpty() ? 0 : cleaned.data() - m_begin;
            member.length = int(cleaned.size());
        } else {
            keepOwn(member, cleaned);
        }
        return true;
    }
    if (c == u't' || c == u'f' || c == u'n') {
        // The literals as written are the texts the tree read gives them.
        const qsizetype start = m_at - m_begin;
        if (!literal(c == u't'       ? QLatin1String("true")
                         : c == u'f' ? QLatin1String("false")
                                     : QLatin1String("null")))
            return false;
        member.start = start;
        member.length = int(m_at - m_begin - start);
        return true;
    }
    // Nested objects and arrays end up here too and fail for want of a digit, which keeps the
    // records flat.
    return readNumber(member);
}

bool JsonRecordParser::readNumber(Member &member)
{
    // Only the strict grammar: the tree read takes some other forms its own way.
    const QChar *start = m_at;
    bool nonZero = false;
    const auto digits = [&] {
        const QChar *first = m_at;
        for (; m_at < m_end && jsonScanIsDigit(m_at->unicode()); ++m_at)
            nonZero = nonZero || m_at->unicode() != u'0';
        return m_at > first;
    };
    take(u'-');
    // A leading zero stands alone: of 012 only the 0 is taken, and readMembers then fails on the
    // 1.
    if (!take(u'0') && (m_at == m_end || m_at->unicode() == u'0' || !digits()))
        return false;
    if (take(u'.') && !digits())
        return false;
    // Saved before the exponent is read, since its digits set nonZero too: 0e5 is a true zero, not
    // a number lost to underflow.
    const bool mantissaNonZero = nonZero;
    if (take(u'e') || take(u'E')) {
        if (!take(u'+'))
            take(u'-');
        if (!digits())
            return false;
    }
    // The limit also keeps the copy below within the ascii buffer.
    const qsizetype length = m_at - start;
    if (length > jsonScanLongestNumber)
        return false;
    const QChar *first = start;
    const QChar *last = m_at;
    if (m_numbersAsWritten && jsonScanNumberAsWritten(first, last)) {
        member.start = first - m_begin;
        member.length = int(last - first);
        return true;
    }
    char ascii[jsonScanLongestNumber];
    // The grammar has let through only ASCII characters, so the narrowing loses nothing.
    for (qsizetype i = 0; i < length; ++i)
        ascii[i] = char(start[i].unicode());
    double value = 0;
    const std::from_chars_result result = std::from_chars(ascii, ascii + length, value);
    // Out of range, or a number that is not zero read as zero: the tree read reports it.
    if (result.ec != std::errc() || result.ptr != ascii + length || !std::isfinite(value)
        || (value == 0 && mantissaNonZero))
        return false;
    QString text = jsonNumberText(value, m_numberLocale);
    cleanCellText(text, m_trim, m_simplify);
    keepOwn(member, text);
    return true;
}

void JsonRecordParser::keepOwn(Member &member, QStringView text)
{
    member.own = true;
    // An offset rather than a pointer, because later appends may move the storage of m_recordText.
    member.start = m_recordText.size();
    member.length = int(text.size());
    m_recordText.append(text.data(), int(text.size()));
}

int JsonRecordParser::knownKey(QStringView key, int position) const
{
    // Tries the key that stood at this position in the previous record, which saves the lookup
    // when records repeat their keys in order. Every number in m_previousKeys must therefore be a
    // valid index into m_keyTexts.
    if (size_t(position) < m_previousKeys.size()) {
        const int previous = m_previousKeys[size_t(position)];
        if (QStringView(m_keyTexts[size_t(previous)]) == key)
            return previous;
    }
    return keyNumber(key);
}

int JsonRecordParser::keyNumber(QStringView key) const
{
    return m_keyNumbers.find(key);
}

QStringView JsonRecordParser::keyText(const Member &member) const
{
    if (member.key >= 0)
        return m_keyTexts[size_t(member.key)];
    return QStringView(m_recordText).mid(member.keyStart, member.keyLength);
}

QStringView JsonRecordParser::valueText(const Member &member) const
{
    if (member.own)
        return QStringView(m_recordText).mid(int(member.start), member.length);
    return QStringView(m_begin + member.start, member.length);
}

int JsonRecordParser::addKey(QStringView key)
{
    // The key's index here must equal the number m_keyNumbers gives it, so both grow together and
    // a key may be added only once. The lookup gets the stored copy because the key passed in may
    // view a record text that is soon overwritten.
    m_keyTexts.push_back(key.toString());
    return m_keyNumbers.add(m_keyTexts.back());
}
