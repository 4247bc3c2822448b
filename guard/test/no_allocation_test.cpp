// evaluate runs ten times a second in the page and must not allocate on any path. This binary
// replaces the global allocation functions to count every allocation.
#include "envelope_guard.hpp"
#include "manifest_builder.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace talvek::guard {
namespace {

struct Call {
    float v, lead, gap, accel, steer;
    double t;
};

// Admitted, moved, margin exhausted, speed envelope, stale, invalid time and NaN input.
const Call kCalls[] = {
    {27.78f, 0, 100, 1.2f, 0, 5.05},
    {27.78f, 0, 61, 1.2f, 0, 5.05},
    {27.78f, 0, 30, 1.2f, 0, 5.05},
    {41.97f, 0, 100, 1, 0, 5.05},
    {20, 15, 60, 0.5f, 0.1f, 9.0},
    {20, 15, 60, 0.5f, 0.1f, -1},
    {std::numeric_limits<float>::quiet_NaN(), 15, 60, 0.5f, 0.1f, 5.05},
};

long allocations_during_calls(EnvelopeGuard& guard) {
    const long before = allocations.load();
    int decisions = 0;
    for (const Call& c : kCalls) {
        decisions += guard.evaluate(c.v, c.lead, c.gap, c.accel, c.steer, c.t).decision_code;
    }
    EXPECT_GT(decisions, 0);
    return allocations.load() - before;
}

TEST(Evaluate, AllocatesNothingOnAnyPath) {
    EnvelopeGuard demo;
    ASSERT_TRUE(demo.configure_parameters(42, 10, 0.85f, -8, 2, 0.1f, 1.0f / 60, 8));
    EXPECT_EQ(allocations_during_calls(demo), 0);

    const testing::BuiltManifest manifest =
        testing::build_manifest(nlohmann::json{{"kind", "manifest"}});
    EnvelopeGuard pinned;
    ASSERT_TRUE(pinned.initialize_manifest(manifest.text, manifest.expected_hex));
    EXPECT_EQ(allocations_during_calls(pinned), 0);

    EnvelopeGuard unconfigured;
    EXPECT_EQ(allocations_during_calls(unconfigured), 0);

    // The counter does see allocations: a digest text is one.
    const long before = allocations.load();
    EXPECT_EQ(pinned.get_manifest_digest().size(), 64u);
    EXPECT_GT(allocations.load(), before);
}

} // namespace
} // namespace talvek::guard
