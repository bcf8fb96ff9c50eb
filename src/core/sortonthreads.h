#pragma once

#include "core/taskpool.h"

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

// Where the first at items of the merge of the sorted runs [first, middle) and [middle, end)
// come from: that many items from the start of the two runs, taken as std::merge takes them
// (the first run's item where two are equal).
template<typename Iterator, typename Less>
std::pair<Iterator, Iterator> mergeCut(Iterator first, Iterator middle, Iterator end, size_t at,
                                       const Less &less)
{
    const auto firstSize = size_t(middle - first);
    const auto secondSize = size_t(end - middle);
    size_t low = at > secondSize ? at - secondSize : 0;
    size_t high = std::min(at, firstSize);
    while (low < high) {
        const size_t taken = (low + high) / 2;
        // More of the first run is taken where its next item does not come after the second
        // run's last one taken.
        if (!less(*(middle + qsizetype(at - taken - 1)), *(first + qsizetype(taken))))
            low = taken + 1;
        else
            high = taken;
    }
    return {first + qsizetype(low), middle + qsizetype(at - low)};
}

// Sorts items by less, a total order, in parts on threads, merged in pairs on threads: the order
// is that of one sort, whatever the threads.
template<typename Items, typename Less>
void sortOnThreads(Items &items, const Less &less, int threads)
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
    Items merged(size);
    TaskPool pool(static_cast<int>(parts));
    pool.runEach(int(parts), [&](int i) {
        std::sort(items.begin() + qsizetype(bounds[size_t(i)]),
                  items.begin() + qsizetype(bounds[size_t(i) + 1]), less);
    });
    // Each round merges pairs of sorted runs; a pair is cut into as many pieces as the threads
    // left over for it, each piece merged apart: the cuts follow the merge of one thread, so
    // that the last rounds, with few pairs, still use every thread.
    const auto threadCount = size_t(std::max(threads, 1));
    while (bounds.size() > 2) {
        const size_t count = bounds.size() - 1;
        const size_t pairs = (count + 1) / 2;
        const size_t pieces = std::max<size_t>(1, threadCount / pairs);
        std::vector<size_t> fewer;
        for (size_t i = 0; i < count; i += 2)
            fewer.push_back(bounds[i]);
        fewer.push_back(size);
        pool.runEach(int(pairs * pieces), [&](int task) {
            const size_t i = size_t(task) / pieces * 2;
            const size_t piece = size_t(task) % pieces;
            const auto first = items.begin() + qsizetype(bounds[i]);
            const auto middle = items.begin() + qsizetype(bounds[i + 1]);
            const auto end = i + 2 <= count ? items.begin() + qsizetype(bounds[i + 2]) : middle;
            const size_t length = size_t(end - first);
            const auto from = [&](size_t at) { return mergeCut(first, middle, end, at, less); };
            const auto [a, b] = from(length * piece / pieces);
            const auto [aEnd, bEnd] = from(length * (piece + 1) / pieces);
            std::merge(a, aEnd, b, bEnd, merged.begin() + qsizetype(bounds[i]) + ((a - first) + (b - middle)),
                       less);
        });
        items.swap(merged);
        bounds.swap(fewer);
    }
}
