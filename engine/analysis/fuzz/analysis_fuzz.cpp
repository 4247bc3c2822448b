// Arbitrary bytes as a graph (and the same JSON as a run request): parsing may fail, but every
// analysis must answer a parsed value without crashing, hanging or leaking.
#include "analysis/analysis.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using nlohmann::json;
    const json input = json::parse(data, data + size, nullptr, false);
    if (input.is_discarded())
        return 0;
    const json& graph = input.is_object() && input.contains("graph") ? input["graph"] : input;
    const json& request = input.is_object() && input.contains("request") ? input["request"] : input;

    const json report = talvek::analysis::scan_gaps(graph);
    (void)report.dump(-1, ' ', false, json::error_handler_t::replace);
    const auto impact = talvek::analysis::simulate_change(graph, request);
    if (impact.ok())
        (void)impact->dump(-1, ' ', false, json::error_handler_t::replace);
    (void)talvek::analysis::draw_argument_svg(graph);
    if (size < 4096) { // the archive adds compression, not new paths through the graph code
        talvek::analysis::AuditInput audit;
        audit.snapshot = {{"graph", graph}};
        audit.run = request;
        audit.ledger_entries = graph;
        (void)talvek::analysis::build_audit_archive(audit);
    }
    return 0;
}
