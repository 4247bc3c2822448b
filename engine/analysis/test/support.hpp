// Shared helpers of the analysis tests: fixtures, report digging, archive and XML reading.
#pragma once

#include "graph/gsn_graph.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace talvek::analysis::test {

nlohmann::json fixture(const std::string& relative_path);

// A graph's records, read from its text as the engine reads a stored graph.
graph::GsnGraph records(const nlohmann::json& graph);
// From the repository's tests/fixtures, shared with the studio's tests (gsn/, layout/).
nlohmann::json shared_fixture(const std::string& relative_path);

// A graph from compact tables: nodes as {id, kind}, supported_by edges as {source, target}.
nlohmann::json graph_of(const std::vector<std::pair<std::string, std::string>>& nodes,
                        const std::vector<std::pair<std::string, std::string>>& supports);

nlohmann::json edge(const std::string& id, const std::string& kind, const std::string& source,
                    const std::string& target);

std::vector<std::string> node_ids(const nlohmann::json& list); // [{node_id}] -> ids

struct ZipContents {
    std::vector<std::string> names; // in archive order
    std::map<std::string, std::string> files;
};
ZipContents read_zip(const std::string& bytes); // fails the test on a broken archive

// Empty when the text is well-formed XML, else the parser's complaint.
std::string xml_error(const std::string& text);

} // namespace talvek::analysis::test
