#include "rowboundaryscanner.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

RowBoundaryScanner::RowBoundaryScanner(char delimiter)
    : m_delimiter(delimiter)
{ }

namespace {

// The position of the first delimiter, LF or CR from i on, or length: the rest of an unquoted
// field, a quote included, changes nothing.
qsizetype unquotedFieldEnd(const char *bytes, qsizetype i, qsizetype length, char delimiter)
{
#ifdef __SSE2__
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    for (; i + 16 <= length; i += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        const __m128i found = _mm_or_si128(
            _mm_cmpeq_epi8(piece, delimiters),
            _mm_or_si128(_mm_cmpeq_epi8(piece, lineFeeds), _mm_cmpeq_epi8(piece, returns)));
        const int mask = _mm_movemask_epi8(found);
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < length; ++i) {
        const char c = bytes[i];
        if (c == delimiter || c == '\n' || c == '\r')
            return i;
    }
    return length;
}

} // namespace

qsizetype RowBoundaryScanner::scan(const QByteArray &data)
{
    // The parser's states at the start of a field behave alike, and so do its two quoted ones;
    // the order of the tests below is the parser's: the delimiter first.
    const char *bytes = data.constData();
    const qsizetype length = data.size();
    qsizetype boundary = 0;
    qsizetype i = m_scanned;
    while (i < length) {
        if (m_state == Quoted) {
            const void *found = std::memchr(bytes + i, '"', size_t(length - i));
            if (!found) {
                i = length;
                break;
            }
            i = static_cast<const char *>(found) - bytes + 1;
            m_state = QuoteSeen;
            continue;
        }
        if (m_state == Unquoted) {
            i = unquotedFieldEnd(bytes, i, length, m_delimiter);
            if (i == length)
                break;
        }
        const char c = bytes[i];
        if (c == m_delimiter) {
            m_state = FieldStart;
        } else if (c == '"') {
            m_state = m_state == Unquoted ? Unquoted : Quoted;
        } else if (c == '\n') {
            m_state = FieldStart;
            boundary = i + 1;
        } else if (c == '\r') {
            if (i + 1 == length)
                break;
            if (bytes[i + 1] != '\n') {
                m_state = FieldStart;
                boundary = i + 1;
            }
        } else {
            m_state = m_state == QuoteSeen ? Quoted : (m_state == FieldStart ? Unquoted : m_state);
        }
        ++i;
    }
    m_scanned = i;
    return boundary;
}
