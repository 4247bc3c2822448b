/*
 * Builds synthetic argument graphs as JSON for the analysis tests. generated_argument grows a
 * random tree from the root G-0: each new node takes a parent from the goals and strategies made
 * so far and a kind from kind_below. It then adds extra supported_by edges from goals to solutions
 * created later. Every random choice comes from one mt19937 seeded by the caller, so the same seed
 * and counts always give the same graph. goal_chain writes its whole graph as one JSON string and
 * parses it once.
 */
#include "analysis/test/generated_graph.hpp"

#include <random>
#include <string>
#include <vector>

namespace talvek::analysis::test {
namespace {

using nlohmann::json;

// Every reference points at revision 1, the revision every generated node and edge also carries.
json reference(const std::string& id) {
    return json{{"node_id", id}, {"revision", 1}};
}

// The edge id is source-target, so a shared edge could repeat a tree edge's id; shared edges
// therefore get a suffix later.
json link(const std::string& kind, const std::string& source, const std::string& target) {
    return json{{"id", source + "-" + target},
                {"revision", 1},
                {"kind", kind},
                {"source", reference(source)},
                {"target", reference(target)}};
}

json node(const std::string& id, const std::string& kind, std::mt19937& random) {
    static const char* const bounds[] = {"99/100", "49/50", "19/20", "97/100", "1", "999/1000"};
    json out = {
        {"id", id},
        {"revision", 1},
        {"kind", kind},
        {"statement", "Generated " + kind + " " + id + " of a synthetic assurance argument"}};
    if (kind != "solution")
        return out;
    // Only solutions get an uncertain value and a source. The lower bound is drawn from bounds,
    // the upper bound is fixed at 1, and the proof status is always PROVEN.
    const char* lower = bounds[random() % 6];
    out["uncertain_value"] = {{"interval", {{"lower", lower}, {"upper", "1"}}},
                              {"credal_set", json::array({{{"lower", lower}, {"upper", "1"}}})},
                              {"proof_status", "PROVEN"}};
    json source = {{"system", "synthetic"}, {"document_id", "DOC-" + id}, {"locator", "row 1"}};
    if (random() % 10 != 0)
        source["document_revision"] = "r1"; // a tenth of unknown freshness
    out["sources"] = json::array({source});
    return out;
}

std::string kind_below(const std::string& parent, std::mt19937& random) {
    // The child of a strategy is always a goal.
    if (parent == "strategy")
        return "goal";
    // Under a goal, a roll from 0 to 99 gives a strategy 30% of the time, a goal 10%, a context 8%
    // and a solution 52%.
    const unsigned roll = random() % 100;
    if (roll < 30)
        return "strategy";
    if (roll < 40)
        return "goal";
    if (roll < 48)
        return "context";
    return "solution";
}

} // namespace

json generated_argument(int node_count, int edge_count, unsigned seed) {
    std::mt19937 random(seed);
    json nodes = json::array();
    json edges = json::array();
    // These are parallel records indexed by node number. Only goals and strategies enter parents,
    // so solutions and contexts never get children.
    std::vector<std::string> ids{"G-0"}, kinds{"goal"};
    std::vector<int> parents{0}, goals{0}; // nodes that may receive support
    nodes.push_back(node("G-0", "goal", random));
    for (int i = 1; i < node_count; ++i) {
        const int parent = parents[random() % parents.size()];
        const std::string kind = kind_below(kinds[static_cast<size_t>(parent)], random);
        const std::string prefix = kind == "goal"       ? "G-"
                                   : kind == "strategy" ? "S-"
                                   : kind == "context"  ? "C-"
                                                        : "Sn-";
        const std::string id = prefix + std::to_string(i);
        nodes.push_back(node(id, kind, random));
        // A context hangs beside its parent through in_context_of; every other kind is linked by
        // supported_by.
        const bool side = kind == "context";
        edges.push_back(
            link(side ? "in_context_of" : "supported_by", ids[static_cast<size_t>(parent)], id));
        ids.push_back(id);
        kinds.push_back(kind);
        if (kind == "goal" || kind == "strategy")
            parents.push_back(i);
        if (kind == "goal")
            goals.push_back(i);
    }
    // Shared evidence: a goal also supported by a later solution keeps the graph acyclic.
    for (int added = 0, tries = 0;
         static_cast<int>(edges.size()) < edge_count && tries < 10 * edge_count; ++tries) {
        // The loop stops once edges reaches edge_count or after ten times edge_count attempts, so
        // a graph with few solutions still finishes, just with fewer edges.
        const int goal = goals[random() % goals.size()];
        // target ranges from goal + 1 up to node_count, one past the last node, and that extra
        // value is skipped below. Every edge, tree or shared, runs from a lower to a higher index,
        // which is what keeps the graph acyclic.
        const int target =
            goal + 1 + static_cast<int>(random() % static_cast<unsigned>(node_count - goal));
        if (target >= node_count || kinds[static_cast<size_t>(target)] != "solution")
            continue;
        json shared =
            link("supported_by", ids[static_cast<size_t>(goal)], ids[static_cast<size_t>(target)]);
        // The -shared-N suffix keeps ids unique when the goal already reaches that solution
        // through a tree edge or an earlier shared edge.
        shared["id"] = shared["id"].get<std::string>() + "-shared-" + std::to_string(added++);
        edges.push_back(std::move(shared));
    }
    return json{{"schema_version", "0.5"},
                {"graph_id", "generated"},
                {"revision", 1},
                {"nodes", std::move(nodes)},
                {"edges", std::move(edges)}};
}

json goal_chain(int length) {
    // Built as text: far cheaper than assembling a hundred thousand JSON objects one by one.
    std::string text = R"({"schema_version":"0.5","graph_id":"chain","revision":1,"nodes":[)";
    // Every goal is followed by a comma because Sn-end always closes the array.
    for (int i = 0; i < length; ++i)
        text += R"({"id":"G-)" + std::to_string(i) + R"(","revision":1,"kind":"goal"},)";
    text +=
        R"({"id":"Sn-end","revision":1,"kind":"solution","uncertain_value":{"interval":{"lower":"1/2","upper":"1"}}}],"edges":[)";
    // Edge i links G-(i-1) to G-i, and the last one links to Sn-end, so length goals give length
    // edges. With length 0 the graph holds only Sn-end and no edges.
    for (int i = 1; i <= length; ++i) {
        const std::string source = "G-" + std::to_string(i - 1);
        const std::string target = i == length ? std::string("Sn-end") : "G-" + std::to_string(i);
        text += R"({"kind":"supported_by","source":{"node_id":")" + source +
                R"("},"target":{"node_id":")" + target + R"("}})" + (i == length ? "" : ",");
    }
    return json::parse(text + "]}");
}

} // namespace talvek::analysis::test
