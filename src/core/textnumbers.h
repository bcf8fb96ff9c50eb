#pragma once

#include <QHash>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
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
        if (m_slots.empty())
            resize(16);
        const uint hash = qHash(text);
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
    // The hash's bits mixed into the low ones, which pick the slot.
    static size_t spread(uint hash)
    {
        const quint64 mixed = quint64(hash) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> 32);
    }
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
