#include "graph/declared_sources.hpp"

#include "common/digest.hpp"

#include <unordered_set>

namespace talvek::graph {
namespace {

void collect(const JsonValue& element, std::vector<DeclaredSource>& out,
             std::unordered_set<std::string>& seen) {
    const auto sources = element.find("sources");
    if (!sources || !sources->is_array())
        return;
    for (const JsonValue ref : *sources) {
        const auto system = ref.find("system");
        const auto document = ref.find("document_id");
        if (!system || !document || !system->is_string() || !document->is_string())
            continue;
        // Unit separator keeps ("a", "b/c") and ("a/b", "c") apart.
        std::string key(system->text());
        key.push_back('\x1f');
        key.append(document->text());
        if (!seen.insert(key).second)
            continue;
        out.push_back({"src-" + sha256_hex(key).substr(0, 16), std::string(system->text()),
                       std::string(document->text())});
    }
}

} // namespace

std::vector<DeclaredSource> declared_sources(const JsonValue& graph) {
    std::vector<DeclaredSource> out;
    std::unordered_set<std::string> seen;
    for (const char* list : {"nodes", "edges"}) {
        const auto items = graph.find(list);
        if (!items || !items->is_array())
            continue;
        for (const JsonValue element : *items)
            collect(element, out, seen);
    }
    return out;
}

} // namespace talvek::graph
