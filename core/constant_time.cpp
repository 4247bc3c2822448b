#include "core/constant_time.hpp"

namespace talvek {

bool constant_time_equal(std::string_view presented, std::string_view expected) {
    if (presented.size() != expected.size())
        return false;
    // volatile keeps the compiler from turning the loop into an early-exit memcmp.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference = difference | static_cast<unsigned char>(presented[i] ^ expected[i]);
    return difference == 0;
}

} // namespace talvek
