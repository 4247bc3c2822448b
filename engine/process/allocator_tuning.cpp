#include "process/allocator_tuning.hpp"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace talvek::process {

namespace {

// Huge pages: a cold import faults in a few hundred megabytes of fresh heap, and in 4 KiB pages
// that is about half of its time. A deep per-thread cache: with a single arena, small requests
// from fifty connections would otherwise queue on its lock.
constexpr const char* kTunables = "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=2000";
constexpr const char* kMarker = "glibc.malloc.hugetlb";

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

// glibc's per-thread arenas grow a page per system call and hand memory back after every
// request, so each import would pay for every page again.
void tune_allocator() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TOP_PAD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace talvek::process
