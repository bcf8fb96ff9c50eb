#pragma once

#include "core/taskpool.h"

#include <QHash>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <future>
#include <vector>

// Numbers for distinct texts, 0 up in the order they are first met. The texts are kept as views:
// what they view (a table's cells read in place, or texts kept beside) stays put while the
// numbers are used.
class TextNumbers
{
public:
    // text's number, the next one where text is new.
    int add(QStringView text)
    {
        return add(text, [](QStringView kept) { return kept; });
    }
    // The same, a new text kept as the view keep(text) returns, for a text whose view will not
    // stay: only new texts are copied.
    template<typename Keep>
    int add(QStringView text, const Keep &keep)
    {
        return add(text, qHash(text), keep);
    }
    // The same, for text whose qHash is hash.
    template<typename Keep>
    int add(QStringView text, uint hash, const Keep &keep)
    {
        if (m_slots.empty())
            resize(16);
        Slot &slot = m_slots[slotOf(text, hash)];
        if (slot.number >= 0)
            return slot.number;
        const QStringView kept = keep(text);
        const int number = count();
        slot = Slot {hash, number};
        m_texts.push_back(kept);
        // At most half full, so that a search ends soon at a free slot.
        if (m_texts.size() * 2 > m_slots.size())
            resize(m_slots.size() * 2);
        return number;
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
        return m_slots.empty() ? -1 : m_slots[slotOf(text, qHash(text))].number;
    }

    int count() const { return int(m_texts.size()); }
    // Room for texts distinct texts, whose pages the system gives only as they are written.
    void reserve(int texts) { m_texts.reserve(size_t(std::max(texts, 0))); }
    QStringView text(int number) const { return m_texts[size_t(number)]; }
    const std::vector<QStringView> &texts() const { return m_texts; }
    // Forgets every text, and the memory that held them.
    void clear()
    {
        m_slots = {};
        m_texts = {};
    }

private:
    // Open addressing: a text's number and hash in the first free slot from its hash on.
    struct Slot
    {
        uint hash = 0;
        int number = -1;
    };
    // The slot that holds text, or the free one where it would go.
    size_t slotOf(QStringView text, uint hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = spread(hash) & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.number < 0 || (slot.hash == hash && m_texts[size_t(slot.number)] == text))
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

    std::vector<Slot> m_slots;
    std::vector<QStringView> m_texts;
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
    TaskPool pool(threads);
    // A shard's numbers in row order, then each shard's numbers given the place of their first
    // rows among all first rows.
    std::vector<int> numbers(rowCount);
    std::vector<std::vector<int>> shardFirstRows(static_cast<size_t>(shards));
    std::vector<int> numberAtFirst(rowCount, -1);
    pool.runEach(shards, [&](int s) {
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
    pool.runEach(shards, [&](int s) {
        for (int &first : shardFirstRows[size_t(s)])
            first = numberAtFirst[size_t(first)];
    });
    std::vector<int>().swap(numberAtFirst);
    constexpr size_t rangeRows = 1 << 16;
    pool.runEach(int((rowCount + rangeRows - 1) / rangeRows), [&](int k) {
        const size_t end = std::min(rowCount, (size_t(k) + 1) * rangeRows);
        for (size_t r = size_t(k) * rangeRows; r < end; ++r)
            numbers[r] = shardFirstRows[size_t(shardOf(hashes[r]))][size_t(numbers[r])];
    });
    return numbers;
}
