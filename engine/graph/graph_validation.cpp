#include "graph_validation.hpp"

#include "rational.hpp"

#include <optional>
#include <unordered_set>

namespace talvek::graph {
namespace {

using nlohmann::json;

const std::unordered_set<std::string> kNodeKinds = {"goal",    "strategy",   "solution",
                                                    "context", "assumption", "justification"};
const std::unordered_set<std::string> kEdgeKinds = {"supported_by", "in_context_of"};
const std::unordered_set<std::string> kProofStatuses = {"PROVEN", "PARTIAL", "UNPROVEN"};

class Checker {
  public:
    Checker(std::size_t max_issues) : max_issues_(max_issues) {}

    bool full() const { return issues_.size() >= max_issues_; }
    void add(std::string msg, json loc) {
        if (!full()) issues_.push_back({std::move(msg), std::move(loc)});
    }
    std::vector<Issue> take() { return std::move(issues_); }

    void optional_text(const json& owner, const char* key, const json& loc) {
        if (owner.contains(key) && !owner[key].is_string())
            add(std::string("'") + key + "' must be a text", with(loc, key));
    }
    void optional_integer(const json& owner, const char* key, const json& loc) {
        if (owner.contains(key) && !owner[key].is_number_integer())
            add(std::string("'") + key + "' must be an integer", with(loc, key));
    }
    // Returns the text when owner[key] is a non-empty text, else reports it.
    std::optional<std::string> required_id(const json& owner, const char* key, const json& loc) {
        if (!owner.contains(key)) {
            add(std::string("'") + key + "' is required", with(loc, key));
        } else if (!owner[key].is_string() || owner[key].get_ref<const std::string&>().empty()) {
            add(std::string("'") + key + "' must be a non-empty text", with(loc, key));
        } else {
            return owner[key].get<std::string>();
        }
        return std::nullopt;
    }

    static json with(json loc, const json& key) {
        loc.push_back(key);
        return loc;
    }

  private:
    std::size_t max_issues_;
    std::vector<Issue> issues_;
};

std::optional<mpq_class> check_bound(Checker& c, const json& interval, const char* key,
                                     const json& loc) {
    if (!interval.contains(key)) {
        c.add(std::string("'") + key + "' is required", Checker::with(loc, key));
        return std::nullopt;
    }
    const json& bound = interval[key];
    if (!bound.is_string()) {
        c.add(std::string("'") + key + "' must be a rational text such as \"97/100\"",
              Checker::with(loc, key));
        return std::nullopt;
    }
    auto parsed = parse_rational(bound.get_ref<const std::string&>());
    if (!parsed) {
        c.add(parsed.error().message, Checker::with(loc, key));
        return std::nullopt;
    }
    return *parsed;
}

void check_interval(Checker& c, const json& interval, const json& loc) {
    if (!interval.is_object()) {
        c.add("an interval must be an object with 'lower' and 'upper'", loc);
        return;
    }
    const auto lower = check_bound(c, interval, "lower", loc);
    const auto upper = check_bound(c, interval, "upper", loc);
    if (lower && upper && *lower > *upper) c.add("'lower' is above 'upper'", loc);
}

void check_uncertain_value(Checker& c, const json& value, const json& loc) {
    if (!value.is_object()) {
        c.add("'uncertain_value' must be an object", loc);
        return;
    }
    if (!value.contains("interval")) {
        c.add("'interval' is required", Checker::with(loc, "interval"));
    } else {
        check_interval(c, value["interval"], Checker::with(loc, "interval"));
    }
    if (value.contains("credal_set")) {
        const json& set = value["credal_set"];
        const json set_loc = Checker::with(loc, "credal_set");
        if (!set.is_array()) {
            c.add("'credal_set' must be a list of intervals", set_loc);
        } else {
            for (std::size_t i = 0; i < set.size() && !c.full(); ++i)
                check_interval(c, set[i], Checker::with(set_loc, i));
        }
    }
    if (value.contains("proof_status")) {
        const json& status = value["proof_status"];
        if (!status.is_string() || !kProofStatuses.count(status.get<std::string>()))
            c.add("'proof_status' must be PROVEN, PARTIAL or UNPROVEN",
                  Checker::with(loc, "proof_status"));
    }
}

void check_source_list(Checker& c, const json& owner, const json& loc) {
    if (!owner.contains("sources")) return;
    const json& sources = owner["sources"];
    const json list_loc = Checker::with(loc, "sources");
    if (!sources.is_array()) {
        c.add("'sources' must be a list", list_loc);
        return;
    }
    for (std::size_t i = 0; i < sources.size() && !c.full(); ++i) {
        const json& source = sources[i];
        const json source_loc = Checker::with(list_loc, i);
        if (!source.is_object()) {
            c.add("a source reference must be an object", source_loc);
            continue;
        }
        for (const char* key : {"system", "document_id", "document_revision", "locator",
                                "external_id"})
            c.optional_text(source, key, source_loc);
    }
}

void check_node(Checker& c, const json& node, const json& loc,
                std::unordered_set<std::string>& ids) {
    if (!node.is_object()) {
        c.add("a node must be an object", loc);
        return;
    }
    if (auto id = c.required_id(node, "id", loc); id && !ids.insert(*id).second)
        c.add("duplicate node id \"" + *id + "\"", Checker::with(loc, "id"));
    if (auto kind = c.required_id(node, "kind", loc); kind && !kNodeKinds.count(*kind))
        c.add("unknown node kind \"" + *kind + "\"", Checker::with(loc, "kind"));
    c.optional_integer(node, "revision", loc);
    for (const char* key : {"statement", "title", "description"}) c.optional_text(node, key, loc);
    check_source_list(c, node, loc);
    if (node.contains("uncertain_value"))
        check_uncertain_value(c, node["uncertain_value"], Checker::with(loc, "uncertain_value"));
}

void check_node_ref(Checker& c, const json& edge, const char* key, const json& loc) {
    const json ref_loc = Checker::with(loc, key);
    if (!edge.contains(key)) {
        c.add(std::string("'") + key + "' is required", ref_loc);
        return;
    }
    const json& ref = edge[key];
    if (!ref.is_object()) {
        c.add(std::string("'") + key + "' must be an object with 'node_id'", ref_loc);
        return;
    }
    c.required_id(ref, "node_id", ref_loc);
    c.optional_integer(ref, "revision", ref_loc);
}

void check_edge(Checker& c, const json& edge, const json& loc,
                std::unordered_set<std::string>& ids) {
    if (!edge.is_object()) {
        c.add("an edge must be an object", loc);
        return;
    }
    if (auto id = c.required_id(edge, "id", loc); id && !ids.insert(*id).second)
        c.add("duplicate edge id \"" + *id + "\"", Checker::with(loc, "id"));
    if (auto kind = c.required_id(edge, "kind", loc); kind && !kEdgeKinds.count(*kind))
        c.add("unknown edge kind \"" + *kind + "\"", Checker::with(loc, "kind"));
    c.optional_integer(edge, "revision", loc);
    check_node_ref(c, edge, "source", loc);
    check_node_ref(c, edge, "target", loc);
    check_source_list(c, edge, loc);
}

template <typename CheckItem>
void check_list(Checker& c, const json& graph, const char* key, const json& loc,
                CheckItem check_item) {
    const json list_loc = Checker::with(loc, key);
    if (!graph.contains(key)) {
        c.add(std::string("'") + key + "' is required", list_loc);
        return;
    }
    const json& list = graph[key];
    if (!list.is_array()) {
        c.add(std::string("'") + key + "' must be a list", list_loc);
        return;
    }
    std::unordered_set<std::string> ids;
    ids.reserve(list.size());
    for (std::size_t i = 0; i < list.size() && !c.full(); ++i)
        check_item(c, list[i], Checker::with(list_loc, i), ids);
}

} // namespace

std::vector<Issue> validate_graph(const json& graph, const json& loc_prefix,
                                  std::size_t max_issues) {
    Checker c(max_issues);
    if (!graph.is_object()) {
        c.add("the graph must be an object", loc_prefix);
        return c.take();
    }
    c.optional_text(graph, "schema_version", loc_prefix);
    c.optional_text(graph, "graph_id", loc_prefix);
    c.optional_integer(graph, "revision", loc_prefix);
    check_list(c, graph, "nodes", loc_prefix, check_node);
    check_list(c, graph, "edges", loc_prefix, check_edge);
    return c.take();
}

} // namespace talvek::graph
