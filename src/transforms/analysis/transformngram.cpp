#include "transforms/analysis/transformngram.h"

#include "core/columnanalysis.h"
#include "core/enums.h"
#include "core/largearrayallocator.h"
#include "core/numbers.h"
#include "core/rowsort.h"
#include "core/runningsum.h"
#include "core/sortonthreads.h"
#include "core/taskpool.h"
#include "core/textcopies.h"
#include "core/textnumbers.h"
#include "platform/processmemory.h"
#include "services/memoryguard.h"
#include "transforms/analysis/wordsequences.h"
#include "transforms/cellexamples.h"
#include "transforms/counttext.h"
#include "transforms/hashslots.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <future>
#include <numeric>
#include <vector>

namespace {

const QString MinNName = QStringLiteral("Min_N");
const QString MaxNName = QStringLiteral("Max_N");
const QString SumName = QStringLiteral("Sum");
const QString RowsText = QStringLiteral("Rows");

const double ReadingShare = 0.4;
// A row's share beyond the row list and the joined n-gram: the count and total texts, and the
// sort's working copy.
const double NgramRowWorkingBytes = 3 * 56 + 16;
const int NgramsPerSizeCheck = 65536;
// A word list's header and its place in the list of one text's n-grams.
const double NgramListBytes = 32 + 8;
// The rows of the result that a thread writes at a time.
const int WrittenTogether = 1 << 16;
// How far ahead of the row or n-gram at hand memory that lies far apart is asked for.
const size_t PrefetchedRows = 8;

// work(i) for each i below count, in as many slices as threads, on threads.
template<typename Work>
void inSlices(int count, int threads, const Work &work)
{
    threads = std::max(threads, 1);
    TaskPool pool(threads);
    pool.runEach(threads, [&](int k) {
        const auto end = int(qint64(count) * (k + 1) / threads);
        for (auto i = int(qint64(count) * k / threads); i < end; ++i)
            work(i);
    });
}

// The distinct n-grams of some rows, each kept as the numbers of its words in one array and found
// by hash: nothing is allocated per n-gram, so that counting many of them is quick and the
// ceiling check that follows the counting is reached soon.
class NgramCounter
{
public:
    // Numbers the words of one text, lower-cased where folding, each distinct word once; gives
    // how many the text holds. The words are kept as views of text, which stays put while the
    // counter is used, or of copies where folding changed them.
    int setWords(QStringView text, bool folding)
    {
        findWords(text, m_found);
        m_row.clear();
        for (const QStringView word : m_found) {
            if (!folding) {
                m_row.push_back(m_wordNumbers.add(word, [this](QStringView kept) { return keepWord(kept); }));
                continue;
            }
            const QString lower = word.toString().toLower();
            m_row.push_back(m_wordNumbers.add(lower, [&](QStringView kept) {
                return keepWord(kept == word ? word : m_copies.copy(kept));
            }));
        }
        return int(m_row.size());
    }

    int count() const { return int(m_entries.size()); }
    // The numbers of the words of the text numbered last (setWords).
    const std::vector<int> &rowWords() const { return m_row; }
    // An n-gram's hash, of its words' numbers.
    static quint64 hashOf(const int *words, int n)
    {
        quint64 hash = quint64(n);
        for (int i = 0; i < n; ++i)
            hash = HashSlots::mix(hash, quint64(words[i]));
        return hash;
    }
    // Only the bits that pick a slot are kept: they tell most n-grams apart, in fewer bytes.
    static quint32 slotHashOf(quint64 hash) { return quint32(HashSlots::firstSlot(hash, 0xFFFFFFFFu)); }
    int length(int ngram) const { return m_entries[size_t(ngram)].length; }
    // Appends the words joined by spaces to text.
    void appendText(int ngram, QString &text) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        for (int i = 0; i < entry.length; ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            text.append(m_words[size_t(m_ngramWords[entry.first + size_t(i)])]);
        }
    }
    // The same into buffer, whose room is kept from one n-gram to the next.
    QStringView text(int ngram, std::vector<QChar> &buffer) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        buffer.clear();
        for (int i = 0; i < entry.length; ++i) {
            if (i > 0)
                buffer.push_back(QLatin1Char(' '));
            const QStringView word = m_words[size_t(m_ngramWords[entry.first + size_t(i)])];
            buffer.insert(buffer.end(), word.cbegin(), word.cend());
        }
        return QStringView(buffer.data(), qsizetype(buffer.size()));
    }
    QString text(int ngram) const
    {
        QString text;
        text.reserve(int(textLength(ngram)));
        appendText(ngram, text);
        return text;
    }
    qint64 textLength(int ngram) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        qint64 length = entry.length - 1;
        for (int i = 0; i < entry.length; ++i)
            length += m_words[size_t(m_ngramWords[entry.first + size_t(i)])].size();
        return length;
    }

    // Each word's place among the words ordered as texts.
    LargeVector<int> wordRanks(int threads) const
    {
        // Each word's first sixteen code units in four numbers, those a shorter word lacks as 0,
        // which no word holds: most comparisons end there, without reading the words, even
        // where many words share a long beginning.
        constexpr int KeyNumbers = 4;
        struct Keyed
        {
            // Left unset, so that the memory is first written on the threads that fill it.
            Keyed() { }
            quint64 units[KeyNumbers];
            int word;
        };
        LargeVector<Keyed> byText(m_words.size());
        inSlices(int(m_words.size()), threads, [&](int w) {
            const QStringView word = m_words[size_t(w)];
            Keyed &keyed = byText[size_t(w)];
            for (int k = 0; k < KeyNumbers; ++k) {
                quint64 units = 0;
                for (int i = 4 * k; i < 4 * k + 4; ++i)
                    units = (units << 16) | (i < word.size() ? word.at(i).unicode() : 0);
                keyed.units[k] = units;
            }
            keyed.word = w;
        });
        // Named in full: a unity build may hold another file's helper of that name.
        ::sortOnThreads(
            byText,
            [this](const Keyed &a, const Keyed &b) {
                for (int k = 0; k < KeyNumbers; ++k) {
                    if (a.units[k] != b.units[k])
                        return a.units[k] < b.units[k];
                }
                return m_words[size_t(a.word)] < m_words[size_t(b.word)];
            },
            threads);
        LargeVector<int> rank(byText.size());
        for (size_t i = 0; i < byText.size(); ++i)
            rank[size_t(byText[i].word)] = int(i);
        return rank;
    }
    // Whether n-gram a comes before b in the order of their lists of words, rank giving the
    // words' places: word by word as texts, a list before the longer ones it begins.
    bool before(int a, int b, const LargeVector<int> &rank) const
    {
        const quint64 x = firstWordsKey(a, rank);
        const quint64 y = firstWordsKey(b, rank);
        return x != y ? x < y : laterWordsBefore(a, b, rank);
    }
    // An n-gram in an order: its primary key, and the places of its first three words + 1, 0
    // for a missing word (the first word's place is not added to), in which most comparisons end.
    struct Placed
    {
        // Left unset, so that the memory is first written on the threads that fill it, and the
        // sort's working copy is not cleared first.
        Placed() { }
        Placed(quint64 primary, quint64 words, int ngram, int third)
            : primary(primary)
            , words(words)
            , ngram(ngram)
            , third(third)
        { }
        quint64 primary;
        quint64 words;
        int ngram;
        int third;
    };
    // The n-grams ordered first by primary(ngram), then in the order of their lists of words.
    template<typename Primary>
    LargeVector<Placed> placed(const LargeVector<int> &rank, const Primary &primary, int threads) const
    {
        LargeVector<Placed> keyed(m_entries.size());
        // On threads: the words' places are read far apart.
        inSlices(count(), threads, [&](int ngram) {
            const Entry &entry = m_entries[size_t(ngram)];
            const int third = entry.length > 2 ? rank[size_t(m_ngramWords[entry.first + 2])] + 1 : 0;
            keyed[size_t(ngram)] = {primary(ngram), firstWordsKey(ngram, rank), ngram, third};
        });
        ::sortOnThreads(
            keyed,
            [&](const Placed &a, const Placed &b) {
                if (a.primary != b.primary)
                    return a.primary < b.primary;
                if (a.words != b.words)
                    return a.words < b.words;
                if (a.third != b.third)
                    return a.third < b.third;
                return laterWordsBefore(a.ngram, b.ngram, rank);
            },
            threads);
        return keyed;
    }
    template<typename Primary>
    std::vector<int> ordered(const LargeVector<int> &rank, const Primary &primary, int threads) const
    {
        LargeVector<Placed> keyed = placed(rank, primary, threads);
        std::vector<int> order;
        order.reserve(keyed.size());
        for (const Placed &k : keyed)
            order.push_back(k.ngram);
        return order;
    }
    // The number of word i of an n-gram.
    int word(int ngram, int i) const { return m_ngramWords[m_entries[size_t(ngram)].first + size_t(i)]; }
    // The words' texts one after another in the order of their places: n-grams written in the
    // order of their words read them close together rather than each from its own string.
    class WordsByPlace
    {
    public:
        WordsByPlace(const NgramCounter &counter, const LargeVector<int> &rank)
            : m_starts(rank.size() + 1, 0)
        {
            for (size_t w = 0; w < rank.size(); ++w)
                m_starts[size_t(rank[w]) + 1] = size_t(counter.m_words[w].size());
            std::partial_sum(m_starts.cbegin(), m_starts.cend(), m_starts.begin());
            m_characters.resize(m_starts.back());
            for (size_t w = 0; w < rank.size(); ++w) {
                const QStringView text = counter.m_words[w];
                std::copy(text.cbegin(), text.cend(),
                          m_characters.begin() + qptrdiff(m_starts[size_t(rank[w])]));
            }
        }
        // Asks for where the later words of an n-gram start, then for their texts.
        void prefetchStart(const Placed &placed) const
        {
            __builtin_prefetch(m_starts.data() + (placed.words & 0xFFFFFFFFu));
            __builtin_prefetch(m_starts.data() + placed.third);
        }
        void prefetchText(const Placed &placed) const
        {
            __builtin_prefetch(m_characters.data() + m_starts[placed.words & 0xFFFFFFFFu]);
            __builtin_prefetch(m_characters.data() + m_starts[size_t(placed.third)]);
        }
        // Appends the word at place to text.
        void append(int place, std::vector<QChar> &text) const
        {
            text.insert(text.end(), m_characters.cbegin() + qptrdiff(m_starts[size_t(place)]),
                        m_characters.cbegin() + qptrdiff(m_starts[size_t(place) + 1]));
        }

    private:
        LargeVector<size_t> m_starts;
        LargeVector<QChar> m_characters;
    };

private:
    friend class NgramShardCount;

    struct Entry
    {
        // Left unset, so that the whole table's n-grams are first written on the threads that
        // fill them.
        Entry() { }
        Entry(size_t first, int length)
            : first(first)
            , length(length)
        { }
        size_t first;
        int length;
    };

    QStringView keepWord(QStringView word)
    {
        m_words.push_back(word);
        return word;
    }
    // The places of the first word and of the second, a missing word before every word.
    quint64 firstWordsKey(int ngram, const LargeVector<int> &rank) const
    {
        const Entry &entry = m_entries[size_t(ngram)];
        const quint64 second
            = entry.length > 1 ? quint64(rank[size_t(m_ngramWords[entry.first + 1])]) + 1 : 0;
        return (quint64(rank[size_t(m_ngramWords[entry.first])]) << 32) | second;
    }
    // before for n-grams whose first two words are the same.
    bool laterWordsBefore(int a, int b, const LargeVector<int> &rank) const
    {
        const Entry &one = m_entries[size_t(a)];
        const Entry &other = m_entries[size_t(b)];
        for (int i = 2; i < one.length && i < other.length; ++i) {
            const int x = rank[size_t(m_ngramWords[one.first + size_t(i)])];
            const int y = rank[size_t(m_ngramWords[other.first + size_t(i)])];
            if (x != y)
                return x < y;
        }
        return one.length < other.length;
    }

    // The words by their numbers, and the copies of those that the texts counted do not hold.
    LargeVector<QStringView> m_words;
    TextCopies m_copies;
    TextNumbers m_wordNumbers;
    // The words of the text being counted, and their numbers.
    std::vector<QStringView> m_found;
    std::vector<int> m_row;
    LargeVector<int> m_ngramWords;
    LargeVector<Entry> m_entries;
};

// The n-grams of a table: their words, numbered as one pass meets them or in another order
// (firstPlaces then gives each one's place in that pass), with each one's count of rows or its
// sum and, for a drilldown, its rows.
struct NgramTally
{
    explicit NgramTally(bool summing = false)
        : summing(summing)
    { }

    double total(int ngram) const
    {
        return summing ? sums[size_t(ngram)].value() : double(counts[size_t(ngram)]);
    }

    NgramCounter counter;
    bool summing;
    LargeVector<qint64> counts;
    std::vector<RunningSum> sums;
    std::vector<QList<RowIndex>> sourceRows;
    // Where each n-gram is first met among the n-grams of every row, as one pass meets them.
    LargeVector<qint64> firstPlaces;
    qint64 ngramCharacters = 0;
};

// What the rows of a range give the count, read on the range's thread: each counted row's words,
// numbered within the range (then, once the ranges' words are joined, among all of them), one
// row after another.
struct RangeWords
{
    RangeWords(bool summing = false, bool recording = false)
        : summing(summing)
        , recording(recording)
    { }

    // Row r of the table, whose words the counter numbered last and which holds occurrences
    // n-grams; value and sumText are what it adds to its n-grams' sums.
    void addRow(int r, double value, QStringView sumText, qint64 occurrences)
    {
        const std::vector<int> &found = counter.rowWords();
        words.insert(words.end(), found.cbegin(), found.cend());
        rowEnds.push_back(words.size());
        if (recording)
            rows.push_back(r);
        if (summing) {
            values.push_back(value);
            sumTexts.push_back(sumText);
        }
        this->occurrences += occurrences;
    }
    size_t rowCount() const { return rowEnds.size(); }
    size_t rowStart(size_t row) const { return row == 0 ? 0 : rowEnds[row - 1]; }
    int wordCount(size_t row) const { return int(rowEnds[row] - rowStart(row)); }

    NgramCounter counter;
    bool summing;
    bool recording;
    std::vector<int> words;
    // Where each counted row's words end in words.
    std::vector<size_t> rowEnds;
    // Recording: each counted row's row of the table. Summing: its value and text.
    std::vector<int> rows;
    std::vector<double> values;
    std::vector<QStringView> sumTexts;
    // The n-grams the rows hold, each as often as it is met.
    qint64 occurrences = 0;
    CellExamples nonNumeric {5};
    // Where a text has too many n-grams to count: the refusal, which ends the rows there.
    QString refusal;

    // Dealt: each n-gram met, as its row << 32 | its first word's place in the row, grouped by
    // shard and then length (bucketStarts), and the place among all the table's n-grams met of
    // each row's first one.
    LargeVector<quint64> dealt;
    std::vector<size_t> bucketStarts;
    std::vector<qint64> occurrenceBase;
};

// Counts the n-grams of the ranges' rows: the ranges' words are numbered as one
// (TextNumbers::numberRows), each n-gram met is dealt to the shard of its hash, and each shard
// counts its own n-grams on a thread, range after range in row order, so that totals and rows are
// added as one pass adds them. The whole tally lists the shards' n-grams in turn, each with the
// place where one pass first meets it (row, length, first word), which orders ties where the
// table is sorted.
class NgramShardCount
{
public:
    NgramShardCount(std::vector<RangeWords> &ranges, int minimumN, int maximumN, bool summing, bool recording,
                    int threads)
        : m_ranges(ranges)
        , m_minimumN(std::max(minimumN, 1))
        , m_maximumN(maximumN)
        , m_recording(recording)
        , m_threads(std::max(threads, 1))
        , m_pool(std::max(threads, 1))
        , m_whole(summing)
    {
        int bits = 1;
        while (bits < 6 && (1 << bits) < m_threads * 4)
            ++bits;
        m_shardBits = bits;
        m_shards.resize(size_t(1) << bits);
        joinWords();
        MemoryGuard::check();
        deal();
        MemoryGuard::check();
        countShards();
        MemoryGuard::check();
        gather();
    }

    NgramTally tally() { return std::move(m_whole); }

private:
    // A shard's n-grams of one length, in the order first met here, with the words of each, where
    // it is first met among all the n-grams met, and its totals.
    struct Length
    {
        std::vector<int> words;
        std::vector<qint64> firstPlaces;
        std::vector<qint64> counts;
        std::vector<RunningSum> sums;
        std::vector<QList<RowIndex>> sourceRows;
        size_t count() const { return firstPlaces.size(); }
    };
    struct Shard
    {
        std::vector<Length> lengths;
        qint64 characters = 0;
    };

    int bucketOf(quint64 hash, int n) const { return int(hash >> (64 - m_shardBits)) * (m_maximumN + 1) + n; }
    const int *wordsAt(const RangeWords &range, size_t row, quint32 start) const
    {
        return range.words.data() + range.rowStart(row) + start;
    }
    // visit(row, n, start) for each n-gram of the range's rows, as one pass meets them.
    template<typename Visit>
    void eachMet(const RangeWords &range, const Visit &visit) const
    {
        for (size_t row = 0; row < range.rowCount(); ++row) {
            const int wordCount = range.wordCount(row);
            for (int n = m_minimumN; n <= m_maximumN && n <= wordCount; ++n) {
                for (int start = 0; start + n <= wordCount; ++start)
                    visit(row, n, start);
            }
        }
    }
    // Where n-gram (n, start) of a row of wordCount words is met among the row's n-grams.
    qint64 placeInRow(int n, quint32 start, int wordCount) const
    {
        qint64 place = start;
        for (int k = m_minimumN; k < n; ++k)
            place += std::max(0, wordCount - k + 1);
        return place;
    }
    template<typename Work>
    void onThreads(int count, const Work &work)
    {
        if (m_threads > 1) {
            m_pool.runEach(count, work);
            return;
        }
        for (int k = 0; k < count; ++k)
            work(k);
    }

    // Numbers the ranges' words as one, in place.
    void joinWords()
    {
        const size_t rangeCount = m_ranges.size();
        std::vector<size_t> wordBase(rangeCount + 1, 0);
        for (size_t p = 0; p < rangeCount; ++p)
            wordBase[p + 1] = wordBase[p] + m_ranges[p].counter.m_words.size();
        LargeVector<QStringView> words(wordBase.back());
        std::vector<uint> hashes(wordBase.back());
        onThreads(int(rangeCount), [&](int p) {
            const LargeVector<QStringView> &rangeWords = m_ranges[size_t(p)].counter.m_words;
            for (size_t w = 0; w < rangeWords.size(); ++w) {
                words[wordBase[size_t(p)] + w] = rangeWords[w];
                hashes[wordBase[size_t(p)] + w] = TextNumbers::shortHashOf(rangeWords[w]);
            }
        });
        std::vector<int> firstRows;
        const std::vector<int> numbers = TextNumbers::numberRows(
            hashes, [&](int a, int b) { return words[size_t(a)] == words[size_t(b)]; }, m_threads, firstRows);
        std::vector<uint>().swap(hashes);
        NgramCounter &counter = m_whole.counter;
        counter.m_words.reserve(firstRows.size());
        for (const int row : firstRows)
            counter.m_words.push_back(words[size_t(row)]);
        // Read for each n-gram counted: closer together than the words' views.
        m_wordLengths.reserve(counter.m_words.size());
        for (const QStringView word : counter.m_words)
            m_wordLengths.push_back(int(word.size()));
        for (RangeWords &range : m_ranges)
            counter.m_copies.take(range.counter.m_copies);
        onThreads(int(rangeCount), [&](int p) {
            RangeWords &range = m_ranges[size_t(p)];
            const int *renumbered = numbers.data() + wordBase[size_t(p)];
            for (int &word : range.words)
                word = renumbered[word];
            range.counter = NgramCounter();
        });
    }

    // Deals each range's n-grams met to their shards, and places each row's first one among all.
    void deal()
    {
        qint64 before = 0;
        std::vector<qint64> rangeBase;
        for (const RangeWords &range : m_ranges) {
            rangeBase.push_back(before);
            before += range.occurrences;
        }
        const size_t buckets = m_shards.size() * size_t(m_maximumN + 1);
        onThreads(int(m_ranges.size()), [&](int p) {
            RangeWords &range = m_ranges[size_t(p)];
            LargeVector<quint16> bucketOfMet(size_t(range.occurrences));
            std::vector<size_t> &starts = range.bucketStarts;
            starts.assign(buckets + 1, 0);
            range.occurrenceBase.resize(range.rowCount());
            size_t met = 0;
            eachMet(range, [&](size_t row, int n, int start) {
                if (start == 0 && n == m_minimumN)
                    range.occurrenceBase[row] = rangeBase[size_t(p)] + qint64(met);
                const int bucket = bucketOf(NgramCounter::hashOf(wordsAt(range, row, quint32(start)), n), n);
                bucketOfMet[met++] = quint16(bucket);
                ++starts[size_t(bucket) + 1];
            });
            std::partial_sum(starts.cbegin(), starts.cend(), starts.begin());
            std::vector<size_t> next(starts.cbegin(), starts.cend() - 1);
            range.dealt.resize(met);
            met = 0;
            eachMet(range, [&](size_t row, int, int start) {
                range.dealt[next[bucketOfMet[met++]]++] = (quint64(row) << 32) | quint64(start);
            });
        });
    }

    // Counts each shard's n-grams, length by length, range after range.
    void countShards()
    {
        const bool summing = m_whole.summing;
        onThreads(int(m_shards.size()), [&](int s) {
            Shard &shard = m_shards[size_t(s)];
            shard.lengths.resize(size_t(m_maximumN + 1));
            for (int n = m_minimumN; n <= m_maximumN; ++n) {
                const size_t bucket = size_t(s) * size_t(m_maximumN + 1) + size_t(n);
                Length &length = shard.lengths[size_t(n)];
                // Open addressing: an n-gram's slot hash and number + 1, 0 when free.
                std::vector<std::pair<quint32, int>> table(1024, {0, 0});
                std::vector<int> lastSourceRow;
                for (size_t p = 0; p < m_ranges.size(); ++p) {
                    const RangeWords &range = m_ranges[p];
                    const auto from = range.dealt.cbegin() + qptrdiff(range.bucketStarts[bucket]);
                    const auto to = range.dealt.cbegin() + qptrdiff(range.bucketStarts[bucket + 1]);
                    for (auto one = from; one != to; ++one) {
                        const auto row = size_t(*one >> 32);
                        const auto start = quint32(*one & 0xFFFFFFFFu);
                        const int *words = wordsAt(range, row, start);
                        const quint32 slotHash = NgramCounter::slotHashOf(NgramCounter::hashOf(words, n));
                        size_t mask = table.size() - 1;
                        size_t slot = slotHash & mask;
                        int ngram = -1;
                        for (; table[slot].second != 0; slot = (slot + 1) & mask) {
                            if (table[slot].first != slotHash)
                                continue;
                            const int other = table[slot].second - 1;
                            if (std::equal(words, words + n, length.words.cbegin() + qptrdiff(other) * n)) {
                                ngram = other;
                                break;
                            }
                        }
                        if (ngram < 0) {
                            ngram = int(length.count());
                            table[slot] = {slotHash, ngram + 1};
                            length.words.insert(length.words.end(), words, words + n);
                            length.firstPlaces.push_back(range.occurrenceBase[row]
                                                         + placeInRow(n, start, range.wordCount(row)));
                            if (summing)
                                length.sums.emplace_back();
                            else
                                length.counts.push_back(0);
                            if (m_recording) {
                                length.sourceRows.emplace_back();
                                lastSourceRow.push_back(-1);
                            }
                            shard.characters += n - 1;
                            for (int i = 0; i < n; ++i)
                                shard.characters += m_wordLengths[size_t(words[i])];
                            if (length.count() * 2 > table.size()) {
                                std::vector<std::pair<quint32, int>> wider(table.size() * 2, {0, 0});
                                mask = wider.size() - 1;
                                for (const auto &held : table) {
                                    if (held.second == 0)
                                        continue;
                                    size_t at = held.first & mask;
                                    while (wider[at].second != 0)
                                        at = (at + 1) & mask;
                                    wider[at] = held;
                                }
                                table.swap(wider);
                            }
                            if (length.count() % NgramsPerSizeCheck == 0)
                                MemoryGuard::check();
                        }
                        if (summing)
                            length.sums[size_t(ngram)].add(range.values[row], range.sumTexts[row]);
                        else
                            ++length.counts[size_t(ngram)];
                        if (m_recording && lastSourceRow[size_t(ngram)] != range.rows[row]) {
                            lastSourceRow[size_t(ngram)] = range.rows[row];
                            length.sourceRows[size_t(ngram)].append(RowIndex(range.rows[row]));
                        }
                    }
                }
            }
        });
    }

    // The whole tally: each shard's n-grams one after another, length by length; firstPlaces
    // keeps the order one pass numbers them in.
    void gather()
    {
        // What the shards hold of the rows' n-grams is all that is read from here on.
        std::vector<RangeWords>().swap(m_ranges);
        // Where each shard's n-grams, and their words, start in the whole.
        struct Start
        {
            size_t ngram = 0;
            size_t word = 0;
        };
        std::vector<Start> starts(m_shards.size() + 1);
        for (size_t s = 0; s < m_shards.size(); ++s) {
            starts[s + 1] = starts[s];
            for (const Length &length : m_shards[s].lengths) {
                starts[s + 1].ngram += length.count();
                starts[s + 1].word += length.words.size();
            }
        }
        const size_t ngrams = starts.back().ngram;
        NgramCounter &counter = m_whole.counter;
        counter.m_entries.resize(ngrams);
        counter.m_ngramWords.resize(starts.back().word);
        m_whole.firstPlaces.resize(ngrams);
        if (m_whole.summing)
            m_whole.sums.resize(ngrams);
        else
            m_whole.counts.resize(ngrams);
        if (m_recording)
            m_whole.sourceRows.resize(ngrams);
        onThreads(int(m_shards.size()), [&](int s) {
            Shard &shard = m_shards[size_t(s)];
            Start at = starts[size_t(s)];
            for (int n = m_minimumN; n <= m_maximumN; ++n) {
                Length &length = shard.lengths[size_t(n)];
                std::copy(length.words.cbegin(), length.words.cend(),
                          counter.m_ngramWords.begin() + qptrdiff(at.word));
                for (size_t f = 0; f < length.count(); ++f, ++at.ngram, at.word += size_t(n)) {
                    counter.m_entries[at.ngram] = {at.word, n};
                    m_whole.firstPlaces[at.ngram] = length.firstPlaces[f];
                    if (m_whole.summing)
                        m_whole.sums[at.ngram] = length.sums[f];
                    else
                        m_whole.counts[at.ngram] = length.counts[f];
                    if (m_recording)
                        m_whole.sourceRows[at.ngram] = std::move(length.sourceRows[f]);
                }
                length = Length();
            }
        });
        for (const Shard &shard : m_shards)
            m_whole.ngramCharacters += shard.characters;
        m_shards.clear();
    }

    std::vector<RangeWords> &m_ranges;
    const int m_minimumN;
    const int m_maximumN;
    const bool m_recording;
    const int m_threads;
    TaskPool m_pool;
    NgramTally m_whole;
    int m_shardBits = 1;
    std::vector<Shard> m_shards;
    // The length of each joined word.
    std::vector<int> m_wordLengths;
};

// The rows that the sort reads to tell whether a column holds numbers.
constexpr int SortReadRows = 100;

// Whether the sort would read the n-gram texts of the first rows of order as numbers.
bool readsAsNumbers(const NgramCounter &counter, const std::vector<int> &order)
{
    Dataset first;
    first.setColumnCount(1);
    for (size_t i = 0; i < order.size() && i < size_t(SortReadRows); ++i)
        first.appendRow({counter.text(order[i])}, true);
    return isNumericColumn(first, ColumnIndex(0), true, SortReadRows);
}

QString ngramsText(int ngrams, int rows)
{
    return QStringLiteral("%1 ngrams from %2 rows")
        .arg(formatInteger(ngrams, true), formatInteger(rows, true));
}

// One run over a table: its rows' n-grams counted, in ranges on threads where it is large, then
// ordered and written as the table's rows.
class NgramRun
{
public:
    NgramRun(Transform &transform, const Dataset &input, ColumnIndex source, ColumnIndex sumColumn,
             int minimumN, int maximumN, bool folding, bool recording, const Parameter &maxN)
        : m_transform(transform)
        , m_input(input)
        , m_source(source)
        , m_sumColumn(sumColumn)
        , m_minimumN(minimumN)
        , m_maximumN(maximumN)
        , m_folding(folding)
        , m_recording(recording)
        , m_counted(!sumColumn.isValid())
        , m_maxN(maxN)
    { }

    // Counts every row's n-grams; false, with the reason, where the table would be too large.
    bool count(QString &refusal)
    {
        countAll();
        if (m_refusal.isEmpty())
            m_refusal = tableRefusal(m_whole);
        refusal = m_refusal;
        return refusal.isEmpty();
    }

    // How many totals are too large to write: counts never are; sums may be.
    int tooLargeTotals() const
    {
        int tooLarge = 0;
        for (size_t ngram = 0; ngram < m_whole.sums.size(); ++ngram) {
            if (resultNumberText(m_whole.sums[ngram].value()).isNull())
                ++tooLarge;
        }
        return tooLarge;
    }

    // The table: the rows written in its order, or written and then sorted. The non-numeric
    // values met are kept on nonNumeric.
    Dataset table(int tooLarge)
    {
        Dataset result;
        LargeVector<int> rank = m_whole.counter.wordRanks(m_threads);
        std::vector<int> ngramOfRow;
        if (orderedHere(rank)) {
            // The order one pass meets the n-grams in is only read where the table is sorted.
            m_whole.firstPlaces = {};
            LargeVector<NgramCounter::Placed> placed = m_whole.counter.placed(
                rank,
                [this](int ngram) {
                    return ~((quint64(m_whole.counter.length(ngram)) << 48)
                             | quint64(m_whole.counts[size_t(ngram)]));
                },
                m_threads);
            writePlaced(result, placed, rank);
            if (!m_recording)
                LargeVector<NgramCounter::Placed>().swap(placed);
            if (m_recording) {
                for (const NgramCounter::Placed &one : placed)
                    ngramOfRow.push_back(one.ngram);
            }
        } else {
            std::vector<int> ordered = order(tooLarge, rank);
            LargeVector<int>().swap(rank);
            // Written in that order: one pass's order reads the words much as the rows hold them.
            writeRows(result, m_whole.counter.count(), [&](int row, std::vector<QChar> &buffer) {
                const int ngram = ordered[size_t(row)];
                return WrittenRow {m_whole.counter.text(ngram, buffer), m_whole.counter.length(ngram), ngram,
                                   m_counted ? m_whole.counts[size_t(ngram)] : -1};
            });
            sortRows(result, {-2, -3, 1}, QStringList(), false, RankMethod::Minimum, 0, false, true, true,
                     nullptr);
            if (m_recording)
                ngramOfRow = ngramsOfRows(result);
        }
        if (m_recording) {
            for (int row = 0; row < result.rowCount(); ++row)
                result.mutableMarks().addDrilldownRows(RowIndex(row), ColumnIndex::invalid(),
                                                       m_whole.sourceRows[size_t(ngramOfRow[size_t(row)])]);
        }
        return result;
    }

    const CellExamples &nonNumeric() const { return m_nonNumeric; }

private:
    // The table that the n-grams so far would make, checked against the ceiling with its sort.
    QString tableRefusal(const NgramTally &tally) const
    {
        const qint64 rows = tally.counter.count();
        const double working = 2.0 * double(tally.ngramCharacters) + double(rows) * NgramRowWorkingBytes;
        return ResultSize(rows, 3, 0, working).refusal(ResultSize::parameterCause(m_maxN));
    }

    // Reads the words of row r (cells) into range; false where its text has too many n-grams.
    bool readRow(RangeWords &range, const Dataset::RowView &cells, int r) const
    {
        const QStringView text = cells.at(m_source.value()).trimmed();
        if (text.isEmpty())
            return true;
        double value = 1.0;
        QStringView sumText;
        if (!m_counted) {
            sumText = cells.at(m_sumColumn.value()).trimmed();
            bool ok = false;
            value = parseDouble(sumText.toString(), true, true, &ok);
            if (!ok) {
                range.nonNumeric.addMade([&] {
                    return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                        .arg(sumText.toString(), m_input.columnName(m_sumColumn), QString::number(r + 1));
                });
                value = 0.0;
            }
        }
        if (value == 0.0)
            return true;
        const int wordCount = range.counter.setWords(text, m_folding);
        // The n-grams of one long text can pass the ceiling before any of them is counted.
        const WordSequenceCount made = countWordSequences(wordCount, m_minimumN, m_maximumN);
        if (made.sequences > NgramsPerSizeCheck) {
            range.refusal
                = ResultSize(qint64(made.sequences), 3, 0, made.sequences * NgramListBytes + made.words * 8)
                      .refusal(ResultSize::parameterCause(m_maxN));
            if (!range.refusal.isEmpty())
                return false;
        }
        if (made.sequences < 1)
            return true;
        range.addRow(r, value, sumText, qint64(made.sequences));
        return true;
    }

    // Reads the rows' words in ranges on the task pool where the table is large, then counts their
    // n-grams in shards (NgramShardCount).
    void countAll()
    {
        m_whole = NgramTally(!m_counted);
        m_nonNumeric = CellExamples {5};
        m_refusal.clear();
        RowRangePass pass(m_transform, m_input, true);
        m_threads = pass.threads();
        const Dataset &table = pass.table();
        // The counters view the words in its cells.
        m_viewed = table;
        std::vector<RangeWords> ranges;
        const bool passed
            = pass.run([&](int, int) { return RangeWords(!m_counted, m_recording); },
                       [&](RangeWords &range, int first, int end, const RowRangePass::RowProgress &progress) {
                           Dataset::RowWalk rows(table, RowIndex(first));
                           for (int r = first; r < end; ++r) {
                               if (!progress.atRow(r) || !readRow(range, rows.next(), r))
                                   return;
                           }
                       },
                       [&](RangeWords &range) {
                           m_nonNumeric.addLater(range.nonNumeric);
                           m_refusal = range.refusal;
                           ranges.push_back(std::move(range));
                           return m_refusal.isEmpty();
                       },
                       0.0, ReadingShare);
        if (!passed || !m_refusal.isEmpty())
            return;
        m_whole = NgramShardCount(ranges, m_minimumN, m_maximumN, !m_counted, m_recording, m_threads).tally();
    }

    // The sort of the written rows keeps the order of rows that tie, the n-grams' word lists
    // word by word, and reads the first rows to tell how to compare each column. Words hold no
    // character below the space that joins them, so the n-grams' texts compare as their word
    // lists do: where the first of them are not numbers and the totals are counts, the table's
    // order is that of the word lists by length and count, known here (rank giving the words'
    // places), and the table needs no sort.
    bool orderedHere(const LargeVector<int> &rank) const
    {
        return m_counted && !readsAsNumbers(m_whole.counter, firstInWordOrder(rank));
    }
    // The first rows that the sort reads, in the order of their word lists: the first of each
    // slice of the n-grams on threads, then the first of those.
    std::vector<int> firstInWordOrder(const LargeVector<int> &rank) const
    {
        const NgramCounter &counter = m_whole.counter;
        const auto before = [&](int a, int b) { return counter.before(a, b, rank); };
        const int slices = std::max(m_threads, 1);
        std::vector<std::vector<int>> firsts(static_cast<size_t>(slices));
        TaskPool pool(slices);
        pool.runEach(slices, [&](int k) {
            // A heap whose top is the last of the first rows so far.
            std::vector<int> &heap = firsts[size_t(k)];
            const auto end = int(qint64(counter.count()) * (k + 1) / slices);
            for (auto ngram = int(qint64(counter.count()) * k / slices); ngram < end; ++ngram) {
                if (heap.size() < size_t(SortReadRows)) {
                    heap.push_back(ngram);
                    std::push_heap(heap.begin(), heap.end(), before);
                } else if (before(ngram, heap.front())) {
                    std::pop_heap(heap.begin(), heap.end(), before);
                    heap.back() = ngram;
                    std::push_heap(heap.begin(), heap.end(), before);
                }
            }
        });
        std::vector<int> first;
        for (const std::vector<int> &slice : firsts)
            first.insert(first.end(), slice.cbegin(), slice.cend());
        const auto firstRead = first.begin() + std::min<qptrdiff>(SortReadRows, qptrdiff(first.size()));
        std::partial_sort(first.begin(), firstRead, first.end(), before);
        first.erase(firstRead, first.end());
        return first;
    }
    // The order the sort of the written rows starts from where the table's is not known here.
    // Where the first texts are not numbers and every total is one, no two rows tie in the sort:
    // only the first rows need the order of the word lists.
    std::vector<int> order(int tooLarge, const LargeVector<int> &rank) const
    {
        const NgramCounter &counter = m_whole.counter;
        const std::vector<int> first = firstInWordOrder(rank);
        if (tooLarge > 0 || readsAsNumbers(counter, first)) {
            return counter.ordered(
                rank, [](int) { return quint64(0); }, m_threads);
        }
        // The first rows in word order, the others in the order one pass meets them.
        std::vector<bool> taken(size_t(counter.count()), false);
        for (const int ngram : first)
            taken[size_t(ngram)] = true;
        std::vector<int> others;
        others.reserve(size_t(counter.count()) - first.size());
        for (int ngram = 0; ngram < counter.count(); ++ngram) {
            if (!taken[size_t(ngram)])
                others.push_back(ngram);
        }
        const LargeVector<qint64> &places = m_whole.firstPlaces;
        sortOnThreads(
            others, [&](int a, int b) { return places[size_t(a)] < places[size_t(b)]; }, m_threads);
        std::vector<int> ordered = first;
        ordered.insert(ordered.end(), others.cbegin(), others.cend());
        return ordered;
    }

    // A row to write: the n-gram's text, its length, and the n-gram whose total it shows.
    struct WrittenRow
    {
        QStringView text;
        int length;
        int ngram;
        // The count, or -1 where the total is a sum.
        qint64 count;
    };
    // The rows in the table's order, placed; their words are read by place, and the n-grams'
    // lists are let go first where the places hold all their words.
    void writePlaced(Dataset &result, const LargeVector<NgramCounter::Placed> &placed, LargeVector<int> &rank)
    {
        NgramCounter &counter = m_whole.counter;
        const NgramCounter::WordsByPlace words(counter, rank);
        if (m_maximumN <= 3) {
            counter = NgramCounter();
            m_whole.counts = {};
            LargeVector<int>().swap(rank);
            Platform::returnFreedMemory();
        }
        constexpr quint64 CountBits = (quint64(1) << 48) - 1;
        writeRows(result, int(placed.size()), [&](int row, std::vector<QChar> &buffer) {
            // The second and third words are far from those of the rows before: asked for ahead.
            if (size_t(row) + 2 * PrefetchedRows < placed.size())
                words.prefetchStart(placed[size_t(row) + 2 * PrefetchedRows]);
            if (size_t(row) + PrefetchedRows < placed.size())
                words.prefetchText(placed[size_t(row) + PrefetchedRows]);
            const NgramCounter::Placed &one = placed[size_t(row)];
            const quint64 key = ~one.primary;
            const int length = int(key >> 48);
            buffer.clear();
            words.append(int(one.words >> 32), buffer);
            for (int i = 1; i < length; ++i) {
                buffer.push_back(QLatin1Char(' '));
                if (i == 1)
                    words.append(int(one.words & 0xFFFFFFFFu) - 1, buffer);
                else if (i == 2)
                    words.append(one.third - 1, buffer);
                else
                    words.append(rank[size_t(counter.word(one.ngram, i))], buffer);
            }
            return WrittenRow {QStringView(buffer.data(), qsizetype(buffer.size())), length, one.ngram,
                               qint64(key & CountBits)};
        });
    }

    // The rows that rowAt(row, buffer) gives, in parts on threads, each part's blocks joining the
    // result in order.
    template<typename RowAt>
    void writeRows(Dataset &result, int rowCount, const RowAt &rowAt) const
    {
        result.setColumnCount(3);
        const ProgressStep writing(rowCount, ReadingShare, 2 * ReadingShare);
        const NumberWriter numbers;
        // The texts of the lengths and of the smaller counts, made once.
        std::vector<QString> lengthTexts;
        const IntegerWriter integers;
        for (int n = 0; n <= m_maximumN; ++n)
            lengthTexts.push_back(integers.write(n));
        std::vector<QString> countTexts;
        for (int c = 0; m_counted && c < 1024; ++c)
            countTexts.push_back(numbers.writeResult(c));
        const auto writePart = [&](std::vector<TextBlock> &blocks, int first, int end) {
            RowBlockWriter rows(blocks);
            std::vector<QChar> buffer;
            for (int row = first; row < end; ++row) {
                const WrittenRow written = rowAt(row, buffer);
                rows.appendCell(written.text);
                rows.appendCell(lengthTexts[size_t(written.length)]);
                if (written.count >= 0 && written.count < qint64(countTexts.size()))
                    rows.appendCell(countTexts[size_t(written.count)]);
                else if (written.count >= 0)
                    rows.appendCell(numbers.writeResult(double(written.count)));
                else
                    rows.appendCell(numbers.writeResult(m_whole.total(written.ngram)));
                rows.endRow();
            }
            rows.finish();
        };
        const int parts = (rowCount + WrittenTogether - 1) / WrittenTogether;
        std::vector<std::vector<TextBlock>> written(static_cast<size_t>(parts));
        std::vector<std::future<void>> done;
        TaskPool pool(std::clamp(parts - 1, 1, m_threads));
        for (int k = 1; k < parts; ++k) {
            done.push_back(pool.start([&, k] {
                writePart(written[size_t(k)], k * WrittenTogether,
                          std::min(rowCount, (k + 1) * WrittenTogether));
            }));
        }
        for (int k = 0; k < parts; ++k) {
            const int first = k * WrittenTogether;
            const int end = std::min(rowCount, first + WrittenTogether);
            for (int i = first; i < end; i = int(writing.dueAfter(i)))
                m_transform.emitProgress(writing, i);
            if (k == 0)
                writePart(written[0], first, end);
            else
                done[size_t(k - 1)].get();
            for (TextBlock &block : written[size_t(k)])
                result.appendTextRows(std::move(block));
            written[size_t(k)] = std::vector<TextBlock>();
        }
    }

    // The n-gram of each row of the sorted table, found by its text.
    std::vector<int> ngramsOfRows(const Dataset &result) const
    {
        const NgramCounter &counter = m_whole.counter;
        QHash<QString, int> ngramOfText;
        for (int ngram = 0; ngram < counter.count(); ++ngram)
            ngramOfText.insert(counter.text(ngram), ngram);
        std::vector<int> ngramOfRow;
        for (int row = 0; row < result.rowCount(); ++row)
            ngramOfRow.push_back(ngramOfText.value(result.cell(RowIndex(row), ColumnIndex(0))));
        return ngramOfRow;
    }

    Transform &m_transform;
    const Dataset &m_input;
    const ColumnIndex m_source;
    const ColumnIndex m_sumColumn;
    const int m_minimumN;
    const int m_maximumN;
    const bool m_folding;
    const bool m_recording;
    const bool m_counted;
    const Parameter &m_maxN;

    // The table whose cells the words counted are views of.
    Dataset m_viewed;
    NgramTally m_whole;
    CellExamples m_nonNumeric {5};
    QString m_refusal;
    int m_threads = 1;
};

} // namespace

TransformNgram::TransformNgram()
    : Transform(TransformType::Ngram)
{ }

QSet<QString> TransformNgram::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("count") << QStringLiteral("sequences") << QStringLiteral("grams")
          << QStringLiteral("ngrams") << QStringLiteral("bigrams") << QStringLiteral("trigrams")
          << QStringLiteral("words") << QStringLiteral("frequency") << QStringLiteral("frequencies");
    return words;
}

void TransformNgram::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *column
        = new Parameter(ParameterType::SingleColumn, ColumnParameterName, QStringLiteral("Column"), input);
    column->setDefaultColumns();
    column->setToolTip(QStringLiteral("The column in the input dataset to count ngrams in."));
    addParameter(column);

    const auto wordCount = [](const QString &name, const QString &label, int value, const QString &toolTip) {
        auto *parameter = new Parameter(ParameterType::Int, name, label, value);
        parameter->setMinimumInt(1);
        parameter->setMaximumInt(9);
        parameter->setToolTip(toolTip);
        return parameter;
    };
    Parameter *minN = wordCount(
        MinNName, QStringLiteral("Minimum N"), 1,
        QStringLiteral("The minimum number of words in the ngram.\nE.g. set to 2 if you want to count "
                       "sequences of 2 words or longer."));
    rememberParameter(remember, minN);
    addParameter(minN);
    Parameter *maxN = wordCount(
        MaxNName, QStringLiteral("Maximum N"), 5,
        QStringLiteral("The maximum number of words in the ngram.\nE.g. set to 5 if you want to count "
                       "sequences of 5 words or less."));
    rememberParameter(remember, maxN);
    addParameter(maxN);

    auto *sum = new Parameter(ParameterType::SingleColumn, SumName, QStringLiteral("Sum"), input);
    sum->setNoneText(RowsText);
    sum->setColumnRequired(false);
    sum->setToolTip(
        QStringLiteral("Select '%1' to count the number of rows that contain each ngram.\nSelect a "
                       "column to sum numeric values in that column for all rows containing the ngram.")
            .arg(RowsText));
    addParameter(sum);

    const QList<Parameter *> options {
        boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"), true,
                      QStringLiteral("Converts all to lower case if unchecked.")),
        drilldownParameter()};
    for (Parameter *option : options) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformNgram::clone() const
{
    return cloneParametersInto(new TransformNgram);
}

Dataset TransformNgram::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Dataset result;
    if (upstream.size() != 1)
        return result;
    const Parameter *column = parameter(ColumnParameterName);
    const Parameter *minN = parameter(MinNName);
    const Parameter *maxN = parameter(MaxNName);
    const Parameter *sum = parameter(SumName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    const Parameter *drilldown = parameter(DrilldownParameterName);
    if (!column || !minN || !maxN || !sum || !caseSensitive || !drilldown) {
        m_resultText = ngramsText(0, 0);
        return result;
    }

    const Dataset &input = upstream.first()->dataset();
    const ColumnIndex source(column->columnIndexValue() - 1);
    const ColumnIndex sumColumn(sum->columnIndexValue() - 1);
    const QString totalHeader = sumColumn.isValid() ? input.columnName(sumColumn) : RowsText;
    if (!source.isValid()) {
        result.resize(0, 3);
        result.setHeader({QStringLiteral("Ngrams"), QStringLiteral("Words"), totalHeader});
        m_resultText = ngramsText(0, 0);
        return result;
    }

    const int minimumN = minN->intValue();
    const int maximumN = maxN->intValue();
    NgramRun run(*this, input, source, sumColumn, minimumN, maximumN, !caseSensitive->boolValue(),
                 drilldown->boolValue(), *maxN);
    int processed = 0;
    QString refusal;
    if (maximumN < minimumN) {
        m_warningMessages.append(QStringLiteral("%1 must be >= %2").arg(maxN->label(), minN->label()));
    } else {
        run.count(refusal);
        processed = input.rowCount();
    }
    if (!refusal.isEmpty()) {
        m_warningMessages.append(refusal);
        if (error)
            *error = true;
        return Dataset();
    }
    const int tooLarge = run.tooLargeTotals();
    result = run.table(tooLarge);
    const QString ngramsHeader = input.hasHeader() ? QStringLiteral("%1 Ngrams").arg(input.columnName(source))
                                                   : QStringLiteral("Ngrams");
    result.setHeader({ngramsHeader, QStringLiteral("Words"), totalHeader});

    if (tooLarge > 0)
        m_warningMessages.append(tooLargeLeftEmptyText(tooLarge));
    const CellExamples &nonNumeric = run.nonNumeric();
    m_warningMessages.append(nonNumeric.block(
        QStringLiteral("'%1' non-numeric %2:")
            .arg(QString::number(nonNumeric.count()), CellExamples::valueNoun(nonNumeric.count())),
        false));
    m_resultText = ngramsText(result.rowCount(), processed);
    return result;
}

QString TransformNgram::description() const
{
    return QStringLiteral("Count sequences of N consecutive words in the selected column.");
}
