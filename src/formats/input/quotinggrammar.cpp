/*
 * Searches text from index i for the character that ends a run: a delimiter or line break outside
 * quotes, a double quote inside them. Each search gives that character's index, not the one after
 * it, or length when there is none.
 */
#include "quotinggrammar.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

qsizetype QuotingGrammar::unquotedRunEnd(const char *chars, qsizetype i, qsizetype length, char delimiter)
{
#ifdef __SSE2__
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    // Only whole groups of 16 bytes are loaded, so no load passes length; the loop below takes the
    // rest.
    for (; i + 16 <= length; i += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i found
            = _mm_or_si128(_mm_cmpeq_epi8(piece, delimiters),
                           _mm_or_si128(_mm_cmpeq_epi8(piece, lineFeeds), _mm_cmpeq_epi8(piece, returns)));
        const int mask = _mm_movemask_epi8(found);
        // Bit n of the mask stands for byte n, so the lowest set bit is the earliest match: i = 16
        // and mask 0b1000 give 19.
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < length; ++i) {
        const char c = chars[i];
        if (c == delimiter || c == '\n' || c == '\r')
            return i;
    }
    return length;
}

qsizetype QuotingGrammar::unquotedRunEnd(const QChar *chars, qsizetype i, qsizetype length, QChar delimiter)
{
    // Characters above the delimiter and the line breaks never end a field.
    const ushort aboveFieldEnds = std::max(delimiter.unicode(), ushort('\r'));
    // With a tab delimiter the bound is CR (13), so one comparison passes letters and digits.
    while (i < length
           && (chars[i].unicode() > aboveFieldEnds
               || (chars[i] != delimiter && chars[i] != QLatin1Char('\n') && chars[i] != QLatin1Char('\r'))))
        ++i;
    return i;
}

qsizetype QuotingGrammar::quotedRunEnd(const char *chars, qsizetype i, qsizetype length)
{
    const void *found = std::memchr(chars + i, '"', size_t(length - i));
    return found ? static_cast<const char *>(found) - chars : length;
}

qsizetype QuotingGrammar::quotedRunEnd(const QChar *chars, qsizetype i, qsizetype length)
{
    while (i < length && chars[i] != QLatin1Char('"'))
        ++i;
    return i;
}
