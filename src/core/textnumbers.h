#pragma once

#include "core/taskpool.h"
#include "core/textcopies.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Numbers for distinct texts, 0 up in the order they are first met. The texts are kept as views:
// what they view (a table's cells read in place, or texts kept beside) stays put while the
// numbers are used, unless the table is asked to keep a copy (addCopied).
//
// A table may give up (GiveUp): past its most texts, or where its texts prove to be mostly met
// once. It then forgets every text and numbers no more: add gives -1 from then on.
class TextNumbers
{
public:
    struct GiveUp
    {
        // No more texts than this.
        int most = std::numeric_limits<int>::max();
        // From this many cells seen on (addCounted), no more texts than half the cells.
        qint64 judgedFrom = std::numeric_limits<qint64>::max();
    };

    TextNumbers() = default;
    explicit TextNumbers(GiveUp giveUp)
        : m_giveUp(giveUp)
    { }

    // The hash every table of texts uses, eight bytes a step: a look-up per row of a column hashes
    // many short texts. seed chains the texts of several cells.
    static quint64 hashOf(QStringView text, quint64 seed = 0)
    {
        constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;
        const char *bytes = reinterpret_cast<const char *>(text.data());
        size_t size = size_t(text.size()) * sizeof(QChar);
        std::uint64_t hash = (size ^ seed) * multiplier;
        for (; size >= 8; bytes += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            hash = (hash ^ word) * multiplier;
            hash ^= hash >> 29;
        }
        if (size > 0) {
            // The last one to three characters.
            std::uint64_t word = 0;
            if (size >= 4) {
                std::uint32_t half;
                std::memcpy(&half, bytes, 4);
                word = half;
                bytes += 4;
                size -= 4;
            }
            if (size > 0) {
                std::uint16_t last;
                std::memcpy(&last, bytes, 2);
                word = (word << 16) | last;
            }
            hash = (hash ^ word) * multiplier;
        }
        hash ^= hash >> 32;
        hash *= 0xbf58476d1ce4e5b9ull;
        return hash ^ (hash >> 29);
    }
    // The part of hashOf a table keeps.
    static uint shortHashOf(QStringView text) { return uint(hashOf(text)); }

    // text's number, the next one where text is new; -1 once the table gave up.
    int add(QStringView text)
    {
        return add(text, [](QStringView kept) { return kept; });
    }
    // The same, a new text kept as the view keep(text) returns, for a text whose view will not
    // stay: only new texts are copied.
    template<typename Keep>
    int add(QStringView text, const Keep &keep)
    {
        return add(text, shortHashOf(text), keep);
    }
    // The same, for text whose shortHashOf is hash.
    template<typename Keep>
    int add(QStringView text, uint hash, const Keep &keep)
    {
        return numberOf(text, hash, -1, keep);
    }
    // The same, a new text copied into the table. likely is the number a text had in the same
    // place before, or -1: names in records mostly repeat those of the record before.
    int addCopied(QStringView text, int likely = -1)
    {
        if (likely >= 0 && sameText(m_texts[size_t(likely)], text))
            return likely;
        return add(text, [this](QStringView kept) { return m_copies.copy(kept); });
    }
    // add for the next of cellsSeen cells: the policy's judgedFrom counts them. Cells the caller
    // knows repeat the one before need not be looked up, but count.
    int addCounted(QStringView text, qint64 cellsSeen)
    {
        return numberOf(text, shortHashOf(text), cellsSeen, [](QStringView kept) { return kept; });
    }
    // The number here of each of later's texts, in later's order: texts new here are numbered
    // after these in that order, so that numbers made for consecutive ranges of rows, taken in row
    // order, are the numbers of one pass. keep(text) as for add.
    std::vector<int> addAll(const TextNumbers &later)
    {
        return addAll(later, [](QStringView kept) { return kept; });
    }
    template<typename Keep>
    std::vector<int> addAll(const TextNumbers &later, const Keep &keep)
    {
        std::vector<int> numbers;
        numbers.reserve(later.m_texts.size());
        for (const QStringView text : later.m_texts)
            numbers.push_back(add(text, keep));
        return numbers;
    }
    // The number of each row's text (or texts), as add gives them to the texts taken in row
    // order, made on threads threads: the rows are dealt to shards by their hash, hashes[r], each
    // shard numbers its own rows' texts in row order, and the numbers are then put in the order
    // of the texts' first rows. same(a, b) tells whether rows a and b hold the same text, equal
    // texts having equal hashes; it is called on several threads at once. firstRows receives
    // the first row of each number.
    template<typename Same>
    static std::vector<int> numberRows(const std::vector<uint> &hashes, const Same &same, int threads,
                                       std::vector<int> &firstRows);

    // Asks for the slot that add(text, hash, ...) looks in first, so that the memory waits of a
    // few adds made next overlap rather than follow one another.
    void prefetch(uint hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[spread(hash) & (m_slots.size() - 1)]);
    }
    // text's number; -1 where it was not met.
    int find(QStringView text) const
    {
        return m_slots.empty() ? -1 : m_slots[slotOf(text, shortHashOf(text))].number;
    }

    int count() const { return int(m_texts.size()); }
    bool gaveUp() const { return m_gaveUp; }
    // Room for texts distinct texts, whose pages the system gives only as they are written.
    void reserve(int texts) { m_texts.reserve(size_t(std::max(texts, 0))); }
    // Room for texts distinct texts in the look-up too, so that adding up to there makes it
    // no larger.
    void reserveLookUp(int texts)
    {
        reserve(texts);
        size_t size = std::max<size_t>(m_slots.size(), 16);
        while (size_t(std::max(texts, 0)) * 2 > size)
            size *= 2;
        if (size > m_slots.size())
            resize(size);
    }
    QStringView text(int number) const { return m_texts[size_t(number)]; }
    const std::vector<QStringView> &texts() const { return m_texts; }
    // Forgets every text, and the memory that held them; the table numbers again.
    void clear()
    {
        m_slots = {};
        m_texts = {};
        m_copies.clear();
        m_gaveUp = false;
    }

private:
    // Open addressing: a text's number and hash in the first free slot from its hash on.
    struct Slot
    {
        uint hash = 0;
        int number = -1;
    };
    template<typename Keep>
    int numberOf(QStringView text, uint hash, qint64 cellsSeen, const Keep &keep)
    {
        if (m_gaveUp)
            return -1;
        if (m_slots.empty())
            resize(16);
        Slot &slot = m_slots[slotOf(text, hash)];
        if (slot.number >= 0)
            return slot.number;
        const int number = count();
        if (number >= m_giveUp.most || (cellsSeen >= m_giveUp.judgedFrom && qint64(number) * 2 > cellsSeen)) {
            clear();
            m_gaveUp = true;
            return -1;
        }
        const QStringView kept = keep(text);
        slot = Slot {hash, number};
        m_texts.push_back(kept);
        // At most half full, so that a search ends soon at a free slot.
        if (m_texts.size() * 2 > m_slots.size())
            resize(m_slots.size() * 2);
        return number;
    }
    // Compared in place: most texts looked up are short, for which a call costs more.
    static bool sameText(QStringView a, QStringView b)
    {
        if (a.size() != b.size())
            return false;
        const QChar *x = a.data();
        const QChar *y = b.data();
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (x[i] != y[i])
                return false;
        }
        return true;
    }
    // The slot that holds text, or the free one where it would go.
    size_t slotOf(QStringView text, uint hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = spread(hash) & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.number < 0 || (slot.hash == hash && sameText(m_texts[size_t(slot.number)], text)))
                return at;
        }
    }
    static constexpr quint64 Mix = 0x9E3779B97F4A7C15ull;
    // The hash's bits mixed into the low ones, which pick the slot.
    static size_t spread(uint hash) { return size_t((quint64(hash) * Mix) >> 32); }
    // The most bits of numberRows' shard numbers, the top bits of the mix, which no slot of a
    // shard's table of fewer than 2^26 slots reads.
    static constexpr int ShardBits = 6;
    void resize(size_t size)
    {
        std::vector<Slot> grown(size);
        const size_t mask = size - 1;
        for (const Slot &slot : m_slots) {
            if (slot.number < 0)
                continue;
            size_t at = spread(slot.hash) & mask;
            while (grown[at].number >= 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        m_slots = std::move(grown);
    }

    GiveUp m_giveUp;
    bool m_gaveUp = false;
    std::vector<Slot> m_slots;
    std::vector<QStringView> m_texts;
    TextCopies m_copies;
};

template<typename Same>
std::vector<int> TextNumbers::numberRows(const std::vector<uint> &hashes, const Same &same, int threads,
                                         std::vector<int> &firstRows)
{
    const size_t rowCount = hashes.size();
    threads = std::max(threads, 1);
    // Two shards a thread, so that a shard with more rows than most leaves the others busy;
    // each shard reads every row's hash, so not more.
    int bits = 1;
    while (bits < ShardBits && (1 << bits) < threads * 2)
        ++bits;
    const int shards = 1 << bits;
    const auto shardOf = [bits](uint hash) { return int((quint64(hash) * Mix) >> (64 - bits)); };
    // A shard's numbers in row order, then each shard's numbers given the place of their first
    // rows among all first rows.
    std::vector<int> numbers(rowCount);
    std::vector<std::vector<int>> shardFirstRows(static_cast<size_t>(shards));
    std::vector<int> numberAtFirst(rowCount, -1);
    TaskPool pool(threads);
    // On one thread the same work is done on the calling thread, which starts no thread.
    const auto runEach = [&pool, threads](int count, const auto &work) {
        if (threads > 1) {
            pool.runEach(count, work);
            return;
        }
        for (int k = 0; k < count; ++k)
            work(k);
    };
    runEach(shards, [&](int s) {
        // Open addressing as in add: a number's hash and first row, looked up by the rows'.
        std::vector<int> &firsts = shardFirstRows[size_t(s)];
        std::vector<Slot> table(64);
        const auto place = [&table](const Slot &slot) {
            const size_t mask = table.size() - 1;
            size_t at = spread(slot.hash) & mask;
            while (table[at].number >= 0)
                at = (at + 1) & mask;
            table[at] = slot;
        };
        for (size_t r = 0; r < rowCount; ++r) {
            const uint hash = hashes[r];
            if (shardOf(hash) != s)
                continue;
            const size_t mask = table.size() - 1;
            size_t at = spread(hash) & mask;
            int number = -1;
            for (; table[at].number >= 0; at = (at + 1) & mask) {
                const Slot &slot = table[at];
                if (slot.hash == hash && same(firsts[size_t(slot.number)], int(r))) {
                    number = slot.number;
                    break;
                }
            }
            if (number < 0) {
                number = int(firsts.size());
                table[at] = Slot {hash, number};
                firsts.push_back(int(r));
                numberAtFirst[r] = 0;
                if (firsts.size() * 2 > table.size()) {
                    std::vector<Slot> old(table.size() * 2);
                    old.swap(table);
                    for (const Slot &slot : old) {
                        if (slot.number >= 0)
                            place(slot);
                    }
                }
            }
            numbers[r] = number;
        }
    });
    firstRows.clear();
    for (size_t r = 0; r < rowCount; ++r) {
        if (numberAtFirst[r] >= 0) {
            numberAtFirst[r] = int(firstRows.size());
            firstRows.push_back(int(r));
        }
    }
    runEach(shards, [&](int s) {
        for (int &first : shardFirstRows[size_t(s)])
            first = numberAtFirst[size_t(first)];
    });
    std::vector<int>().swap(numberAtFirst);
    constexpr size_t rangeRows = 1 << 16;
    runEach(int((rowCount + rangeRows - 1) / rangeRows), [&](int k) {
        const size_t end = std::min(rowCount, (size_t(k) + 1) * rangeRows);
        for (size_t r = size_t(k) * rangeRows; r < end; ++r)
            numbers[r] = shardFirstRows[size_t(shardOf(hashes[r]))][size_t(numbers[r])];
    });
    return numbers;
}
