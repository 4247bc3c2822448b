#include "graph/declared_sources.hpp"

#include "common/digest.hpp"

#include <unordered_set>

namespace talvek::graph {
namespace {

void collect(const std::optional<std::vector<SourceReference>>& sources,
             std::vector<DeclaredSource>& out, std::unordered_set<std::string>& seen) {
    if (!sources)
        return;
    for (const SourceReference& ref : *sources) {
        if (!ref.system || !ref.document_id)
            continue;
        // Unit separator keeps ("a", "b/c") and ("a/b", "c") apart.
        std::string key = *ref.system;
        key.push_back('\x1f');
        key.append(*ref.document_id);
        if (!seen.insert(key).second)
            continue;
        out.push_back({"src-" + sha256_hex(key).substr(0, 16), *ref.system, *ref.document_id});
    }
}

} // namespace

std::vector<DeclaredSource> declared_sources(const GsnGraph& graph) {
    std::vector<DeclaredSource> out;
    std::unordered_set<std::string> seen;
    for (const GsnNode& node : graph.node_list())
        collect(node.sources, out, seen);
    for (const GsnEdge& edge : graph.edge_list())
        collect(edge.sources, out, seen);
    return out;
}

} // namespace talvek::graph
