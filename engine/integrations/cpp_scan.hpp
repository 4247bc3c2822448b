// The planner source scan: C++ text in, an `AutowareCppScanResult` document out.
#pragma once

#include "core/result.hpp"
#include "graph/graph_validation.hpp"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::integrations {

// Larger sources are refused: a planner header is a few kilobytes, a whole package a few hundred.
inline constexpr std::size_t kMaxScanSourceBytes = 2u * 1024u * 1024u;

struct ScanRequest {
    std::string cpp_code;
    std::string file_name;
};

struct ParsedScanRequest {
    std::optional<ScanRequest> request;
    std::vector<graph::Issue> issues;
};

// `cpp_code` must be a text; `file_name`, when present, a text (only its last path segment is
// kept, as a label).
ParsedScanRequest parse_scan_request(const nlohmann::json& body);

// Fails with too_large over kMaxScanSourceBytes and with invalid_input (naming the line) on
// source the tokenizer cannot read: an unterminated comment or literal, or binary bytes.
Result<nlohmann::json> scan_cpp_source(std::string_view code, const std::string& file_name);

// The sample planner header the engine ships, and its file name.
std::string_view bundled_planner_header();
inline constexpr const char* kBundledHeaderName = "obstacle_stop_planner_node.hpp";

} // namespace talvek::integrations
