#include "process/allocator_tuning.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace talvek::process {

namespace {

// Huge pages: first gap scan after a restart at 50k nodes 663 → 244 ms, import 1010 → 808 ms
// (bench/engine_service_bench). A deep per-thread cache keeps fifty connections off one lock.
// A fixed mmap threshold gives every large buffer straight back when freed, where the growing
// default kept them on the heaps: resident after bursts of 16 concurrent 16 MB imports 437-537 →
// 83-91 MiB (bench/engine_memory_bench), with no change to the import's time.
constexpr const char* kTunables =
    "glibc.malloc.hugetlb=1:glibc.malloc.tcache_count=2000:glibc.malloc.mmap_threshold=1048576";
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

} // namespace talvek::process
