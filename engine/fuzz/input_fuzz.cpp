// Arbitrary bytes through everything the engine does to a request body before it touches the
// store: bounded parsing, graph validation, reading the graph's records, source extraction,
// run-request parsing and the canonical form digests are computed over. None of it may crash,
// hang or leak, and the records an import reads must agree with the parsed tree on every byte.
#include "common/canonical_json.hpp"
#include "common/json_body.hpp"
#include "common/json_input.hpp"
#include "graph/declared_sources.hpp"
#include "graph/graph_canonical.hpp"
#include "graph/graph_reader.hpp"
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
    const auto body = talvek::parse_json_body(text);
    if (parsed.ok() != body.ok())
        std::abort();
    if (!parsed)
        return 0;
    const json& value = *parsed;
    simdjson::dom::element graph = body->root;
    if (body->root.is_object())
        (void)body->root["graph"].get(graph);

    const auto issues = talvek::graph::validate_graph(graph, json::array({"body", "graph"}));
    if (issues.size() > 50)
        std::abort(); // the answer must stay bounded
    for (const auto& issue : issues)
        if (issue.msg.empty() || !issue.loc.is_array())
            std::abort();
    const talvek::graph::GsnGraph records = talvek::graph::read_graph(graph);
    (void)talvek::graph::declared_sources(records);

    const auto request = talvek::runs::parse_run_request(value);
    if (request.request.has_value() == !request.issues.empty())
        std::abort();

    // The canonical text must read back as the same value: digests depend on it.
    const std::string canonical = talvek::canonical_json(value);
    const json again = json::parse(canonical, nullptr, false);
    if (again.is_discarded() || talvek::canonical_json(again) != canonical)
        std::abort();
    // A graph's records keep all of it.
    const json& graph_value = value.is_object() && value.contains("graph") ? value["graph"] : value;
    if (graph_value.is_object() &&
        talvek::graph::canonical_graph(records) != talvek::canonical_json(graph_value)) {
        // Items of the lists that are not objects are left out of the records by design.
        bool only_objects = true;
        for (const char* list : {"nodes", "edges"})
            if (graph_value.contains(list) && graph_value[list].is_array())
                for (const json& item : graph_value[list])
                    only_objects = only_objects && item.is_object();
        if (only_objects && issues.empty())
            std::abort();
    }
    return 0;
}
