// The spare buffer hands back only what it was given, never holds two, and never holds one
// beside a body it was too small for.
#include "net/spare_buffer.hpp"

#include <gtest/gtest.h>

namespace talvek::net {
namespace {

std::string with_room(std::size_t bytes) {
    return std::string(bytes, 'x');
}

TEST(SpareBuffer, HandsBackTheLargestKeptWhenItFits) {
    SpareBuffer spare(1000);
    spare.keep(with_room(300));
    spare.keep(with_room(200));  // smaller: the first stays
    spare.keep(with_room(2000)); // over the cap: not kept
    const std::string taken = spare.take(250);
    EXPECT_GE(taken.capacity(), 300u);
    EXPECT_TRUE(taken.empty()) << "the old answer's bytes are not handed on as the body";
    EXPECT_EQ(spare.take(1).capacity(), std::string().capacity()) << "it was taken once";
}

TEST(SpareBuffer, LetsGoOfABufferTooSmallForTheBody) {
    SpareBuffer spare(1000);
    spare.keep(with_room(300));
    EXPECT_LT(spare.take(400).capacity(), 400u);
    EXPECT_LT(spare.take(10).capacity(), 300u) << "the small buffer was kept after all";
}

TEST(SpareBuffer, ACapOfNothingKeepsNothing) {
    SpareBuffer spare(0);
    spare.keep(with_room(300));
    EXPECT_LT(spare.take(10).capacity(), 300u);
}

} // namespace
} // namespace talvek::net
