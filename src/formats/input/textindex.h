#pragma once

#include <QHashFunctions>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

// Numbers of texts kept elsewhere, found by their text. The index holds each number and its
// text's hash in one open slot and reads the text back through textOf(number): a read with a
// million column names makes no allocation per name, where a hash of texts would make one node
// each.
class TextIndex
{
public:
    int size() const { return m_count; }

    // The number of the text equal to text, or -1.
    template<typename TextOf>
    int find(QStringView text, const TextOf &textOf) const
    {
        if (m_slots.empty())
            return -1;
        const uint hash = qHash(text);
        for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            const Slot &slot = m_slots[at];
            if (slot.number < 0)
                return -1;
            if (slot.hash == hash && textOf(slot.number) == text)
                return slot.number;
        }
    }

    // Adds number for a text not yet in the index.
    void insert(QStringView text, int number)
    {
        if (size_t(m_count + 1) * 2 > m_slots.size())
            grow();
        place({qHash(text), number});
        ++m_count;
    }

    // Makes room for count texts in all, so that inserts up to there do not grow the index.
    void reserve(int count)
    {
        while (size_t(count) * 2 > m_slots.size())
            grow();
    }

    void clear()
    {
        m_slots = std::vector<Slot>();
        m_mask = 0;
        m_count = 0;
    }

private:
    struct Slot
    {
        uint hash;
        int number;
    };

    void place(Slot slot)
    {
        size_t at = slot.hash & m_mask;
        while (m_slots[at].number >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(m_slots.size() * 2, 16), Slot {0, -1});
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.number >= 0)
                place(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_count = 0;
};
