#include "jsonrecordscanner.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/numbers.h"
#include "core/progressstep.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/inputreader.h"
#include "formats/input/jsonreader.h"
#include "services/memoryguard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Blocks of about the size the delimited reader hands over.
constexpr int jsonScanBlockCharacters = 1 << 18;
// Longer numbers go to the tree read, whose conversion is then the one that counts.
constexpr int jsonScanLongestNumber = 64;
// What a new key holds besides its characters: its text's header, its column and the slots that
// find both.
constexpr qint64 jsonScanBytesPerKey = 96;
// How far before the end of the text read so far a record can fail for want of what follows (a
// \u escape, a literal, a surrogate pair).
constexpr int jsonScanLookahead = 8;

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

} // namespace

JsonRecordScanner::JsonRecordScanner(InputReader &reader)
    : m_reader(reader)
    , m_trim(reader.options().trimWhitespace)
    , m_simplify(reader.options().simplifyWhitespace)
    , m_ignoreEmptyRows(reader.options().ignoreEmptyRows)
    , m_rows(reader.options().ignoreEmptyRows, jsonScanBlockCharacters)
{
    // Reserved, so that emptying them keeps their storage.
    for (QString *scratch : {&m_recordText, &m_keyScratch, &m_valueScratch})
        scratch->reserve(256);
}

bool JsonRecordScanner::read(QStringView text)
{
    m_begin = text.data();
    m_at = m_begin;
    m_end = m_begin + text.size();
    return scan(text.size());
}

bool JsonRecordScanner::read(const MoreText &more, qint64 expectedCharacters)
{
    m_more = more;
    m_begin = m_window.constData();
    m_at = m_begin;
    m_end = m_begin;
    return scan(expectedCharacters);
}

bool JsonRecordScanner::scan(qint64 expectedCharacters)
{
    if (!haveText())
        return false;
    // The tree read passes over a byte-order mark at the start.
    if (m_at->unicode() == 0xfeff)
        ++m_at;
    if (!skipSpaceAcrossPieces() || !take(u'[') || !skipSpaceAcrossPieces())
        return false;
    ProgressSink &progress = m_reader.node();
    // Records space the reports, which give the share of the text read.
    constexpr ProgressStep recordSpacing(std::numeric_limits<qint64>::max());
    for (qint64 records = 0;; ++records) {
        if (recordSpacing.isDue(records)) {
            const qint64 done = m_dropped + (m_at - m_begin);
            progress.reportProgress(std::min(done, expectedCharacters), expectedCharacters, 1, 0.0, 1.0);
        }
        MemoryGuard::check();
        const QChar *record = m_at;
        while (!take(u'{') || !readMembers()) {
            // Cut off by the end of the pieces read so far: read on and try the record again, with
            // twice the text at least, so that a long record is not scanned over and over.
            if (m_end - m_at > jsonScanLookahead)
                return false;
            const qsizetype had = m_end - record;
            bool grew = false;
            while (m_end - record < 2 * had && readMore(record))
                grew = true;
            if (!grew)
                return false;
            MemoryGuard::check();
            m_at = record;
        }
        if (!placeRecord())
            return false;
        m_reader.probeAllocation();
        if (!skipSpaceAcrossPieces())
            return false;
        if (take(u']'))
            break;
        if (!take(u',') || !skipSpaceAcrossPieces())
            return false;
    }
    if (skipSpaceAcrossPieces())
        return false;
    // Without columns the tree read's dataset has no blocks to keep.
    if (m_rows.header().size() == 0)
        return false;
    m_rows.fillDataset(m_reader.dataset());
    return true;
}

bool JsonRecordScanner::readMore(const QChar *&keep)
{
    if (!m_more)
        return false;
    const qsizetype kept = keep - m_begin;
    const qsizetype at = m_at - m_begin;
    m_window.remove(0, int(kept));
    m_dropped += kept;
    const qsizetype had = m_window.size();
    const bool more = m_more(m_window);
    MemoryGuard::addGrowth(2 * qint64(m_window.size() - had));
    if (!more)
        m_more = nullptr;
    m_begin = m_window.constData();
    m_end = m_begin + m_window.size();
    keep = m_begin;
    m_at = m_begin + (at - kept);
    return more;
}

bool JsonRecordScanner::haveText()
{
    while (m_at == m_end) {
        const QChar *here = m_at;
        if (!readMore(here))
            return false;
    }
    return true;
}

bool JsonRecordScanner::skipSpaceAcrossPieces()
{
    for (;;) {
        skipSpace();
        if (m_at < m_end)
            return true;
        if (!haveText())
            return false;
    }
}

void JsonRecordScanner::skipSpace()
{
    while (m_at < m_end) {
        const char16_t c = m_at->unicode();
        if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t')
            return;
        ++m_at;
    }
}

bool JsonRecordScanner::take(char16_t c)
{
    if (m_at == m_end || m_at->unicode() != c)
        return false;
    ++m_at;
    return true;
}

bool JsonRecordScanner::readMembers()
{
    m_members.clear();
    m_recordText.resize(0);
    skipSpace();
    if (take(u'}'))
        return true;
    for (;;) {
        QStringView key;
        if (!take(u'"') || !readString(m_keyScratch, key))
            return false;
        Member member {knownKey(key, int(m_members.size())), 0, 0, 0, 0, false};
        if (member.key < 0) {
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

bool JsonRecordScanner::readString(QString &scratch, QStringView &text)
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

bool JsonRecordScanner::readValue(Member &member)
{
    if (m_at == m_end)
        return false;
    const auto literal = [this](QLatin1String word) {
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
        if (cleaned.isEmpty() || (cleaned.data() >= m_begin && cleaned.data() < m_end)) {
            member.start = cleaned.isEmpty() ? 0 : cleaned.data() - m_begin;
            member.length = int(cleaned.size());
        } else {
            keepOwn(member, cleaned);
        }
        return true;
    }
    QString text;
    if (c == u't' || c == u'f') {
        const bool value = c == u't';
        if (!literal(value ? QLatin1String("true") : QLatin1String("false")))
            return false;
        text = boolText(value);
    } else if (c == u'n') {
        if (!literal(QLatin1String("null")))
            return false;
        text = QStringLiteral("null");
    } else if (!readNumber(text)) {
        return false;
    }
    cleanCellText(text, m_trim, m_simplify);
    keepOwn(member, text);
    return true;
}

bool JsonRecordScanner::readNumber(QString &text)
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
    if (!take(u'0') && (m_at == m_end || m_at->unicode() == u'0' || !digits()))
        return false;
    if (take(u'.') && !digits())
        return false;
    const bool mantissaNonZero = nonZero;
    if (take(u'e') || take(u'E')) {
        if (!take(u'+'))
            take(u'-');
        if (!digits())
            return false;
    }
    const qsizetype length = m_at - start;
    if (length > jsonScanLongestNumber)
        return false;
    char ascii[jsonScanLongestNumber];
    for (qsizetype i = 0; i < length; ++i)
        ascii[i] = char(start[i].unicode());
    double value = 0;
    const std::from_chars_result result = std::from_chars(ascii, ascii + length, value);
    // Out of range, or a number that is not zero read as zero: the tree read reports it.
    if (result.ec != std::errc() || result.ptr != ascii + length || !std::isfinite(value)
        || (value == 0 && mantissaNonZero))
        return false;
    text = jsonNumberText(value);
    return true;
}

void JsonRecordScanner::keepOwn(Member &member, QStringView text)
{
    member.own = true;
    member.start = m_recordText.size();
    member.length = int(text.size());
    m_recordText.append(text.data(), int(text.size()));
}

int JsonRecordScanner::knownKey(QStringView key, int position) const
{
    if (size_t(position) < m_previousKeys.size()) {
        const int previous = m_previousKeys[size_t(position)];
        if (QStringView(m_keyTexts[size_t(previous)]) == key)
            return previous;
    }
    return keyNumber(key);
}

int JsonRecordScanner::keyNumber(QStringView key) const
{
    return m_keyNumbers.find(key, [this](int number) { return QStringView(m_keyTexts[size_t(number)]); });
}

QStringView JsonRecordScanner::keyText(const Member &member) const
{
    if (member.key >= 0)
        return m_keyTexts[size_t(member.key)];
    return QStringView(m_recordText).mid(member.keyStart, member.keyLength);
}

QStringView JsonRecordScanner::valueText(const Member &member) const
{
    if (member.own)
        return QStringView(m_recordText).mid(int(member.start), member.length);
    return QStringView(m_begin + member.start, member.length);
}

bool JsonRecordScanner::placeRecord()
{
    m_rows.startRecord();
    bool ordered = false;
    for (int i = 0; i < int(m_members.size()) && !ordered; ++i) {
        const int key = m_members[size_t(i)].key;
        if (key < 0) {
            ordered = true;
            break;
        }
        const int column = m_keyColumns[size_t(key)];
        if (m_rows.isPlaced(column))
            ordered = true;
        else
            m_rows.place(column, i);
    }
    // A new key or two members for one column: the order of the keys decides.
    if (ordered && !placeInKeyOrder())
        return false;
    m_previousKeys.resize(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i)
        m_previousKeys[i] = m_members[i].key;
    writeRow();
    return true;
}

bool JsonRecordScanner::placeInKeyOrder()
{
    // Keys past U+D7FF sort by code unit or by code point depending on how they were written.
    for (const Member &member : m_members) {
        const QStringView key = keyText(member);
        if (std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() >= 0xd800; }))
            return false;
    }
    std::vector<int> order(m_members.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Of equal keys the last one written counts, as it does in the tree read.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return keyText(m_members[size_t(a)]) < keyText(m_members[size_t(b)]);
    });
    m_rows.startRecord();
    for (const int i : order) {
        Member &member = m_members[size_t(i)];
        if (member.key < 0) {
            const QStringView key = keyText(member);
            const int found = keyNumber(key);
            if (found >= 0) {
                member.key = found;
            } else {
                member.key = int(m_keyTexts.size());
                // The key's text, its column's name and the lookups of both.
                MemoryGuard::addGrowth(2 * qint64(key.size()) + jsonScanBytesPerKey);
                m_keyTexts.push_back(key.toString());
                QString name = m_keyTexts.back();
                name.replace(QLatin1Char('.'), QLatin1Char('-'));
                cleanCellText(name, m_trim, m_simplify);
                m_keyColumns.push_back(m_rows.header().columnOf(name));
                m_keyNumbers.insert(m_keyTexts.back(), member.key);
            }
        }
        m_rows.place(m_keyColumns[size_t(member.key)], i);
    }
    return true;
}

void JsonRecordScanner::writeRow()
{
    // The tree read gives every element an empty row before its record's.
    if (!m_ignoreEmptyRows)
        m_rows.appendEmptyRow();
    m_rows.writeRow([this](int member) { return valueText(m_members[size_t(member)]); });
}
