/*
 * Collects graph files for the tests by walking both fixture folders recursively and reading each
 * .json file whole. It keeps only objects with a "nodes" member, along with their path, raw text
 * and parse. A file that is not valid JSON makes nlohmann's parse throw.
 */
#include "graph/test/reference_graphs.hpp"

#include <fstream>
#include <sstream>

namespace talvek::graph::test {

std::vector<ReferenceGraph> reference_graphs() {
    std::vector<ReferenceGraph> graphs;
    for (const char* folder : {TALVEK_REFERENCE_GRAPHS, TALVEK_SHARED_FIXTURES})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            nlohmann::json parsed = nlohmann::json::parse(text.str());
            if (parsed.is_object() && parsed.contains("nodes"))
                graphs.push_back({entry.path(), text.str(), std::move(parsed)});
        }
    return graphs;
}

} // namespace talvek::graph::test
