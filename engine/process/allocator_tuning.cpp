#include "process/allocator_tuning.hpp"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace talvek::process {

namespace {

// 50k-node import: engine CPU 640-750 -> 400-450 ms (bench/engine_service_bench, load 3-4).
constexpr const char* kTunables = "glibc.malloc.hugetlb=1";
constexpr const char* kMarker = "glibc.malloc.hugetlb";

// Resident after ten 50k-node imports 235-270 -> 33-43 MiB (bench/engine_service_bench).
constexpr int kLargeBufferBytes = 1024 * 1024;

// Peak over ten 50k-node imports 72-95 -> 70-73 MiB (bench/engine_service_bench): with an arena
// per thread, an import on another worker could not reuse what the last one freed. Its cost:
// GET /v1/projects under wrk 15,500-15,800 -> 12,100-12,700 requests/s.
constexpr int kArenas = 1;

} // namespace

void load_with_malloc_tunables(char** argv) {
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, kMarker))
        return;
    const std::string previous = current ? current : "";
    const std::string tunables = previous.empty() ? kTunables : previous + ":" + kTunables;
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Still here: run with the default settings rather than not at all.
    if (current)
        setenv("GLIBC_TUNABLES", previous.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void return_large_buffers() {
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (!current || !std::strstr(current, "glibc.malloc.arena_max"))
        mallopt(M_ARENA_MAX, kArenas);
    if (current && std::strstr(current, "glibc.malloc.mmap_threshold"))
        return;
    // A fixed threshold also stops glibc raising it after each large free, which kept every
    // buffer of past imports on the heap.
    mallopt(M_MMAP_THRESHOLD, kLargeBufferBytes);
}

} // namespace talvek::process
