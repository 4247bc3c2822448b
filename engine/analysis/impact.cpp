// Change impact (capa-exact/1): what invalidating or re-bounding one piece of evidence does to
// the exact values of the claims it supports.
#include "analysis.hpp"
#include "change_request.hpp"
#include "evidence_values.hpp"
#include "graph_index.hpp"
#include "rational.hpp"

#include <deque>
#include <optional>
#include <string>

namespace talvek::analysis {
namespace {

using nlohmann::json;

// Goals above the evidence over supported_by, in graph order.
std::vector<int> claims_above(const GraphIndex& index, int evidence) {
    std::vector<bool> above(static_cast<size_t>(index.size()), false);
    std::deque<int> queue{evidence};
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (int i = index.parents.begin(node); i < index.parents.end(node); ++i) {
            const int parent = index.parents.items[static_cast<size_t>(i)];
            if (above[static_cast<size_t>(parent)]) continue;
            above[static_cast<size_t>(parent)] = true;
            queue.push_back(parent);
        }
    }
    std::vector<int> claims;
    for (int node = 0; node < index.size(); ++node)
        if (above[static_cast<size_t>(node)] && index.kinds[static_cast<size_t>(node)] == NodeKind::goal)
            claims.push_back(node);
    return claims;
}

// Product of the lower bounds of the distinct solutions below a claim, leaving one solution out.
// Visits are stamped per claim so the marks need no clearing between claims.
class SupportProduct {
  public:
    explicit SupportProduct(const GraphIndex& index)
        : index_(index), bounds_(index), stamp_(static_cast<size_t>(index.size()), 0) {}

    // Empty when a solution below the claim declares no usable bound.
    std::optional<mpq_class> without(int claim, int left_out) {
        ++round_;
        tally_.clear();
        bool complete = true;
        stack_.assign(1, claim);
        stamp_[static_cast<size_t>(claim)] = round_;
        while (!stack_.empty()) {
            const int node = stack_.back();
            stack_.pop_back();
            if (node != left_out && index_.kinds[static_cast<size_t>(node)] == NodeKind::solution) {
                const int bound = bounds_.bound_of(node);
                if (bound < 0) complete = false;
                else tally_.add(bound);
            }
            for (int i = index_.children.begin(node); i < index_.children.end(node); ++i) {
                const int child = index_.children.items[static_cast<size_t>(i)];
                if (stamp_[static_cast<size_t>(child)] == round_) continue;
                stamp_[static_cast<size_t>(child)] = round_;
                stack_.push_back(child);
            }
        }
        if (!complete) return std::nullopt;
        return tally_.product(bounds_);
    }

    std::optional<mpq_class> declared_bound(int solution) {
        const int bound = bounds_.bound_of(solution);
        if (bound < 0) return std::nullopt;
        return bounds_.value(bound);
    }

  private:
    const GraphIndex& index_;
    EvidenceBounds bounds_;
    BoundTally tally_;
    std::vector<unsigned> stamp_;
    std::vector<int> stack_;
    unsigned round_ = 0;
};

json value_json(const std::optional<mpq_class>& value) {
    return json{{"value", value ? json(rational_text(*value)) : json(nullptr)}};
}

std::optional<mpq_class> times(const std::optional<mpq_class>& a,
                               const std::optional<mpq_class>& b) {
    if (!a || !b) return std::nullopt;
    return mpq_class(*a * *b);
}

json affected_claims(const GraphIndex& index, const ProposedChange& change) {
    SupportProduct products(index);
    const std::optional<mpq_class> before_bound = products.declared_bound(change.evidence);
    std::optional<mpq_class> after_bound;
    if (change.type == ChangeType::replace_uncertain_value) after_bound = change.lower;

    json claims = json::array();
    for (int claim : claims_above(index, change.evidence)) {
        const std::optional<mpq_class> rest = products.without(claim, change.evidence);
        claims.push_back(json{{"claim", {{"node_id", std::string(index.ids[static_cast<size_t>(claim)])}}},
                              {"before", value_json(times(rest, before_bound))},
                              {"after", value_json(times(rest, after_bound))}});
    }
    return claims;
}

json payload_of(const GraphIndex& index, const ProposedChange& change) {
    json payload;
    if (change.claim >= 0) payload["claim_id"] = std::string(index.ids[static_cast<size_t>(change.claim)]);
    payload["evidence_id"] = std::string(index.ids[static_cast<size_t>(change.evidence)]);
    payload["change_type"] = change_type_name(change.type);
    if (change.type == ChangeType::replace_uncertain_value)
        payload["interval"] = {{"lower", rational_text(change.lower)},
                               {"upper", rational_text(change.upper)}};
    payload["affected_claims"] = affected_claims(index, change);
    return payload;
}

} // namespace

Result<json> simulate_change(const json& graph, const json& run_request) {
    try {
        const GraphIndex index = index_graph(graph);
        auto change = read_change(index, run_request);
        if (!change.ok()) return Result<json>(change.error());
        return json{{"format", impact_format},
                    {"rules", {rule_unique_solution_product, rule_graph_structure}},
                    {"payload", payload_of(index, *change)}};
    } catch (const std::exception& fault) {
        return Result<json>::fail("impact_failed", std::string("change impact failed: ") + fault.what());
    }
}

} // namespace talvek::analysis
