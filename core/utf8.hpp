// UTF-8 validation for texts that go into JSON or onto a start line.
#pragma once

#include <string_view>

namespace talvek {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

} // namespace talvek
