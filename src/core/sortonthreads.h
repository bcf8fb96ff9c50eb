#pragma once

#include "core/taskpool.h"

#include <algorithm>
#include <future>
#include <vector>

// Sorts items by less, a total order, in parts on threads, merged in pairs on threads: the order
// is that of one sort, whatever the threads.
template<typename Item, typename Less>
void sortOnThreads(std::vector<Item> &items, const Less &less, int threads)
{
    const size_t size = items.size();
    // Parts too small to be worth a thread are sorted in one.
    constexpr size_t SmallestPart = 1 << 14;
    const size_t parts = std::clamp<size_t>(size / SmallestPart, 1, size_t(std::max(threads, 1)));
    if (parts == 1) {
        std::sort(items.begin(), items.end(), less);
        return;
    }
    std::vector<size_t> bounds;
    for (size_t i = 0; i <= parts; ++i)
        bounds.push_back(size * i / parts);
    std::vector<Item> merged(size);
    TaskPool pool(static_cast<int>(parts));
    pool.runEach(int(parts), [&](int i) {
        std::sort(items.begin() + qsizetype(bounds[size_t(i)]),
                  items.begin() + qsizetype(bounds[size_t(i) + 1]), less);
    });
    while (bounds.size() > 2) {
        const size_t count = bounds.size() - 1;
        std::vector<size_t> fewer;
        for (size_t i = 0; i < count; i += 2)
            fewer.push_back(bounds[i]);
        fewer.push_back(size);
        pool.runEach(int((count + 1) / 2), [&](int pair) {
            const size_t i = size_t(pair) * 2;
            const auto first = items.begin() + qsizetype(bounds[i]);
            const auto middle = items.begin() + qsizetype(bounds[i + 1]);
            const auto end = i + 2 <= count ? items.begin() + qsizetype(bounds[i + 2]) : middle;
            std::merge(first, middle, middle, end, merged.begin() + qsizetype(bounds[i]), less);
        });
        items.swap(merged);
        bounds.swap(fewer);
    }
}
