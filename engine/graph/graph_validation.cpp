/*
 * Checks a parsed graph against the graph's schema and returns issues, each a message with a JSON
 * location, capped at a caller-given count. validate_graph checks the top-level members, then
 * walks nodes and edges through check_list. check_list hands each item to check_node or check_edge
 * together with the set of ids seen in that list, and those check texts, integers, source lists
 * and uncertain values. Every check reports through one Checker, whose path stack is pushed by
 * Enter and popped when it leaves scope, so an issue's location is given by the Enter scopes
 * around the call. Once the cap is reached, later reports are ignored and list walks stop.
 */
#include "graph/graph_validation.hpp"

#include "common/rational.hpp"

#include <optional>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace talvek::graph {
namespace {

using nlohmann::json;
using simdjson::dom::element;
using simdjson::dom::element_type;
using Found = std::optional<element>;

bool is_object(element value) {
    return value.type() == element_type::OBJECT;
}
bool is_array(element value) {
    return value.type() == element_type::ARRAY;
}
bool is_string(element value) {
    return value.type() == element_type::STRING;
}
bool is_integer(element value) {
    return value.type() == element_type::INT64 || value.type() == element_type::UINT64;
}

// The member of that name; a name given twice means its last value, as when parsing into a map.
Found member(element owner, std::string_view key) {
    // Scans every member without stopping at the first match, so the last one wins. A non-object
    // owner has no members.
    Found found;
    if (!is_object(owner))
        return found;
    for (auto m : object_of(owner))
        if (m.key == key)
            found = m.value;
    return found;
}

// Views into string literals, so lookups by string_view need no allocation.
const std::unordered_set<std::string_view> kNodeKinds = {"goal",    "strategy",   "solution",
                                                         "context", "assumption", "justification"};
const std::unordered_set<std::string_view> kEdgeKinds = {"supported_by", "in_context_of"};
const std::unordered_set<std::string_view> kProofStatuses = {"PROVEN", "PARTIAL", "UNPROVEN"};

// Walks the graph keeping the current location as a cheap stack; the JSON form of a location
// is only built when a problem is reported, so a valid 50,000-node graph allocates nothing here.
class Checker {
  public:
    using Step = std::variant<const char*, std::size_t>;

    Checker(const json& prefix, std::size_t max_issues)
        : prefix_(prefix), max_issues_(max_issues) {}

    // With max_issues 0 this is true from the start, and no issue is ever recorded.
    bool full() const { return issues_.size() >= max_issues_; }
    // Leaves the Checker's list moved-from, so it is called once, as the last step.
    std::vector<Issue> take() { return std::move(issues_); }

    // Reports at the current location, or one step below it.
    void add(std::string msg) { add_at(std::move(msg), nullptr); }
    void add_at(std::string msg, const char* key) {
        if (full())
            return;
        // The location is the caller's prefix, then each entered step in order, then the optional
        // key. For a node at index 2 without a kind, that is the prefix followed by "nodes", 2,
        // "kind".
        json loc = prefix_;
        for (const Step& step : path_) {
            if (std::holds_alternative<std::size_t>(step))
                loc.push_back(std::get<std::size_t>(step));
            else
                loc.push_back(std::get<const char*>(step));
        }
        if (key)
            loc.push_back(key);
        issues_.push_back({std::move(msg), std::move(loc)});
    }

    class Enter {
      public:
        // Steps are left in reverse order of entry, which scoping ensures. A `const char*` step
        // must point at text that lives as long as the walk, such as a literal.
        Enter(Checker& c, Step step) : c_(c) { c_.path_.push_back(step); }
        ~Enter() { c_.path_.pop_back(); }

      private:
        Checker& c_;
    };

    // Each item of a list, checked at its index, until the issue list is full.
    template <typename CheckItem> void each_item(element list, CheckItem check_item) {
        std::size_t i = 0;
        for (element item : array_of(list)) {
            // Checked before each item, so a full issue list stops the walk instead of visiting
            // the remaining items.
            if (full())
                return;
            Enter at(*this, i++);
            check_item(item);
        }
    }

    void optional_text(element owner, const char* key) {
        const Found value = member(owner, key);
        if (value && !is_string(*value))
            add_at(std::string("'") + key + "' must be a text", key);
    }
    void optional_integer(element owner, const char* key) {
        const Found value = member(owner, key);
        if (value && !is_integer(*value))
            add_at(std::string("'") + key + "' must be an integer", key);
    }
    // The text of owner[key] when it is a non-empty text; reports it otherwise.
    std::optional<std::string_view> required_id(element owner, const char* key) {
        const Found value = member(owner, key);
        if (!value) {
            add_at(std::string("'") + key + "' is required", key);
        } else if (!is_string(*value) || text_of(*value).empty()) {
            add_at(std::string("'") + key + "' must be a non-empty text", key);
        } else {
            // The view points into the parsed document, so ids stored from it stay valid only
            // while that document lives.
            return text_of(*value);
        }
        return std::nullopt;
    }

  private:
    // Held by reference, so the caller's prefix must outlive the Checker, as it does in
    // validate_graph.
    const json& prefix_;
    std::size_t max_issues_;
    std::vector<Step> path_;
    std::vector<Issue> issues_;
};

std::optional<mpq_class> check_bound(Checker& c, element interval, const char* key) {
    const Found bound = member(interval, key);
    if (!bound) {
        c.add_at(std::string("'") + key + "' is required", key);
        return std::nullopt;
    }
    if (!is_string(*bound)) {
        c.add_at(std::string("'") + key + "' must be a rational text such as \"97/100\"", key);
        return std::nullopt;
    }
    // A text that is not a rational is reported with the parser's own message at the bound's
    // location.
    auto parsed = parse_rational(text_of(*bound));
    if (!parsed) {
        c.add_at(parsed.error().message, key);
        return std::nullopt;
    }
    return std::move(parsed.value());
}

void check_interval(Checker& c, element interval) {
    if (!is_object(interval)) {
        c.add("an interval must be an object with 'lower' and 'upper'");
        return;
    }
    const auto lower = check_bound(c, interval, "lower");
    const auto upper = check_bound(c, interval, "upper");
    // Compared only when both bounds parsed: "3/4" over "1/2" is reported once at the interval
    // itself, not at either bound.
    if (lower && upper && *lower > *upper)
        c.add("'lower' is above 'upper'");
}

void check_uncertain_value(Checker& c, element value) {
    if (!is_object(value)) {
        c.add("'uncertain_value' must be an object");
        return;
    }
    if (const Found interval = member(value, "interval")) {
        Checker::Enter at(c, "interval");
        check_interval(c, *interval);
    } else {
        // Reported one step below the value, where the missing member would sit.
        c.add_at("'interval' is required", "interval");
    }
    if (const Found set = member(value, "credal_set")) {
        Checker::Enter at(c, "credal_set");
        if (!is_array(*set)) {
            c.add("'credal_set' must be a list of intervals");
        } else {
            // Each credal-set item meets the same rules as the main interval and is checked at its
            // index in the set.
            c.each_item(*set, [&](element interval) { check_interval(c, interval); });
        }
    }
    if (const Found status = member(value, "proof_status")) {
        if (!is_string(*status) || !kProofStatuses.count(text_of(*status)))
            c.add_at("'proof_status' must be PROVEN, PARTIAL or UNPROVEN", "proof_status");
    }
}

void check_source_list(Checker& c, element owner) {
    const Found sources = member(owner, "sources");
    if (!sources)
        return;
    Checker::Enter at(c, "sources");
    if (!is_array(*sources)) {
        c.add("'sources' must be a list");
        return;
    }
    c.each_item(*sources, [&](element source) {
        // Returning the void add just ends this item. The five source texts are all optional.
        if (!is_object(source))
            return c.add("a source reference must be an object");
        for (const char* key :
             {"system", "document_id", "document_revision", "locator", "external_id"})
            c.optional_text(source, key);
    });
}

using IdSet = std::unordered_set<std::string_view>;

void check_node(Checker& c, element node, IdSet& ids) {
    if (!is_object(node)) {
        c.add("a node must be an object");
        return;
    }
    // Only a valid id is recorded. A duplicate is reported at the later item's id, so the first
    // occurrence is left clean.
    if (auto id = c.required_id(node, "id"); id && !ids.insert(*id).second)
        c.add_at("duplicate node id \"" + std::string(*id) + "\"", "id");
    if (auto kind = c.required_id(node, "kind"); kind && !kNodeKinds.count(*kind))
        c.add_at("unknown node kind \"" + std::string(*kind) + "\"", "kind");
    c.optional_integer(node, "revision");
    for (const char* key : {"statement", "title", "description"})
        c.optional_text(node, key);
    check_source_list(c, node);
    if (const Found value = member(node, "uncertain_value")) {
        Checker::Enter at(c, "uncertain_value");
        check_uncertain_value(c, *value);
    }
}

void check_node_ref(Checker& c, element edge, const char* key) {
    const Found ref = member(edge, key);
    if (!ref) {
        c.add_at(std::string("'") + key + "' is required", key);
        return;
    }
    Checker::Enter at(c, key);
    if (!is_object(*ref)) {
        c.add(std::string("'") + key + "' must be an object with 'node_id'");
        return;
    }
    // Only requires node_id to be a non-empty text; whether a node with that id exists in the
    // graph is not checked here.
    c.required_id(*ref, "node_id");
    c.optional_integer(*ref, "revision");
}

void check_edge(Checker& c, element edge, IdSet& ids) {
    if (!is_object(edge)) {
        c.add("an edge must be an object");
        return;
    }
    if (auto id = c.required_id(edge, "id"); id && !ids.insert(*id).second)
        c.add_at("duplicate edge id \"" + std::string(*id) + "\"", "id");
    if (auto kind = c.required_id(edge, "kind"); kind && !kEdgeKinds.count(*kind))
        c.add_at("unknown edge kind \"" + std::string(*kind) + "\"", "kind");
    c.optional_integer(edge, "revision");
    check_node_ref(c, edge, "source");
    check_node_ref(c, edge, "target");
    check_source_list(c, edge);
}

template <typename CheckItem>
void check_list(Checker& c, element graph, const char* key, CheckItem check_item) {
    const Found list = member(graph, key);
    if (!list) {
        c.add_at(std::string("'") + key + "' is required", key);
        return;
    }
    Checker::Enter at(c, key);
    if (!is_array(*list)) {
        c.add(std::string("'") + key + "' must be a list");
        return;
    }
    // A fresh set per list, so node ids and edge ids are checked apart and a node may share an id
    // with an edge. The set is reserved to the list's length so inserting does not rehash.
    IdSet ids;
    ids.reserve(array_of(*list).size());
    c.each_item(*list, [&](element element) { check_item(c, element, ids); });
}

} // namespace

bool is_node_kind(std::string_view kind) {
    return kNodeKinds.count(kind) != 0;
}
bool is_edge_kind(std::string_view kind) {
    return kEdgeKinds.count(kind) != 0;
}
bool is_proof_status(std::string_view status) {
    return kProofStatuses.count(status) != 0;
}

std::vector<Issue> validate_graph(element graph, const json& loc_prefix, std::size_t max_issues) {
    Checker c(loc_prefix, max_issues);
    if (!is_object(graph)) {
        c.add("the graph must be an object");
        return c.take();
    }
    // The order of checks decides which issues survive the cap: top-level members first, then all
    // nodes, then edges. Graph members with other names are not checked.
    c.optional_text(graph, "schema_version");
    c.optional_text(graph, "graph_id");
    c.optional_integer(graph, "revision");
    check_list(c, graph, "nodes", check_node);
    check_list(c, graph, "edges", check_edge);
    return c.take();
}

} // namespace talvek::graph
