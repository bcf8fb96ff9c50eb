#pragma once

#include <QtGlobal>

#include <vector>

// Open addressing for numbered keys kept with a 64-bit hash each: a slot holds a key's number
// plus one, 0 where free; a search runs on from the first slot to the next free one.
namespace HashSlots {

inline size_t firstSlot(quint64 hash, size_t mask)
{
    return size_t(hash ^ (hash >> 32)) & mask;
}

// Twice the slots, each of count keys placed again by its hash, hashOf(number).
template<typename HashOf>
void widen(std::vector<int> &table, size_t count, const HashOf &hashOf)
{
    std::vector<int> wider(table.size() * 2, 0);
    const size_t mask = wider.size() - 1;
    for (size_t number = 0; number < count; ++number) {
        size_t slot = firstSlot(hashOf(number), mask);
        while (wider[slot] != 0)
            slot = (slot + 1) & mask;
        wider[slot] = int(number) + 1;
    }
    table.swap(wider);
}

inline void widen(std::vector<int> &table, const std::vector<quint64> &hashes)
{
    widen(table, hashes.size(), [&](size_t number) { return hashes[number]; });
}

} // namespace HashSlots
