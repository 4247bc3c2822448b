// Arbitrary bytes through everything the engine does to a request body before it touches the
// store: bounded parsing, graph validation, source extraction, run-request parsing and the
// canonical form digests are computed over. None of it may crash, hang or leak, and the
// compact document an import reads must agree with the parsed tree on every byte.
#include "common/canonical_json.hpp"
#include "common/json_document.hpp"
#include "common/json_input.hpp"
#include "graph/declared_sources.hpp"
#include "graph/graph_validation.hpp"
#include "runs/run_request.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using nlohmann::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = talvek::parse_untrusted_json(text);
    const auto document = talvek::JsonDocument::parse(text);
    if (parsed.ok() != document.ok())
        std::abort();
    if (!parsed)
        return 0;
    const json& value = *parsed;
    const talvek::JsonValue root = document->root();
    const auto graph_member = root.find("graph");
    const talvek::JsonValue graph = graph_member ? *graph_member : root;

    const auto issues = talvek::graph::validate_graph(graph, json::array({"body", "graph"}));
    if (issues.size() > 50)
        std::abort(); // the answer must stay bounded
    for (const auto& issue : issues)
        if (issue.msg.empty() || !issue.loc.is_array())
            std::abort();
    (void)talvek::graph::declared_sources(graph);

    const auto request = talvek::runs::parse_run_request(value);
    if (request.request.has_value() == !request.issues.empty())
        std::abort();

    // The canonical text must read back as the same value: digests depend on it.
    const std::string canonical = talvek::canonical_json(value);
    const json again = json::parse(canonical, nullptr, false);
    if (again.is_discarded() || talvek::canonical_json(again) != canonical)
        std::abort();
    std::string from_document;
    talvek::append_canonical_json(root, from_document);
    if (from_document != canonical)
        std::abort();
    return 0;
}
