// The argument files the graph tests read: the reference projects and the shared fixtures.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace talvek::graph::test {

struct ReferenceGraph {
    std::filesystem::path path;
    std::string text;      // as stored, indented and in its own member order
    nlohmann::json parsed; // an object with "nodes"
};

// Every .json file under the two fixture folders that holds a graph; other JSON is skipped.
std::vector<ReferenceGraph> reference_graphs();

} // namespace talvek::graph::test
