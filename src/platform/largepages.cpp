#include "largepages.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace Platform {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
// Below two pages the rounding up would cost more than the faults saved.
constexpr std::size_t SmallestLarge = 2 * HugePage;

bool onLargePages(std::size_t bytes)
{
    return bytes >= SmallestLarge;
}

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + HugePage - 1) / HugePage * HugePage;
}

} // namespace

void *allocateLarge(std::size_t bytes)
{
    if (!onLargePages(bytes))
        return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    // Mapped a page more than needed, and cut to start on a page's boundary, so that the kernel
    // can back all of it with large pages.
    void *mapped = MAP_FAILED;
    // As operator new does: the new-handler is asked to free memory before the allocation fails.
    while (
        (mapped = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
        == MAP_FAILED) {
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + size;
    const std::uintptr_t mappedEnd = start + size + HugePage;
    if (mappedEnd > end)
        munmap(reinterpret_cast<void *>(end), mappedEnd - end);
    auto *data = reinterpret_cast<void *>(aligned);
    // Only advice: where the system keeps large pages off, the array is on small ones.
    madvise(data, size, MADV_HUGEPAGE);
    return data;
}

void freeLarge(void *data, std::size_t bytes) noexcept
{
    if (!data)
        return;
    if (!onLargePages(bytes)) {
        ::operator delete(data);
        return;
    }
    munmap(data, mappedSize(bytes));
}

} // namespace Platform
