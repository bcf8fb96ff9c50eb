#pragma once

#include <cstddef>

namespace Platform {

// Fills data with size bytes from the kernel's cryptographic generator. Qt's system generator
// takes a hardware instruction per 64 bits where the processor has one, which on some virtual
// machines costs microseconds each: drawing many values a batch at a time costs one call.
void fillSecureRandom(void *data, std::size_t size);

} // namespace Platform
