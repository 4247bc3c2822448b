#include "declared_sources.hpp"

#include "digest.hpp"

#include <unordered_set>

namespace talvek::graph {
namespace {

using nlohmann::json;

void collect(const json& element, std::vector<DeclaredSource>& out,
             std::unordered_set<std::string>& seen) {
    if (!element.is_object())
        return;
    const auto sources = element.find("sources");
    if (sources == element.end() || !sources->is_array())
        return;
    for (const json& ref : *sources) {
        if (!ref.is_object())
            continue;
        const auto system = ref.find("system");
        const auto document = ref.find("document_id");
        if (system == ref.end() || document == ref.end() || !system->is_string() ||
            !document->is_string())
            continue;
        // Unit separator keeps ("a", "b/c") and ("a/b", "c") apart.
        const std::string key = system->get<std::string>() + '\x1f' + document->get<std::string>();
        if (!seen.insert(key).second)
            continue;
        out.push_back({"src-" + sha256_hex(key).substr(0, 16), system->get<std::string>(),
                       document->get<std::string>()});
    }
}

} // namespace

std::vector<DeclaredSource> declared_sources(const json& graph) {
    std::vector<DeclaredSource> out;
    std::unordered_set<std::string> seen;
    if (!graph.is_object())
        return out;
    for (const char* list : {"nodes", "edges"}) {
        const auto items = graph.find(list);
        if (items == graph.end() || !items->is_array())
            continue;
        for (const json& element : *items)
            collect(element, out, seen);
    }
    return out;
}

} // namespace talvek::graph
