#pragma once

#include <cstddef>

namespace molveran::soak {

// Bytes the program has allocated and not yet freed, from the allocator's own count (the
// sanitizer's allocator when the program runs under AddressSanitizer).
std::size_t heapInUse();

// The process's resident set, from /proc/self/statm; 0 where that cannot be read.
std::size_t residentBytes();

// Processor time this thread has used, in seconds.
double threadCpuSeconds();

} // namespace molveran::soak
