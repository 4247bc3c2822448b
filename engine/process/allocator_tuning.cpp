#include "allocator_tuning.hpp"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace talvek::process {

namespace {
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";
}

// A cold import faults in a few hundred megabytes of fresh heap; in 4 KiB pages that is
// about half of its time.
void load_with_huge_pages(char** argv) {
    const char* current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return;
    const std::string tunables =
        current && *current ? std::string(current) + ":" + kHugePages : std::string(kHugePages);
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Still here: run without huge pages rather than not at all.
    if (current)
        setenv("GLIBC_TUNABLES", current, 1);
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
