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
// The ranges counted apart are joined once this many of them wait and they hold as many n-grams
// as were joined before: the joins cost about one join of them all, and the copies that several
// ranges make of a common n-gram are not all held at once.
const size_t JoinedRanges = 64;
// The rows of the result that a thread writes at a time.
const int WrittenTogether = 1 << 16;
// How many n-grams of a text ahead of the one counted its slot is asked for.
const int CountedAhead = 3;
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

    // The n-gram of the n words of the text from word start; *added tells whether it is new.
    int find(int start, int n, bool *added)
    {
        const int *words = m_row.data() + start;
        const quint32 slotHash = slotHashOf(hashOf(words, n));
        const size_t mask = m_slots.size() - 1;
        size_t slot = slotHash & mask;
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const int ngram = m_slots[slot] - 1;
            const Entry &entry = m_entries[size_t(ngram)];
            if (entry.slotHash == slotHash && entry.length == n
                && std::equal(words, words + n, m_ngramWords.cbegin() + qptrdiff(entry.first))) {
                *added = false;
                return ngram;
            }
        }
        const int ngram = count();
        m_entries.push_back({m_ngramWords.size(), slotHash, n});
        m_ngramWords.insert(m_ngramWords.end(), words, words + n);
        m_slots[slot] = ngram + 1;
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        *added = true;
        return ngram;
    }

    // Asks for the slot where find(start, n) looks first.
    void prefetch(int start, int n) const
    {
        const size_t mask = m_slots.size() - 1;
        __builtin_prefetch(&m_slots[slotHashOf(hashOf(m_row.data() + start, n)) & mask]);
    }

    int count() const { return int(m_entries.size()); }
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
    friend class NgramJoin;

    struct Entry
    {
        // Left unset, so that a joined table's n-grams are first written on the threads that
        // fill them.
        Entry() { }
        Entry(size_t first, quint32 slotHash, int length)
            : first(first)
            , slotHash(slotHash)
            , length(length)
        { }
        size_t first;
        quint32 slotHash;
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

    // Forgets the words and the look-up, keeping the n-grams' lists.
    void keepNgramsOnly()
    {
        m_slots = {};
        m_wordNumbers.clear();
        m_words = {};
        m_found = {};
        m_row = {};
    }

    void grow()
    {
        HashSlots::widen(m_slots, m_entries.size(), [&](size_t ngram) { return m_entries[ngram].slotHash; });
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
    // Open addressing: n-gram + 1 in each slot, 0 when free.
    std::vector<int> m_slots = std::vector<int>(1024, 0);
};

// What the rows of a range count: their n-grams numbered in the order they are met, with each
// one's count of rows or its sum and, for a drilldown, its rows.
struct NgramTally
{
    explicit NgramTally(bool summing = false)
        : summing(summing)
    { }

    void addNew(bool recording)
    {
        if (summing)
            sums.emplace_back();
        else
            counts.push_back(0);
        if (recording) {
            sourceRows.emplace_back();
            lastSourceRow.push_back(-1);
        }
    }
    double total(int ngram) const
    {
        return summing ? sums[size_t(ngram)].value() : double(counts[size_t(ngram)]);
    }

    NgramCounter counter;
    bool summing;
    LargeVector<qint64> counts;
    std::vector<RunningSum> sums;
    std::vector<QList<RowIndex>> sourceRows;
    std::vector<int> lastSourceRow;
    CellExamples nonNumeric {5};
    qint64 ngramCharacters = 0;
    // Where a text has too many n-grams to count: the refusal, which ends the rows there.
    QString refusal;
};

// Joins the tallies of consecutive ranges of rows, taken in row order, into the one tally that
// counting all their rows in one pass makes: the words are numbered in shards by hash on threads
// (TextNumbers::numberRows), the n-grams then found in shards by hash on threads, each given the
// number one pass gives it, with its totals and rows added up in row order. What the tallies met
// besides n-grams is left to the caller.
class NgramJoin
{
public:
    static NgramTally joined(std::vector<NgramTally> &parts, bool recording, int threads);
};

NgramTally NgramJoin::joined(std::vector<NgramTally> &parts, bool recording, int threads)
{
    using Entry = NgramCounter::Entry;
    NgramTally whole(parts.front().summing);
    NgramCounter &counter = whole.counter;
    const size_t partCount = parts.size();
    std::vector<size_t> wordBase(partCount + 1, 0);
    std::vector<size_t> ngramBase(partCount + 1, 0);
    for (size_t p = 0; p < partCount; ++p) {
        const NgramCounter &part = parts[p].counter;
        whole.ngramCharacters += parts[p].ngramCharacters;
        wordBase[p + 1] = wordBase[p] + part.m_words.size();
        ngramBase[p + 1] = ngramBase[p] + part.m_entries.size();
    }

    std::vector<int> wordNumbers;
    {
        LargeVector<QStringView> words(wordBase.back());
        std::vector<uint> hashes(wordBase.back());
        std::vector<int> firstRows;
        TaskPool pool(threads);
        pool.runEach(int(partCount), [&](int p) {
            const LargeVector<QStringView> &partWords = parts[size_t(p)].counter.m_words;
            for (size_t w = 0; w < partWords.size(); ++w) {
                words[wordBase[size_t(p)] + w] = partWords[w];
                hashes[wordBase[size_t(p)] + w] = TextNumbers::shortHashOf(partWords[w]);
            }
        });
        wordNumbers = TextNumbers::numberRows(
            hashes, [&](int a, int b) { return words[size_t(a)] == words[size_t(b)]; }, threads, firstRows);
        counter.m_words.reserve(firstRows.size());
        for (const int row : firstRows)
            counter.m_words.push_back(words[size_t(row)]);
        for (NgramTally &part : parts)
            counter.m_copies.take(part.counter.m_copies);
    }
    MemoryGuard::check();

    // Each part's n-grams take the joined words' numbers in place and are dealt to shards by the
    // hash of those, which every part gives the same n-gram: each part lists the n-grams of each
    // shard together, so that a shard reads only its own. Four shards a thread keep each shard's
    // look-up small.
    int bits = 1;
    while (bits < 6 && (1 << bits) < threads * 4)
        ++bits;
    const int shardCount = 1 << bits;
    struct Dealt
    {
        quint32 slotHash;
        int ngram;
    };
    std::vector<LargeVector<Dealt>> dealt(partCount);
    // Where each shard's n-grams start in a part's list, and end.
    std::vector<std::vector<size_t>> shardStarts(partCount, std::vector<size_t>(size_t(shardCount) + 1, 0));
    {
        TaskPool pool(threads);
        pool.runEach(int(partCount), [&](int p) {
            NgramCounter &part = parts[size_t(p)].counter;
            const int *renumbered = wordNumbers.data() + wordBase[size_t(p)];
            for (int &word : part.m_ngramWords)
                word = renumbered[word];
            std::vector<quint8> shards(part.m_entries.size());
            for (size_t g = 0; g < part.m_entries.size(); ++g) {
                Entry &entry = part.m_entries[g];
                const quint64 hash
                    = NgramCounter::hashOf(part.m_ngramWords.data() + entry.first, entry.length);
                entry.slotHash = NgramCounter::slotHashOf(hash);
                // The top bits, which no slot of a shard's table of fewer than 2^26 slots reads.
                shards[g] = quint8(hash >> (64 - bits));
                ++shardStarts[size_t(p)][size_t(shards[g]) + 1];
            }
            std::vector<size_t> &starts = shardStarts[size_t(p)];
            std::partial_sum(starts.cbegin(), starts.cend(), starts.begin());
            std::vector<size_t> next(starts.cbegin(), starts.cend() - 1);
            dealt[size_t(p)].resize(part.m_entries.size());
            for (size_t g = 0; g < part.m_entries.size(); ++g)
                dealt[size_t(p)][next[shards[g]]++] = {part.m_entries[g].slotHash, int(g)};
            part.keepNgramsOnly();
        });
    }
    std::vector<int>().swap(wordNumbers);
    // The parts' words went on the threads that made them, whose heaps keep them.
    Platform::returnFreedMemory();

    // Each shard finds its n-grams part after part, in row order. A shard's n-gram is known by
    // its first appearance, whose part keeps its words and takes the totals and rows of the
    // later ones, in row order; the appearances that come first are marked in their parts.
    struct Shard
    {
        struct First
        {
            int part;
            int ngram;
        };
        // Open addressing: a first appearance's slot hash and number + 1, 0 when free.
        std::vector<std::pair<quint32, int>> table;
        std::vector<First> firsts;
        // The characters of the n-grams met again: the parts counted them each.
        qint64 repeatedCharacters = 0;
    };
    std::vector<Shard> shards(static_cast<size_t>(shardCount));
    std::vector<std::vector<quint8>> firstHere(partCount);
    for (size_t p = 0; p < partCount; ++p)
        firstHere[p].assign(ngramBase[p + 1] - ngramBase[p], 0);
    {
        TaskPool pool(threads);
        pool.runEach(shardCount, [&](int s) {
            Shard &shard = shards[size_t(s)];
            size_t most = 0;
            for (size_t p = 0; p < partCount; ++p)
                most += shardStarts[p][size_t(s) + 1] - shardStarts[p][size_t(s)];
            // Fuller than the counters' look-ups: a slot holds its hash, and the n-grams are
            // many.
            size_t slotCount = 1024;
            while (slotCount * 7 < most * 10)
                slotCount *= 2;
            shard.table.assign(slotCount, {0, 0});
            shard.firsts.reserve(most);
            for (size_t p = 0; p < partCount; ++p) {
                NgramTally &part = parts[p];
                const LargeVector<Entry> &entries = part.counter.m_entries;
                const int *partWords = part.counter.m_ngramWords.data();
                const auto from = dealt[p].cbegin() + qptrdiff(shardStarts[p][size_t(s)]);
                const auto to = dealt[p].cbegin() + qptrdiff(shardStarts[p][size_t(s) + 1]);
                for (auto one = from; one != to; ++one) {
                    const auto g = size_t(one->ngram);
                    const size_t mask = shard.table.size() - 1;
                    // The slots are far apart: the one of an n-gram a few ahead is asked for.
                    if (to - one > qptrdiff(PrefetchedRows))
                        __builtin_prefetch(&shard.table[(one + qptrdiff(PrefetchedRows))->slotHash & mask]);
                    size_t slot = one->slotHash & mask;
                    int ngram = -1;
                    for (; shard.table[slot].second != 0; slot = (slot + 1) & mask) {
                        if (shard.table[slot].first != one->slotHash)
                            continue;
                        const Entry &entry = entries[g];
                        const int *words = partWords + entry.first;
                        const Shard::First &first = shard.firsts[size_t(shard.table[slot].second - 1)];
                        const NgramCounter &other = parts[size_t(first.part)].counter;
                        const Entry &otherEntry = other.m_entries[size_t(first.ngram)];
                        const auto otherWords = other.m_ngramWords.cbegin() + qptrdiff(otherEntry.first);
                        if (otherEntry.length == entry.length
                            && std::equal(words, words + entry.length, otherWords)) {
                            ngram = shard.table[slot].second - 1;
                            break;
                        }
                    }
                    if (ngram < 0) {
                        shard.table[slot] = {one->slotHash, int(shard.firsts.size()) + 1};
                        shard.firsts.push_back({int(p), int(g)});
                        if (shard.firsts.size() * 10 > shard.table.size() * 7) {
                            std::vector<std::pair<quint32, int>> wider(shard.table.size() * 2, {0, 0});
                            const size_t widerMask = wider.size() - 1;
                            for (const auto &held : shard.table) {
                                size_t at = held.first & widerMask;
                                while (held.second != 0 && wider[at].second != 0)
                                    at = (at + 1) & widerMask;
                                if (held.second != 0)
                                    wider[at] = held;
                            }
                            shard.table.swap(wider);
                        }
                        firstHere[p][g] = 1;
                        continue;
                    }
                    const Entry &entry = entries[g];
                    shard.repeatedCharacters += entry.length - 1;
                    for (int i = 0; i < entry.length; ++i)
                        shard.repeatedCharacters
                            += counter.m_words[size_t(partWords[entry.first + size_t(i)])].size();
                    const Shard::First &first = shard.firsts[size_t(ngram)];
                    NgramTally &firstPart = parts[size_t(first.part)];
                    const auto firstNgram = size_t(first.ngram);
                    if (whole.summing)
                        firstPart.sums[firstNgram].addLater(part.sums[g]);
                    else
                        firstPart.counts[firstNgram] += part.counts[g];
                    if (recording)
                        firstPart.sourceRows[firstNgram].append(part.sourceRows[g]);
                }
            }
            shard.table = {};
            shard.firsts = {};
        });
    }
    std::vector<LargeVector<Dealt>>().swap(dealt);
    Platform::returnFreedMemory();
    MemoryGuard::check();

    // The joined n-grams numbered by where each first appears, as one pass numbers them: each
    // part's first appearances follow those of the parts before.
    struct Firsts
    {
        size_t ngrams = 0;
        size_t words = 0;
    };
    std::vector<Firsts> before(partCount + 1);
    {
        TaskPool pool(threads);
        pool.runEach(int(partCount), [&](int p) {
            Firsts &firsts = before[size_t(p)];
            const LargeVector<Entry> &entries = parts[size_t(p)].counter.m_entries;
            for (size_t g = 0; g < entries.size(); ++g) {
                if (firstHere[size_t(p)][g] == 0)
                    continue;
                ++firsts.ngrams;
                firsts.words += size_t(entries[g].length);
            }
        });
    }
    // Each part's counts become the counts of the parts before it.
    Firsts sum;
    for (Firsts &firsts : before) {
        std::swap(firsts, sum);
        sum.ngrams += firsts.ngrams;
        sum.words += firsts.words;
    }
    const size_t ngrams = before.back().ngrams;
    for (const Shard &shard : shards)
        whole.ngramCharacters -= shard.repeatedCharacters;
    counter.m_slots = {};
    // Made in waves of parts, each wave's parts then given back, so that the parts and the
    // joined table are not both held whole.
    counter.m_entries.reserve(ngrams);
    counter.m_ngramWords.reserve(before.back().words);
    if (whole.summing)
        whole.sums.reserve(ngrams);
    else
        whole.counts.reserve(ngrams);
    if (recording)
        whole.sourceRows.reserve(ngrams);
    TaskPool pool(threads);
    const auto wave = size_t(std::max(threads, 1));
    for (size_t first = 0; first < partCount; first += wave) {
        const size_t end = std::min(partCount, first + wave);
        counter.m_entries.resize(before[end].ngrams);
        counter.m_ngramWords.resize(before[end].words);
        if (whole.summing)
            whole.sums.resize(before[end].ngrams);
        else
            whole.counts.resize(before[end].ngrams);
        if (recording)
            whole.sourceRows.resize(before[end].ngrams);
        pool.runEach(int(end - first), [&](int k) {
            const size_t p = first + size_t(k);
            Firsts at = before[p];
            NgramTally &tally = parts[p];
            const NgramCounter &part = tally.counter;
            for (size_t g = 0; g < part.m_entries.size(); ++g) {
                if (firstHere[p][g] == 0)
                    continue;
                const Entry &entry = part.m_entries[g];
                const size_t ngram = at.ngrams++;
                counter.m_entries[ngram] = {at.words, 0, entry.length};
                const auto words = part.m_ngramWords.cbegin() + qptrdiff(entry.first);
                std::copy(words, words + entry.length, counter.m_ngramWords.begin() + qptrdiff(at.words));
                at.words += size_t(entry.length);
                if (whole.summing)
                    whole.sums[ngram] = tally.sums[g];
                else
                    whole.counts[ngram] = tally.counts[g];
                if (recording)
                    whole.sourceRows[ngram] = std::move(tally.sourceRows[g]);
            }
            parts[p] = NgramTally();
        });
        Platform::returnFreedMemory();
    }
    shards.clear();
    Platform::returnFreedMemory();
    return whole;
}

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

    // Counts every row's n-grams; false, with the reason, where the table would be too large. A
    // sum that the joins leave neither exact nor one of its rows in order is only had by counting
    // the rows again in one pass.
    bool count(QString &refusal)
    {
        if (countAll(true) && m_refusal.isEmpty()
            && std::any_of(m_whole.sums.cbegin(), m_whole.sums.cend(),
                           [](const RunningSum &total) { return !total.isKnown(); }))
            countAll(false);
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
            writeRows(result, m_whole.counter.count(), [this](int ngram, std::vector<QChar> &buffer) {
                return WrittenRow {m_whole.counter.text(ngram, buffer), m_whole.counter.length(ngram), ngram,
                                   m_counted ? m_whole.counts[size_t(ngram)] : -1};
            });
            result.selectRows(ordered);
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

    // Counts the n-grams of row r (cells) into tally; false where its text has too many of them.
    bool countRow(NgramTally &tally, const Dataset::RowView &cells, int r) const
    {
        const QStringView text = cells.at(m_source.value()).trimmed();
        if (text.isEmpty())
            return true;
        double value = 1.0;
        QString sumText;
        if (!m_counted) {
            sumText = cells.at(m_sumColumn.value()).toString().trimmed();
            bool ok = false;
            value = parseDouble(sumText, true, true, &ok);
            if (!ok) {
                tally.nonNumeric.addMade([&] {
                    return QStringLiteral("Invalid numeric value '%1' for column '%2' row %3")
                        .arg(sumText, m_input.columnName(m_sumColumn), QString::number(r + 1));
                });
                value = 0.0;
            }
        }
        if (value == 0.0)
            return true;
        NgramCounter &counter = tally.counter;
        const int wordCount = counter.setWords(text, m_folding);
        // The n-grams of one long text can pass the ceiling before any of them is counted.
        const WordSequenceCount made = countWordSequences(wordCount, m_minimumN, m_maximumN);
        if (made.sequences > NgramsPerSizeCheck) {
            tally.refusal
                = ResultSize(qint64(made.sequences), 3, 0, made.sequences * NgramListBytes + made.words * 8)
                      .refusal(ResultSize::parameterCause(m_maxN));
            if (!tally.refusal.isEmpty())
                return false;
        }
        // Grouped by length, then by where they start, as wordSequences lists them.
        for (int n = m_minimumN; m_minimumN >= 1 && n <= m_maximumN && n <= wordCount; ++n) {
            for (int start = 0; start + n <= wordCount; ++start) {
                if (start + n + CountedAhead <= wordCount)
                    counter.prefetch(start + CountedAhead, n);
                bool added = false;
                const int ngram = counter.find(start, n, &added);
                if (added) {
                    tally.addNew(m_recording);
                    tally.ngramCharacters += counter.textLength(ngram);
                }
                if (m_counted)
                    ++tally.counts[size_t(ngram)];
                else
                    tally.sums[size_t(ngram)].add(value, sumText);
                if (m_recording && tally.lastSourceRow[size_t(ngram)] != r) {
                    tally.lastSourceRow[size_t(ngram)] = r;
                    tally.sourceRows[size_t(ngram)].append(RowIndex(r));
                }
            }
        }
        return true;
    }

    // The rows are counted in ranges on the task pool where the table is large and mayShare, the
    // ranges' n-grams then joined in row order, many ranges at a time.
    bool countAll(bool mayShare)
    {
        m_whole = NgramTally(!m_counted);
        m_nonNumeric = CellExamples {5};
        m_refusal.clear();
        RowRangePass pass(m_transform, m_input, mayShare);
        m_threads = pass.threads();
        const Dataset &table = pass.table();
        // The counters view the words in its cells.
        m_viewed = table;
        // What the ranges counted, in row order, the first of them the ranges joined so far.
        m_taken.clear();
        m_joinedNgrams = 0;
        m_waitingNgrams = 0;
        int nextSizeCheck = 0;
        const bool passed
            = pass.run([&](int, int) { return NgramTally(!m_counted); },
                       [&](NgramTally &tally, int first, int end, const RowRangePass::RowProgress &progress) {
                           Dataset::RowWalk rows(table, RowIndex(first));
                           for (int r = first; r < end; ++r) {
                               if (!progress.atRow(r) || !countRow(tally, rows.next(), r))
                                   return;
                               // The calling thread counting alone checks the table as it grows.
                               if (progress.isReported() && tally.counter.count() >= nextSizeCheck) {
                                   tally.refusal = tableRefusal(tally);
                                   if (!tally.refusal.isEmpty())
                                       return;
                                   nextSizeCheck = tally.counter.count() + NgramsPerSizeCheck;
                               }
                           }
                       },
                       [&](NgramTally &tally) { return take(tally); }, 0.0, ReadingShare);
        if (m_refusal.isEmpty() && !m_taken.empty())
            joinTaken();
        if (!m_taken.empty())
            m_whole = std::move(m_taken.front());
        m_taken.clear();
        return passed;
    }

    // Takes a range's n-grams, in row order; false where the table would be too large.
    bool take(NgramTally &tally)
    {
        m_nonNumeric.addLater(tally.nonNumeric);
        m_refusal = tally.refusal;
        m_waitingNgrams += size_t(tally.counter.count());
        m_taken.push_back(std::move(tally));
        tally = NgramTally();
        if (m_refusal.isEmpty() && m_taken.size() > JoinedRanges && m_waitingNgrams >= m_joinedNgrams)
            joinTaken();
        return m_refusal.isEmpty();
    }

    // Joins the ranges taken into the first of them, and checks the table they make.
    void joinTaken()
    {
        if (m_taken.size() > 1) {
            NgramTally joined = NgramJoin::joined(m_taken, m_recording, m_threads);
            m_taken.clear();
            m_taken.push_back(std::move(joined));
            Platform::returnFreedMemory();
        }
        m_joinedNgrams = size_t(m_taken.front().counter.count());
        m_waitingNgrams = 0;
        m_refusal = tableRefusal(m_taken.front());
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
        // The first rows in word order, the others in the n-grams' own order.
        std::vector<int> ordered = first;
        ordered.reserve(size_t(counter.count()));
        std::vector<int> taken = first;
        std::sort(taken.begin(), taken.end());
        auto next = taken.cbegin();
        for (int ngram = 0; ngram < counter.count(); ++ngram) {
            if (next != taken.cend() && *next == ngram)
                ++next;
            else
                ordered.push_back(ngram);
        }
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
    // While counting: the ranges taken and not yet joined, after the joined ones.
    std::vector<NgramTally> m_taken;
    size_t m_joinedNgrams = 0;
    size_t m_waitingNgrams = 0;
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
