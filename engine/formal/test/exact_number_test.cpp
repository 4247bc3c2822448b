// Request numbers as exact rationals, and the numbers and texts answers are written with.
#include "formal/exact_number.hpp"
#include "common/json_input.hpp"
#include "common/rational.hpp"

#include <gtest/gtest.h>

using namespace talvek;
using namespace talvek::formal;

// JSON numbers arrive as binary64 and are read at their exact binary value. Strings are read as
// written decimals or fractions and reduced to lowest terms, so "12/8" becomes 3/2 and "-12.375"
// becomes −99/8.
TEST(ExactNumber, ReadsNumbersAndTextsExactly) {
    const struct {
        nlohmann::json value;
        const char* exact;
    } cases[] = {
        {100, "100"},
        {-6.5, "-13/2"},
        {0.85, "7656119366529843/9007199254740992"}, // the binary64 nearest 0.85, not 17/20
        {"0.85", "17/20"},
        {"6663/100", "6663/100"},
        {"-12.375", "-99/8"},
        {"12/8", "3/2"},
        {"7", "7"},
    };
    for (const auto& c : cases) {
        auto read = exact_number(c.value);
        ASSERT_TRUE(read) << c.value.dump();
        EXPECT_EQ(rational_text(*read), c.exact) << c.value.dump();
    }
}

// Only JSON numbers and plain decimal or fraction text pass. Exponents, a dot with no digit on one
// side, a zero denominator, a leading space, hex, null, booleans, arrays and the two very long
// digit strings are all expected to be refused.
TEST(ExactNumber, RefusesWhatIsNotAnExactNumber) {
    auto huge = parse_untrusted_json("1e400");
    const std::vector<nlohmann::json> refused = {"abc",
                                                 "1e3",
                                                 ".5",
                                                 "5.",
                                                 "1/0",
                                                 "",
                                                 " 1",
                                                 "0x10",
                                                 nullptr,
                                                 true,
                                                 nlohmann::json::array({1}),
                                                 std::string(401, '1'),
                                                 "1" + std::string(320, '0')};
    for (const auto& value : refused)
        EXPECT_FALSE(exact_number(value)) << value.dump();
    if (huge) { // the reader keeps 1e400 as an infinity; either way it never becomes a number
        EXPECT_FALSE(exact_number(*huge));
    }
}

TEST(ExactNumber, RoundsForAnswersAndTexts) {
    // −29994/2000 is −14.997, which rounds to −15.00.
    EXPECT_EQ(decimal_text(mpq_class(-29994, 2000), 2), "-15.00");
    EXPECT_EQ(decimal_text(mpq_class(1, 200), 2), "0.01");   // half away from zero
    EXPECT_EQ(decimal_text(mpq_class(-1, 1000), 2), "0.00"); // no "-0.00"
    EXPECT_EQ(decimal_text(mpq_class(864, 10), 1), "86.4");
    EXPECT_EQ(floor_to(mpq_class(89127, 1000), mpq_class(1, 10)), mpq_class(891, 10));
    // floor_to rounds towards negative infinity, so −0.001 goes down to −0.1 rather than up to
    // zero.
    EXPECT_EQ(floor_to(mpq_class(-1, 1000), mpq_class(1, 10)), mpq_class(-1, 10));
    // 5.8001 lies just above 5.80, so ceil_to moves it up to the next step, 5.81.
    EXPECT_EQ(ceil_to(mpq_class(58001, 10000), mpq_class(1, 100)), mpq_class(581, 100));
    EXPECT_EQ(nearest_double(mpq_class(864, 10)), 86.4);
    EXPECT_EQ(nearest_double(mpq_class(-1, 3)), -1.0 / 3.0);
    // GMP's own conversion truncates: 2/3 would come out one unit below the nearest double.
    EXPECT_EQ(nearest_double(mpq_class(2, 3)), 2.0 / 3.0);
}
