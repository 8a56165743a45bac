/*
 * Measures the running process on Linux for a soak run: heap bytes allocated, memory resident, and
 * processor time of the calling thread.
 */
#include "ProcessMemory.h"

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define MOLVERAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOLVERAN_ASAN 1
#endif
#endif

#ifdef MOLVERAN_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace molveran::soak {

std::size_t heapInUse() {
#ifdef MOLVERAN_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks that malloc maps separately are counted in hblkhd, not in uordblks, so both are
    // added.
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The second number in statm counts pages: 2500 pages of 4096 bytes give 10240000. A result of 0
// means the reading failed.
std::size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) {
        return 0;
    }
    unsigned long size = 0;
    unsigned long resident = 0;
    int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) {
        return 0;
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace molveran::soak
