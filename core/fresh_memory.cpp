#include "core/fresh_memory.hpp"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace talvek {

void populate_for_writing(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t last = (start + bytes) & ~(page - 1);
    // Only pages wholly inside the caller's block: its neighbours may belong to anyone.
    if (begin != nullptr && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace talvek
