/*
 * Replaces the global operator new and delete with malloc and free, and counts allocations while a
 * guard lives. The guard's constructor sets the counters, every form of new defined here passes
 * through allocate, which throws at the chosen number, and the destructor switches the counting
 * off. The counters belong to the thread and not to the guard object, so a second guard on the
 * same thread restarts the count.
 */
#include "failingallocation.h"

#include <cstdlib>
#include <new>

namespace {

// -1 while no guard lives. Constant-initialised, so that reading them never allocates.
thread_local qint64 allocationCount = -1;
thread_local qint64 failingAllocation = 0;
thread_local bool allocationFailed = false;

void *allocate(std::size_t size)
{
    // With failAt 3 the third call throws and the fourth, counted as 4, passes; with failAt 0 the
    // count starts at 1 and never matches.
    if (allocationCount >= 0 && ++allocationCount == failingAllocation) {
        allocationFailed = true;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory here.
    if (size == 0)
        size = 1;
    // A new handler may free memory, so malloc is tried again after each call of it.
    for (;;) {
        if (void *memory = std::malloc(size))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *allocateNoThrow(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

FailingAllocation::FailingAllocation(qint64 failAt)
{
    allocationCount = 0;
    failingAllocation = failAt;
    allocationFailed = false;
}

FailingAllocation::~FailingAllocation()
{
    allocationCount = -1;
    failingAllocation = 0;
}

qint64 FailingAllocation::count() const
{
    return allocationCount;
}

bool FailingAllocation::failed() const
{
    return allocationFailed;
}

// The replaceable allocation functions of the standard library, all taken together so that
// every delete matches its new. Aligned allocations keep the standard ones.
void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocateNoThrow(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocateNoThrow(size);
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}
