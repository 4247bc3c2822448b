// Arbitrary bytes as a graph (and the same JSON as a run request): parsing may fail, but every
// analysis must answer a parsed value without crashing, hanging or leaking.
#include "analysis/analysis.hpp"
#include "graph/graph_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

std::optional<std::string> text_at(const nlohmann::json& value, const char* key) {
    if (!value.is_object() || !value.contains(key) || !value[key].is_string())
        return std::nullopt;
    return value[key].get<std::string>();
}

// The fields of a simulate_change request wherever the input holds texts for them.
talvek::analysis::ChangeRequest change_of(const nlohmann::json& request) {
    using talvek::analysis::ChangeType;
    const nlohmann::json none;
    const nlohmann::json& outer =
        request.is_object() && request.contains("change") ? request["change"] : none;
    const nlohmann::json& inner =
        outer.is_object() && outer.contains("change") ? outer["change"] : none;
    const nlohmann::json& value =
        inner.is_object() && inner.contains("uncertain_value") ? inner["uncertain_value"] : none;
    const nlohmann::json& interval =
        value.is_object() && value.contains("interval") ? value["interval"] : none;
    return {text_at(request, "claim_id").value_or(""), text_at(outer, "evidence_id").value_or(""),
            text_at(inner, "type") == std::optional<std::string>("replace_uncertain_value")
                ? ChangeType::replace_uncertain_value
                : ChangeType::invalidate,
            text_at(interval, "lower"), text_at(interval, "upper")};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using nlohmann::json;
    const json input = json::parse(data, data + size, nullptr, false);
    if (input.is_discarded())
        return 0;
    const json& graph = input.is_object() && input.contains("graph") ? input["graph"] : input;
    const json& request = input.is_object() && input.contains("request") ? input["request"] : input;

    auto read = talvek::graph::read_graph_text(
        graph.dump(-1, ' ', false, json::error_handler_t::replace), talvek::graph::kAnyDepth);
    if (!read)
        return 0;
    const talvek::graph::GsnGraph& records = *read;
    const json report = talvek::analysis::scan_gaps(records);
    (void)report.dump(-1, ' ', false, json::error_handler_t::replace);
    const auto impact = talvek::analysis::simulate_change(records, change_of(request));
    if (impact.ok())
        (void)impact->dump(-1, ' ', false, json::error_handler_t::replace);
    (void)talvek::analysis::draw_argument_svg(records);
    if (size < 4096) { // the archive adds compression, not new paths through the graph code
        talvek::analysis::AuditInput audit;
        audit.snapshot = {{"graph", graph}};
        audit.run = request;
        audit.ledger_entries = graph;
        (void)talvek::analysis::build_audit_archive(audit);
    }
    return 0;
}
