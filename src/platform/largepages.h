#pragma once

#include <cstddef>

namespace Platform {

// Memory for a large array, on pages of 2 MiB where the system gives them for the asking:
// touching a new array then takes a fault per 2 MiB rather than per 4 KiB, and reading it
// far apart misses the address cache less. Smaller arrays come from the ordinary heap. Throws
// std::bad_alloc where no memory is left.
void *allocateLarge(std::size_t bytes);
// Gives back what allocateLarge(bytes) gave.
void freeLarge(void *data, std::size_t bytes) noexcept;

} // namespace Platform
