// The run cache: a record is loaded once however many runs ask for it at the same time, and
// only records that loaded are kept.
#include "service/snapshot_cache.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using talvek::service::SnapshotCache;

namespace {

// A graph told apart by its id.
SnapshotCache::Record record_of(int n) {
    // Only graph_id is set, so a test can tell which loader produced a record.
    talvek::graph::GsnGraph graph;
    graph.graph_id = std::to_string(n);
    return std::make_shared<const talvek::graph::GsnGraph>(std::move(graph));
}

} // namespace

TEST(SnapshotCache, RunsAskingDuringALoadShareIt) {
    SnapshotCache cache(2);
    std::atomic<int> loads{0};
    std::atomic<bool> release{false};
    // The loader counts its calls and spins until released, which holds the load open so that a
    // second caller arrives while it is still pending.
    const SnapshotCache::Loader slow = [&] {
        ++loads;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return record_of(1);
    };
    SnapshotCache::Record first, second;
    std::thread a([&] { first = cache.obtain("p", "s", slow); });
    // Thread b starts only after a's loader has begun, so b must find the key in loading_ rather
    // than in the kept list.
    while (loads == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread b([&] { second = cache.obtain("p", "s", slow); });
    // The pause gives b time to reach the shared future; loads staying at 1 shows that b waited
    // instead of loading.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    a.join();
    b.join();
    EXPECT_EQ(loads, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.obtain("p", "s", slow), first) << "kept after loading";
    EXPECT_EQ(loads, 1);
}

TEST(SnapshotCache, KeepsTheMostRecentlyUsedAndNothingThatFailedToLoad) {
    SnapshotCache cache(2);
    int loads = 0;
    auto loader = [&](int n) -> SnapshotCache::Loader {
        return [&loads, n] {
            ++loads;
            return record_of(n);
        };
    };
    cache.obtain("p", "a", loader(1));
    cache.obtain("p", "b", loader(2));
    // With capacity 2, the order after a, b, a is a then b, so adding c evicts b from the tail and
    // leaves c then a.
    cache.obtain("p", "a", loader(1)); // a is now the most recent
    cache.obtain("p", "c", loader(3)); // b goes
    EXPECT_EQ(loads, 3);
    // loader(9) is never called because a is still kept; b was evicted, so it loads again and
    // loads becomes 4.
    EXPECT_EQ(cache.obtain("p", "a", loader(9))->graph_id, "1");
    EXPECT_EQ(cache.obtain("p", "b", loader(2))->graph_id, "2");
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(cache.obtain("q", "a", loader(5))->graph_id, "5") << "projects are kept apart";

    int failed = 0;
    const SnapshotCache::Loader missing = [&] {
        ++failed;
        return SnapshotCache::Record();
    };
    const SnapshotCache::Loader throwing = [&]() -> SnapshotCache::Record {
        ++failed;
        throw std::runtime_error("store gone");
    };
    // Neither a null result nor a throw is kept, so the second obtain on x runs its own loader
    // again.
    EXPECT_EQ(cache.obtain("p", "x", missing), nullptr);
    EXPECT_EQ(cache.obtain("p", "x", throwing), nullptr);
    EXPECT_EQ(failed, 2) << "a record that did not load is tried again";
}
