#pragma once

#include "core/textnumbers.h"

#include <QtGlobal>

#include <vector>

// Open addressing for numbered keys kept with a 64-bit hash each: a slot holds a key's number
// plus one, 0 where free; a search runs on from the first slot to the next free one.
namespace HashSlots {

// A number chained into hash, for keys made of numbers (an n-gram's words).
inline quint64 mix(quint64 hash, quint64 word)
{
    hash ^= word;
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// A text's hash, chained on from hash: the one every table of texts uses (TextNumbers::hashOf).
inline quint64 textHash(quint64 hash, const char16_t *text, size_t length)
{
    return TextNumbers::hashOf(QStringView(text, qsizetype(length)), hash);
}

inline size_t firstSlot(quint64 hash, size_t mask)
{
    return size_t(hash ^ (hash >> 32)) & mask;
}

// Puts number into the first free slot from its hash's.
inline void place(std::vector<int> &table, quint64 hash, size_t number)
{
    const size_t mask = table.size() - 1;
    size_t slot = firstSlot(hash, mask);
    while (table[slot] != 0)
        slot = (slot + 1) & mask;
    table[slot] = int(number) + 1;
}

// Twice the slots, each of count keys placed again by its hash, hashOf(number).
template<typename HashOf>
void widen(std::vector<int> &table, size_t count, const HashOf &hashOf)
{
    std::vector<int> wider(table.size() * 2, 0);
    for (size_t number = 0; number < count; ++number)
        place(wider, hashOf(number), number);
    table.swap(wider);
}

// The same for a table that holds some of the numbers only: those it holds are placed again.
template<typename HashOf>
void widenHeld(std::vector<int> &table, const HashOf &hashOf)
{
    std::vector<int> wider(table.size() * 2, 0);
    for (const int held : table) {
        if (held != 0)
            place(wider, hashOf(size_t(held) - 1), size_t(held) - 1);
    }
    table.swap(wider);
}

inline void widen(std::vector<int> &table, const std::vector<quint64> &hashes)
{
    widen(table, hashes.size(), [&](size_t number) { return hashes[number]; });
}

} // namespace HashSlots
