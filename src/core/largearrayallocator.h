#pragma once

#include "platform/largepages.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// The allocator of large arrays filled on threads: a large one lies on large pages
// (Platform::allocateLarge), and the elements of a plain type that resize adds are left unset,
// so that the array is first written, and its pages first touched, on the threads that fill it
// rather than cleared on the one that sized it.
template<typename T>
class LargeArrayAllocator
{
public:
    using value_type = T;
    template<typename U>
    struct rebind
    {
        using other = LargeArrayAllocator<U>;
    };

    LargeArrayAllocator() noexcept = default;
    template<typename U>
    LargeArrayAllocator(const LargeArrayAllocator<U> &) noexcept
    { }

    T *allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(Platform::allocateLarge(count * sizeof(T)));
    }
    void deallocate(T *data, std::size_t count) noexcept { Platform::freeLarge(data, count * sizeof(T)); }

    template<typename U>
    void construct(U *place) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(place)) U;
    }
    template<typename U, typename... Args>
    void construct(U *place, Args &&...args)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }

    template<typename U>
    bool operator==(const LargeArrayAllocator<U> &) const noexcept
    {
        return true;
    }
    template<typename U>
    bool operator!=(const LargeArrayAllocator<U> &) const noexcept
    {
        return false;
    }
};

// A vector for large arrays: see LargeArrayAllocator.
template<typename T>
using LargeVector = std::vector<T, LargeArrayAllocator<T>>;
