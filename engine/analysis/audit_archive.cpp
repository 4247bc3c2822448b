// Audit export: the snapshot's argument, its drawing, the run and the sign-off ledger of the
// claim's nodes, packed into one ZIP with a manifest.
#include "analysis/analysis.hpp"
#include "analysis/audit_manifest.hpp"
#include "analysis/graph_index.hpp"
#include "analysis/zip_writer.hpp"
#include "graph/graph_reader.hpp"

#include <chrono>
#include <ctime>
#include <deque>
#include <string>
#include <unordered_set>

namespace talvek::analysis {
namespace {

using nlohmann::json;

std::string utc_now() {
    // Whole seconds come from to_time_t and milliseconds from the epoch count modulo 1000. The
    // result has the form YYYY-MM-DDTHH:MM:SS.mmmZ in UTC; 7 ms past a second prints as ".007Z".
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char out[40];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(millis));
    return out;
}

std::string pretty(const json& value) {
    // Uses a two-space indent, replaces invalid UTF-8 instead of throwing, and adds a trailing
    // newline.
    return value.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

const json& graph_of(const json& snapshot) {
    // A static empty object, so the returned reference stays valid for callers when the snapshot
    // has no graph.
    static const json none = json::object();
    if (!snapshot.is_object())
        return none;
    const auto it = snapshot.find("graph");
    return it == snapshot.end() ? none : *it;
}

// The archive carries the graph as the snapshot holds it; the drawing and counts read records.
graph::GsnGraph records_of(const json& graph) {
    // Re-reads the graph from its own JSON text. If reading fails, the result is an empty graph:
    // the drawing, counts and argument come out empty, while graph.json still carries the
    // snapshot's graph as given.
    auto read = graph::read_graph_text(graph.dump(-1, ' ', false, json::error_handler_t::replace),
                                       graph::kAnyDepth);
    return read ? std::move(*read) : graph::GsnGraph{};
}

std::string claim_of(const json& run) {
    // An empty string stands for a missing or non-string claim_id.
    if (!run.is_object())
        return {};
    const auto request = run.find("request");
    if (request == run.end() || !request->is_object())
        return {};
    const auto claim = request->find("claim_id");
    return claim != request->end() && claim->is_string() ? claim->get<std::string>()
                                                         : std::string();
}

// The claim and everything that supports or qualifies it, in graph order.
std::vector<std::string> argument_of(const GraphIndex& index, const std::string& claim) {
    const int root = index.find(claim);
    if (root < 0)
        return {};
    std::vector<bool> inside(static_cast<size_t>(index.size()), false);
    // Nodes are marked when queued, not when visited, so each enters the queue only once and
    // support cycles cannot loop the walk.
    inside[static_cast<size_t>(root)] = true;
    std::deque<int> queue{root};
    const auto follow = [&](const Adjacency& adjacency, int node) {
        for (int slot = adjacency.begin(node); slot < adjacency.end(node); ++slot) {
            const int next = adjacency.items[static_cast<size_t>(slot)];
            if (inside[static_cast<size_t>(next)])
                continue;
            inside[static_cast<size_t>(next)] = true;
            queue.push_back(next);
        }
    };
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        // Only downward links are followed: the supporters and contexts of reached nodes, never
        // their parents.
        follow(index.children, node);
        follow(index.contexts, node);
    }
    std::vector<std::string> ids;
    // Ids are listed in index order, not walk order. For a goal G1 supported by S1 with context
    // C1, the list holds G1, S1 and C1 in the order they stand in the index.
    for (int node = 0; node < index.size(); ++node)
        if (inside[static_cast<size_t>(node)])
            ids.emplace_back(index.ids[static_cast<size_t>(node)]);
    return ids;
}

json ledger_of(const json& entries, const std::string& claim,
               const std::vector<std::string>& nodes) {
    // Kept entries stay in input order; entries that are not objects, or lack a string node_id,
    // are skipped.
    const std::unordered_set<std::string> wanted(nodes.begin(), nodes.end());
    json kept = json::array();
    if (entries.is_array())
        for (const json& entry : entries) {
            if (!entry.is_object())
                continue;
            const auto node = entry.find("node_id");
            if (node != entry.end() && node->is_string() && wanted.count(node->get<std::string>()))
                kept.push_back(entry);
        }
    return json{{"claim_id", claim}, {"node_ids", nodes}, {"entries", std::move(kept)}};
}

} // namespace

Result<std::string> build_audit_archive(const AuditInput& input) {
    try {
        const json& graph = graph_of(input.snapshot);
        const graph::GsnGraph records = records_of(graph);
        const std::string claim = claim_of(input.run);
        const json ledger =
            ledger_of(input.ledger_entries, claim, argument_of(index_graph(records), claim));

        // The four files are built before the manifest, because the manifest records each file's
        // size and SHA-256.
        std::vector<ZipEntry> files{{"graph.json", pretty(graph)},
                                    {"argument.svg", draw_argument_svg(records)},
                                    {"run.json", pretty(input.run)},
                                    {"ledger.json", pretty(ledger)}};
        std::vector<ZipEntry> entries{
            {"manifest.json",
             manifest_text(input, files, summarize(records), utc_now(), ledger["entries"].size())}};
        for (ZipEntry& file : files)
            entries.push_back(std::move(file));
        return write_zip(entries);
    } catch (const std::exception& fault) {
        return Result<std::string>::fail(ErrorCode::internal,
                                         std::string("audit export failed: ") + fault.what());
    }
}

} // namespace talvek::analysis
