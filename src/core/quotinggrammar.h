#pragma once

#include <QChar>
#include <QtGlobal>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The quoting rules of delimited text, in one place: double quotes open a field that delimiters
// and line breaks do not end, a doubled quote inside them is one quote, text after a closing
// quote goes on in the quotes, a quote inside an unquoted field is text, and CR LF, LF and a lone
// CR end a row outside quotes. The quoted parser and the row boundary scanner both run this one
// machine, so the rows a file is cut into are always the rows the parser reads.
class QuotingGrammar
{
public:
    enum State : unsigned char {
        Start = 0,
        Unquoted = 1,
        QuoteOpened = 2,
        Quoted = 3,
        QuoteSeen = 4,
        FieldEnded = 5,
        RowEnded = 6
    };

    static bool isQuoted(State state) { return state == QuoteOpened || state == Quoted; }

    // Runs the machine over chars from i to length and returns where it stopped. Actions hears
    // of each step:
    //   keep(const Char *chars, qsizetype count)  characters that belong to the field
    //   openQuote()                               a quote opened the field; what was kept goes
    //   endField()                                a delimiter ended the field
    //   endRow(qsizetype after)                   a line break ended the field and the row
    // With moreFollows, a CR at the end of chars outside quotes is left for the next piece, which
    // may start with its LF; without, it ends a row.
    template<typename Char, typename Actions>
    static qsizetype run(State &state, const Char *chars, qsizetype i, qsizetype length, Char delimiter,
                         bool moreFollows, Actions &actions);

    // Where a run of characters that leave the state as it is ends: the first delimiter, LF or CR
    // in an unquoted field, the first quote in a quoted one.
    static qsizetype unquotedRunEnd(const char *chars, qsizetype i, qsizetype length, char delimiter);
    static qsizetype unquotedRunEnd(const QChar *chars, qsizetype i, qsizetype length, QChar delimiter);
    static qsizetype quotedRunEnd(const char *chars, qsizetype i, qsizetype length);
    static qsizetype quotedRunEnd(const QChar *chars, qsizetype i, qsizetype length);

private:
    enum CharClass { DelimiterClass = 0, QuoteClass = 1, LineBreakClass = 2, OtherClass = 3 };

    static State next(State state, CharClass charClass)
    {
        // New state by current state and character class.
        static constexpr State transitions[7][4] = {
            {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // Start
            {FieldEnded, Unquoted, RowEnded, Unquoted}, // Unquoted
            {Quoted, QuoteSeen, Quoted, Quoted}, // QuoteOpened
            {Quoted, QuoteSeen, Quoted, Quoted}, // Quoted
            {FieldEnded, Quoted, RowEnded, Quoted}, // QuoteSeen
            {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // FieldEnded
            {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // RowEnded
        };
        return transitions[state][charClass];
    }
};

template<typename Char, typename Actions>
qsizetype QuotingGrammar::run(State &state, const Char *chars, qsizetype i, qsizetype length, Char delimiter,
                              bool moreFollows, Actions &actions)
{
    const Char quote = Char(ushort('"'));
    const Char lineFeed = Char(ushort('\n'));
    const Char carriageReturn = Char(ushort('\r'));
    while (i < length) {
        // Inside a field, a run of characters that leave the state as it is is taken at once.
        if (state == Unquoted || state == Quoted) {
            const qsizetype start = i;
            i = state == Unquoted ? unquotedRunEnd(chars, i, length, delimiter)
                                  : quotedRunEnd(chars, i, length);
            actions.keep(chars + start, i - start);
            if (i == length)
                break;
        }

        // The delimiter is tested first: a quote that is the delimiter never opens quotes.
        const Char c = chars[i];
        CharClass charClass;
        if (c == delimiter) {
            charClass = DelimiterClass;
        } else if (c == quote) {
            charClass = QuoteClass;
        } else if (c == lineFeed) {
            charClass = LineBreakClass;
        } else if (c == carriageReturn) {
            if (isQuoted(state)) {
                charClass = LineBreakClass;
            } else if (i + 1 < length) {
                if (chars[i + 1] == lineFeed) {
                    ++i; // The LF that follows ends the row.
                    continue;
                }
                charClass = LineBreakClass;
            } else if (moreFollows) {
                break;
            } else {
                charClass = LineBreakClass;
            }
        } else {
            charClass = OtherClass;
        }
        ++i;

        state = next(state, charClass);
        switch (state) {
        case Unquoted:
        case Quoted:
            actions.keep(chars + i - 1, 1);
            break;
        case QuoteOpened:
            actions.openQuote();
            break;
        case FieldEnded:
            actions.endField();
            break;
        case RowEnded:
            actions.endRow(i);
            break;
        default:
            break;
        }
    }
    return i;
}

// The runs are found sixteen bytes at a time where the processor allows: they are the bulk of the
// work.
inline qsizetype QuotingGrammar::unquotedRunEnd(const char *chars, qsizetype i, qsizetype length,
                                                char delimiter)
{
#ifdef __SSE2__
    const __m128i delimiters = _mm_set1_epi8(delimiter);
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    for (; i + 16 <= length; i += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i found
            = _mm_or_si128(_mm_cmpeq_epi8(piece, delimiters),
                           _mm_or_si128(_mm_cmpeq_epi8(piece, lineFeeds), _mm_cmpeq_epi8(piece, returns)));
        const int mask = _mm_movemask_epi8(found);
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

inline qsizetype QuotingGrammar::unquotedRunEnd(const QChar *chars, qsizetype i, qsizetype length,
                                                QChar delimiter)
{
#ifdef __SSE2__
    const __m128i delimiters = _mm_set1_epi16(short(delimiter.unicode()));
    const __m128i lineFeeds = _mm_set1_epi16('\n');
    const __m128i returns = _mm_set1_epi16('\r');
    for (; i + 8 <= length; i += 8) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i found
            = _mm_or_si128(_mm_cmpeq_epi16(piece, delimiters),
                           _mm_or_si128(_mm_cmpeq_epi16(piece, lineFeeds), _mm_cmpeq_epi16(piece, returns)));
        const int mask = _mm_movemask_epi8(found);
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < length; ++i) {
        const QChar c = chars[i];
        if (c == delimiter || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return i;
    }
    return length;
}

inline qsizetype QuotingGrammar::quotedRunEnd(const char *chars, qsizetype i, qsizetype length)
{
    const void *found = std::memchr(chars + i, '"', size_t(length - i));
    return found ? static_cast<const char *>(found) - chars : length;
}

inline qsizetype QuotingGrammar::quotedRunEnd(const QChar *chars, qsizetype i, qsizetype length)
{
#ifdef __SSE2__
    const __m128i quotes = _mm_set1_epi16('"');
    for (; i + 8 <= length; i += 8) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(piece, quotes));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < length; ++i) {
        if (chars[i] == QLatin1Char('"'))
            return i;
    }
    return length;
}
