/*
 * Splits a sheet part's markup, given in pieces cut anywhere, into what lies outside the rows and
 * what is wanted of the rows. add is a state machine that tells tags from text, comments, sections
 * and instructions; it files raw bytes through pass and gives each tag it gathers to onTag, which
 * moves m_phase from Head through Content to Tail. With Rows::Dropped, passCells skips the cells
 * and only certain row tags are kept; with Rows::Carried, the bytes after the last row holding a
 * value are kept and the range of cells with values is tracked.
 */
#include "sheetdatascanner.h"

#include "xlsxpackage.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Spreadsheet {

namespace {

bool isMarkupSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the value of a start tag's attribute lies in the tag's bytes; false when it has none.
bool tagAttribute(const QByteArray &tag, const char *name, const char **value, qsizetype *length)
{
    const char *p = tag.constData() + 1;
    const char *end = tag.constData() + tag.size();
    while (p < end && !isMarkupSpace(*p) && *p != '>' && *p != '/')
        ++p;
    const size_t nameLength = std::strlen(name);
    // Attributes are walked one by one, values and all, so that a name inside a quoted value is
    // not taken for an attribute. For a row tag with r="5", value points at the 5 and length is 1.
    for (;;) {
        while (p < end && isMarkupSpace(*p))
            ++p;
        const char *attributeName = p;
        while (p < end && *p != '=' && !isMarkupSpace(*p) && *p != '>' && *p != '/')
            ++p;
        const size_t attributeLength = size_t(p - attributeName);
        while (p < end && isMarkupSpace(*p))
            ++p;
        if (p >= end || *p != '=')
            return false;
        ++p;
        while (p < end && isMarkupSpace(*p))
            ++p;
        if (p >= end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        const char *start = p;
        while (p < end && *p != quote)
            ++p;
        if (p >= end)
            return false;
        if (attributeLength == nameLength && std::memcmp(attributeName, name, nameLength) == 0) {
            *value = start;
            *length = p - start;
            return true;
        }
        ++p;
    }
}

bool tagHasAttribute(const QByteArray &tag, const char *name)
{
    const char *value = nullptr;
    qsizetype length = 0;
    return tagAttribute(tag, name, &value, &length);
}

// A 1-based number of decimal digits as a 0-based index; -1 when it is none.
int indexOfDigits(const char *text, qsizetype length)
{
    // Nine digits at most, so that number cannot overflow an int. "12" gives 11, and "0" gives -1,
    // like text that is no number.
    if (length <= 0 || length > 9)
        return -1;
    int number = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number - 1;
}

// Where the first '<' from at lies, or size. The markup between is short: it is looked at eight
// bytes at a time in place, sooner than a call would look.
qsizetype nextOpening(const char *data, qsizetype at, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        std::memcpy(&word, data + at, sizeof word);
        // The xor turns each '<' byte to zero. Taking one from a zero byte sets its high bit, but
        // the borrow may set it falsely in the byte above, so only the lowest set bit counts. Read
        // as little-endian, the lowest byte is the first in memory: a '<' third in the word sets
        // bit 23, and 23 / 8 is 2.
        const quint64 opening = qFromLittleEndian(word) ^ (ones * '<');
        // The lowest byte that held a '<' is the lowest one set here.
        const quint64 found = (opening - ones) & ~opening & highs;
        if (found)
            return at + qCountTrailingZeroBits(found) / 8;
    }
    while (at < size && data[at] != '<')
        ++at;
    return at;
}

// Inside a row, where the first '<' lies that may end it: one before '/' and first, or before '!'
// or '?', which open markup that may hold anything; or, nearer than a few bytes to size, the first
// '<'. Sixteen bytes are looked at a time where the processor can: the tags of cells and values
// between are passed without a look at each.
qsizetype nextRowEnd(const char *data, qsizetype at, qsizetype size, char first)
{
#if defined(__SSE2__)
    const __m128i opening = _mm_set1_epi8('<');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i name = _mm_set1_epi8(first);
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i question = _mm_set1_epi8('?');
    // 18 is a block of 16 and the two bytes past it that the shifted loads reach. Each of the 16
    // places is compared together with the two after it, so a match across two blocks is not lost.
    for (; at + 18 <= size; at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 2));
        const __m128i ending = _mm_and_si128(_mm_cmpeq_epi8(next, slash), _mm_cmpeq_epi8(after, name));
        const __m128i opaque = _mm_or_si128(_mm_cmpeq_epi8(next, bang), _mm_cmpeq_epi8(next, question));
        const int found
            = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, opening), _mm_or_si128(ending, opaque)));
        if (found)
            return at + qCountTrailingZeroBits(quint32(found));
    }
#else
    Q_UNUSED(first);
#endif
    return nextOpening(data, at, size);
}

constexpr int sheetRowLimit = 1048576;
constexpr int sheetColumnLimit = 16384;

} // namespace

SheetDataScanner::SheetDataScanner(Rows rows)
    : m_rows(rows)
{
    // Reserved, so that emptying it between tags keeps its room.
    m_tag.reserve(256);
}

// Files raw bytes by the phase they arrive in. A tag's bytes come here before onTag changes the
// phase, so the sheetData start tag still goes to m_outside, and its end tag to m_pending or, with
// dropped rows, nowhere.
void SheetDataScanner::pass(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    if (m_phase != Phase::Content)
        m_outside.append(data, int(size));
    else if (m_rows == Rows::Carried)
        m_pending.append(data, int(size));
}

// Pieces may be cut at any byte: m_state, m_tag, m_quote and m_before carry what is open into the
// next call, and m_offset counts bytes over the pieces so far, not within one.
void SheetDataScanner::add(const QByteArray &piece)
{
    const char *data = piece.constData();
    const qsizetype size = piece.size();
    qsizetype i = 0;
    while (i < size) {
        switch (m_state) {
        case State::Text: {
            if (m_phase == Phase::Content && m_rows == Rows::Dropped) {
                // A shortcut that builds no tags. It stops at a '<' that needs the full look,
                // which the search below then finds at once, or at the piece's end.
                i = passCells(data, i, size);
                if (i >= size)
                    break;
            }
            const void *found = std::memchr(data + i, '<', size_t(size - i));
            const qsizetype end = found ? static_cast<const char *>(found) - data : size;
            pass(data + i, end - i);
            m_offset += end - i;
            i = end;
            if (found) {
                m_state = State::Tag;
                m_tagStart = m_offset;
                m_quote = 0;
                m_tag.resize(0);
                m_tag.append('<');
                pass(data + i, 1);
                ++i;
                ++m_offset;
            }
            break;
        }
        case State::Tag: {
            // The first bytes tell a comment, a section or an instruction from a tag: they are taken
            // one at a time, the rest up to the byte that ends the tag, past quoted values.
            const bool declaration = m_tag.size() > 1 && m_tag.at(1) == '!';
            qsizetype end = i + 1;
            bool ended = false;
            // Nine is the length of the CDATA opening, the longest one told apart. Once a tag is
            // that long, or its second byte is not '!', it can no longer turn into something else,
            // and whole runs are taken.
            if (m_tag.size() >= 9 || (m_tag.size() > 1 && !declaration)) {
                end = i;
                while (end < size) {
                    // A '>' inside a quoted value does not end the tag. Where the piece ends
                    // inside a value, m_quote stays set and the next piece goes on looking for the
                    // closing quote.
                    if (m_quote) {
                        const void *close = std::memchr(data + end, m_quote, size_t(size - end));
                        if (!close) {
                            end = size;
                            break;
                        }
                        end = static_cast<const char *>(close) - data + 1;
                        m_quote = 0;
                        continue;
                    }
                    const void *found = std::memchr(data + end, '>', size_t(size - end));
                    const char *limit = found ? static_cast<const char *>(found) : data + size;
                    const void *quote = std::memchr(data + end, '"', size_t(limit - (data + end)));
                    if (const void *single = std::memchr(data + end, '\'', size_t(limit - (data + end))))
                        quote = !quote || single < quote ? single : quote;
                    if (quote) {
                        m_quote = *static_cast<const char *>(quote);
                        end = static_cast<const char *>(quote) - data + 1;
                        continue;
                    }
                    end = limit - data + (found ? 1 : 0);
                    ended = found != nullptr;
                    break;
                }
                m_tag.append(data + i, int(end - i));
                pass(data + i, end - i);
                m_offset += end - i;
                i = end;
                if (ended) {
                    m_state = State::Text;
                    onTag();
                }
                break;
            }
            m_tag.append(data[i]);
            pass(data + i, 1);
            ++m_offset;
            const char c = data[i++];
            if (m_tag.size() == 2 && c == '?') {
                m_state = State::Instruction;
                m_before[0] = m_before[1] = 0;
            } else if (m_tag.size() == 4 && m_tag == "<!--") {
                m_state = State::Comment;
                // Zeroed so that the opening's own bytes do not count towards the close: a '>'
                // right after the dashes that open a comment leaves it open.
                m_before[0] = m_before[1] = 0;
            } else if (m_tag.size() == 9 && m_tag == "<![CDATA[") {
                m_state = State::CData;
                m_before[0] = m_before[1] = 0;
            } else if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '>') {
                m_state = State::Text;
                onTag();
            }
            break;
        }
        default: {
            // Comments, sections and instructions end at a '>' with the right bytes before it.
            // Those bytes may lie in the piece before: if a comment's two closing dashes ended
            // that piece and this one starts with '>', both come from m_before.
            const void *found = std::memchr(data + i, '>', size_t(size - i));
            const qsizetype end = found ? static_cast<const char *>(found) - data + 1 : size;
            if (found) {
                const qsizetype close = end - 1;
                const char last = close - 1 >= i ? data[close - 1] : m_before[1];
                const char second = close - 2 >= i ? data[close - 2]
                    : close - 1 >= i               ? m_before[1]
                                                   : m_before[0];
                const bool closes = m_state == State::Instruction ? last == '?'
                    : m_state == State::Comment                   ? last == '-' && second == '-'
                                                                  : last == ']' && second == ']';
                if (closes)
                    m_state = State::Text;
            }
            if (end - i >= 2) {
                m_before[0] = data[end - 2];
                m_before[1] = data[end - 1];
            } else {
                m_before[0] = m_before[1];
                m_before[1] = data[end - 1];
            }
            pass(data + i, end - i);
            m_offset += end - i;
            i = end;
            break;
        }
        }
    }
}

// Skips ahead without building tags or filing bytes, which is right only while rows are dropped.
// Returns the index of a '<' that add must take up, or size, and moves m_offset on by what it
// skipped. m_inRow outlives the call, so a row may span pieces.
qsizetype SheetDataScanner::passCells(const char *data, qsizetype i, qsizetype size)
{
    // No '<' stands inside a tag's attributes or in text: from one to the next, only the names
    // of tags are looked at.
    const qsizetype from = i;
    for (;;) {
        const qsizetype at
            = m_inRow ? nextRowEnd(data, i, size, m_rowEndName.at(1)) : nextOpening(data, i, size);
        if (at >= size) {
            i = size;
            break;
        }
        if (at + 1 >= size || data[at + 1] == '!' || data[at + 1] == '?') {
            i = at;
            break;
        }
        if (m_inRow) {
            // Inside a row only its end matters: no row starts in another.
            if (data[at + 1] != '/') {
                i = at + 1;
                continue;
            }
            // m_rowEndName is the slash and the row's name as written, prefix included. With
            // "/row" and the '<' at 100, after is 105, where the '>' should stand.
            const qsizetype after = at + 1 + m_rowEndName.size();
            if (after >= size) {
                i = at;
                break;
            }
            // Most end tags inside a row differ from the row's in their first letter.
            if (data[at + 2] != m_rowEndName.at(1)
                || std::memcmp(data + at + 1, m_rowEndName.constData(), size_t(m_rowEndName.size())) != 0) {
                i = at + 2;
                continue;
            }
            if (data[after] != '>') {
                // Space before the '>', or a longer name.
                i = at;
                break;
            }
            m_inRow = false;
            i = after + 1;
            continue;
        }
        const bool end = data[at + 1] == '/';
        const qsizetype nameStart = at + (end ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && !isMarkupSpace(data[nameEnd]) && data[nameEnd] != '>'
               && data[nameEnd] != '/')
            ++nameEnd;
        // A name cut by the piece's end could still turn out to be row or sheetData, so add
        // gathers it.
        if (nameEnd >= size) {
            i = at;
            break;
        }
        const void *colon = std::memchr(data + nameStart, ':', size_t(nameEnd - nameStart));
        const char *local = colon ? static_cast<const char *>(colon) + 1 : data + nameStart;
        const qsizetype localLength = data + nameEnd - local;
        if ((!end && localLength == 3 && std::memcmp(local, "row", 3) == 0)
            || (end && localLength == 9 && std::memcmp(local, "sheetData", 9) == 0)) {
            i = at;
            break;
        }
        i = nameEnd;
    }
    m_offset += i - from;
    return i;
}

// Acts on the whole tag in m_tag. m_tagStart is the offset of its '<' and m_offset the one just
// past its '>', so the rows lie between the m_offset of the sheetData start tag and the m_tagStart
// of its end tag.
void SheetDataScanner::onTag()
{
    if (m_tag.at(1) == '!')
        return;
    const bool end = m_tag.at(1) == '/';
    const bool empty = !end && m_tag.at(m_tag.size() - 2) == '/';
    qsizetype from = end ? 2 : 1;
    qsizetype to = from;
    const char *tag = m_tag.constData();
    while (to < m_tag.size() && !isMarkupSpace(tag[to]) && tag[to] != '>' && tag[to] != '/')
        ++to;
    const char *qualified = m_tag.constData() + from;
    const qsizetype qualifiedLength = to - from;
    const char *colon = static_cast<const char *>(std::memchr(qualified, ':', size_t(qualifiedLength)));
    const char *localName = colon ? colon + 1 : qualified;
    const qsizetype localLength = qualifiedLength - (localName - qualified);
    // Local names are compared, so a prefixed x:row is a row too; sizeof counts the literal's
    // closing zero, hence the one less.
    const auto named = [&](const auto &wanted) {
        return localLength == qsizetype(sizeof(wanted) - 1)
            && std::memcmp(localName, wanted, size_t(localLength)) == 0;
    };
    switch (m_phase) {
    case Phase::Head:
        if (!end && named("sheetData")) {
            m_rowsStartTag = m_tag;
            // A sheetData tag that closes itself has no end tag to wait for, so the tail begins at
            // once.
            m_phase = empty ? Phase::Tail : Phase::Content;
            m_contentStart = m_carriedEnd = m_offset;
        }
        break;
    case Phase::Content:
        if (end && named("sheetData")) {
            if (m_rows == Rows::Carried) {
                // The last row has no next row to settle it, so it is settled here, before the
                // pending bytes are split.
                if (m_rowHasValue)
                    carryUpTo(m_tagStart);
                // The pending bytes end with this tag.
                const int rows = int(m_tagStart - m_carriedEnd);
                // With m_carriedEnd at 1000 and an unprefixed end tag at 1300, rows is 300: the
                // first 300 pending bytes become m_rowsLeft, and the 12 of the tag go to
                // m_outside.
                m_outside += m_pending.mid(rows);
                m_pending.truncate(rows);
                m_rowsLeft = std::exchange(m_pending, QByteArray());
            } else {
                m_rowsLeft = std::exchange(m_records, QByteArray());
                m_outside += m_tag;
            }
            m_phase = Phase::Tail;
            break;
        }
        if (end) {
            if (named("row"))
                m_inRow = false;
            break;
        }
        if (named("row")) {
            // The row before has ended, and it held a value: the pending bytes up to this tag are
            // let go, with those of any rows without values ahead of it.
            if (m_rowHasValue)
                carryUpTo(m_tagStart);
            m_rowHasValue = false;
            const char *value = nullptr;
            qsizetype length = 0;
            // A row without r follows the one before it. The column restarts at -1, so that a
            // first cell without a reference gets column 0.
            m_row = tagAttribute(m_tag, "r", &value, &length) ? indexOfDigits(value, length) : m_row + 1;
            m_column = -1;
            if (m_rows == Rows::Dropped && !empty) {
                m_inRow = true;
                if (m_rowEndName.size() != qualifiedLength + 1
                    || std::memcmp(m_rowEndName.constData() + 1, qualified, size_t(qualifiedLength)) != 0)
                    m_rowEndName = '/' + QByteArray(qualified, int(qualifiedLength));
            }
            // The attribute's presence counts, not its value: hidden="0" is kept as well. The
            // cells are left out, so a row that was not empty gets its end tag right after its
            // start tag.
            if (m_rows == Rows::Dropped
                && (tagHasAttribute(m_tag, "customHeight") || tagHasAttribute(m_tag, "hidden")
                    || tagHasAttribute(m_tag, "customFormat"))) {
                m_records += m_tag;
                if (!empty)
                    m_records += "</" + QByteArray(qualified, int(qualifiedLength)) + '>';
            }
        } else if (m_rows == Rows::Carried && named("c")) {
            const char *value = nullptr;
            qsizetype length = 0;
            int row = m_row;
            if (!tagAttribute(m_tag, "r", &value, &length)
                || !parseCellReference(value, int(length), &row, &m_column))
                ++m_column;
            m_cellRow = row;
        } else if (m_rows == Rows::Carried && (named("v") || named("is") || named("f"))) {
            // Set before the limits are tested: a value outside the sheet still makes its row
            // carried, though it does not widen m_used.
            m_rowHasValue = true;
            if (m_cellRow < 0 || m_cellRow >= sheetRowLimit || m_column < 0 || m_column >= sheetColumnLimit)
                break;
            // The first value makes a range of one cell for the others to widen. Values in B3 and
            // D7 give rows 2 to 6 and columns 1 to 3.
            if (!m_anyValue) {
                m_used = CellRange {m_cellRow, m_cellRow, m_column, m_column};
                m_anyValue = true;
            }
            m_used.firstRow = std::min(m_used.firstRow, m_cellRow);
            m_used.lastRow = std::max(m_used.lastRow, m_cellRow);
            m_used.firstColumn = std::min(m_used.firstColumn, m_column);
            m_used.lastColumn = std::max(m_used.lastColumn, m_column);
        }
        break;
    case Phase::Tail:
        break;
    }
}

// Cuts the front of m_pending and moves m_carriedEnd by the same count, so that m_pending still
// begins at m_carriedEnd, which the split at the sheetData end tag counts on.
void SheetDataScanner::carryUpTo(qint64 offset)
{
    if (m_rows != Rows::Carried || offset <= m_carriedEnd)
        return;
    m_pending.remove(0, int(offset - m_carriedEnd));
    m_carriedEnd = offset;
}

// A part without any sheetData is still in Head and passes; one that ended inside the rows, or in
// an open tag, comment, section or instruction, does not.
bool SheetDataScanner::finish()
{
    return m_phase != Phase::Content && m_state == State::Text;
}

} // namespace Spreadsheet
