// The engine's start line: one JSON object on standard input naming the data folder and the
// access token of this launch.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>

namespace talvek::process {

struct StartLine {
    std::string data_dir; // absolute path
    std::string token;    // 64 lowercase hex characters
};

// Fails with a one-line message (never containing the token) when the line is not a JSON
// object, `data_dir` is not an absolute path, or `token` is not 64 lowercase hex characters.
Result<StartLine> parse_start_line(std::string_view line);

// Creates the folder if needed, closes it and the files in it to other users (0700, no group or
// other bits on files), and checks that the engine can write into it.
Status prepare_data_dir(const std::string& path);

} // namespace talvek::process
