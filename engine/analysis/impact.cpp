// Change impact (capa-exact/1): what invalidating or re-bounding one piece of evidence does to
// the exact values of the claims it supports.
#include "analysis/analysis.hpp"
#include "analysis/change_request.hpp"
#include "analysis/evidence_values.hpp"
#include "analysis/graph_index.hpp"
#include "common/rational.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace talvek::analysis {
namespace {

using nlohmann::json;

// Past these, a change is refused rather than left to stall the engine: node visits of the
// support walks, and decimal digits of the exact values written.
constexpr size_t visit_budget = 50'000'000;
constexpr size_t digit_budget = 32'000'000;

size_t digits_of(const std::optional<mpq_class>& value) {
    if (!value)
        return 0;
    // mpz_sizeinbase may overstate each part by one digit, so the budget counts slightly high,
    // never low.
    return mpz_sizeinbase(value->get_num_mpz_t(), 10) + mpz_sizeinbase(value->get_den_mpz_t(), 10);
}

// Products of the lower bounds of the distinct solutions below each claim above the evidence,
// leaving the evidence itself out. The claims are taken in an upward walk from the evidence; a
// claim that directly supports the previous one extends that claim's support walk instead of
// starting afresh, so chains of claims cost one walk in total.
class SupportProducts {
  public:
    SupportProducts(const GraphIndex& index, int evidence)
        : index_(index), evidence_(evidence), bounds_(index),
          stamp_(static_cast<size_t>(index.size()), 0) {}

    // Claim position -> product (empty when a solution below declares no usable bound).
    // Fails when the walks exceed the visit budget.
    Result<std::vector<std::pair<int, std::optional<mpq_class>>>> compute() {
        // The upward walk is a depth-first search over parents, and seen lets each ancestor of the
        // evidence be handled once. Example: evidence E under goal G1, which sits under goal G2.
        // G1 restarts the round and walks its subtree. G2 supports G1, so it keeps the round,
        // skips the already-stamped G1 and adds only its other children. G2's product therefore
        // includes G1's.
        std::vector<std::pair<int, std::optional<mpq_class>>> products;
        std::vector<bool> seen(static_cast<size_t>(index_.size()), false);
        std::vector<int> upward{evidence_};
        seen[static_cast<size_t>(evidence_)] = true;
        int previous = -1;
        while (!upward.empty()) {
            const int node = upward.back();
            upward.pop_back();
            for (int i = index_.parents.begin(node); i < index_.parents.end(node); ++i) {
                const int parent = index_.parents.items[static_cast<size_t>(i)];
                if (seen[static_cast<size_t>(parent)])
                    continue;
                seen[static_cast<size_t>(parent)] = true;
                upward.push_back(parent);
            }
            // The evidence is only the starting point. It is never walked from and never reported.
            if (node == evidence_)
                continue;
            // previous is the node handled just before. Only a direct parent of it may reuse the
            // round, because only then does its subtree contain everything already tallied.
            if (previous < 0 || !supports(node, previous))
                restart();
            extend(node);
            // The budget is checked after a whole extend, so a single extend can overshoot it.
            if (visits_ > visit_budget)
                return Result<std::vector<std::pair<int, std::optional<mpq_class>>>>::fail(
                    ErrorCode::limit_exceeded,
                    "the change reaches more supporting elements than an "
                    "exact impact run may walk");
            previous = node;
            if (index_.kinds[static_cast<size_t>(node)] != NodeKind::goal)
                continue;
            // Once a round has met a solution without a usable bound, every later goal in that
            // round gets an empty value too.
            if (complete_)
                products.emplace_back(node, tally_.product(bounds_));
            else
                products.emplace_back(node, std::nullopt);
            digits_ += digits_of(products.back().second);
            if (digits_ > digit_budget)
                return Result<std::vector<std::pair<int, std::optional<mpq_class>>>>::fail(
                    ErrorCode::limit_exceeded,
                    "the exact values of the affected claims are too large "
                    "to report");
        }
        return products;
    }

    // This is used for the evidence's own bound, which extend leaves out and affected_claims
    // multiplies in afterwards.
    std::optional<mpq_class> declared_bound(int solution) {
        const int bound = bounds_.bound_of(solution);
        if (bound < 0)
            return std::nullopt;
        return bounds_.value(bound);
    }

  private:
    // This scans node's children linearly.
    bool supports(int node, int child) const {
        for (int i = index_.children.begin(node); i < index_.children.end(node); ++i)
            if (index_.children.items[static_cast<size_t>(i)] == child)
                return true;
        return false;
    }

    // Bumping round_ makes every old stamp stale without clearing the vector. compute calls
    // restart before the first extend, so round_ is at least 1 and never matches the initial
    // stamps of 0.
    void restart() {
        ++round_;
        tally_.clear();
        complete_ = true;
    }

    // Adds what lies below `top` and was not yet walked in this round.
    void extend(int top) {
        // If top was already walked in this round, its subtree is already tallied.
        if (stamp_[static_cast<size_t>(top)] == round_)
            return;
        stamp_[static_cast<size_t>(top)] = round_;
        walk_.assign(1, top);
        while (!walk_.empty()) {
            const int node = walk_.back();
            walk_.pop_back();
            ++visits_;
            // The evidence is skipped here because its factor differs before and after the change.
            if (node != evidence_ &&
                index_.kinds[static_cast<size_t>(node)] == NodeKind::solution) {
                const int bound = bounds_.bound_of(node);
                if (bound < 0)
                    complete_ = false;
                else
                    tally_.add(bound);
            }
            for (int i = index_.children.begin(node); i < index_.children.end(node); ++i) {
                const int child = index_.children.items[static_cast<size_t>(i)];
                // Children are stamped when pushed, so a solution reachable by several paths is
                // tallied once per round.
                if (stamp_[static_cast<size_t>(child)] == round_)
                    continue;
                stamp_[static_cast<size_t>(child)] = round_;
                walk_.push_back(child);
            }
        }
    }

    const GraphIndex& index_;
    const int evidence_;
    EvidenceBounds bounds_;
    BoundTally tally_;
    std::vector<unsigned> stamp_;
    std::vector<int> walk_;
    unsigned round_ = 0;
    bool complete_ = true;
    size_t visits_ = 0;
    size_t digits_ = 0;
};

// If either factor is empty, the product is empty and shows as a null value.
std::optional<mpq_class> times(const std::optional<mpq_class>& a,
                               const std::optional<mpq_class>& b) {
    if (!a || !b)
        return std::nullopt;
    return mpq_class(*a * *b);
}

json value_json(const std::optional<mpq_class>& value) {
    return json{{"value", value ? json(rational_text(*value)) : json(nullptr)}};
}

Result<json> affected_claims(const GraphIndex& index, const ProposedChange& change) {
    SupportProducts products(index, change.evidence);
    const std::optional<mpq_class> before_bound = products.declared_bound(change.evidence);
    std::optional<mpq_class> after_bound;
    // invalidate leaves after_bound empty, so every after value is null. replace_uncertain_value
    // uses only the new lower bound, and the new upper bound never enters a value.
    if (change.type == ChangeType::replace_uncertain_value)
        after_bound = change.lower;

    auto rests = products.compute();
    if (!rests.ok())
        return Result<json>(rests.error());
    // The walk order follows the stack, so claims are sorted by position to report them in graph
    // order.
    std::sort(rests->begin(), rests->end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    json claims = json::array();
    for (const auto& [claim, rest] : *rests)
        claims.push_back(
            json{{"claim", {{"node_id", std::string(index.ids[static_cast<size_t>(claim)])}}},
                 {"before", value_json(times(rest, before_bound))},
                 {"after", value_json(times(rest, after_bound))}});
    return claims;
}

Result<json> payload_of(const GraphIndex& index, const ProposedChange& change) {
    auto claims = affected_claims(index, change);
    if (!claims.ok())
        return claims;
    json payload;
    // The named claim is only echoed. affected_claims lists every goal above the evidence, whether
    // or not a claim is named.
    if (change.claim >= 0)
        payload["claim_id"] = std::string(index.ids[static_cast<size_t>(change.claim)]);
    payload["evidence_id"] = std::string(index.ids[static_cast<size_t>(change.evidence)]);
    payload["change_type"] = change_type_name(change.type);
    if (change.type == ChangeType::replace_uncertain_value)
        payload["interval"] = {{"lower", rational_text(change.lower)},
                               {"upper", rational_text(change.upper)}};
    payload["affected_claims"] = std::move(*claims);
    return payload;
}

} // namespace

Result<json> simulate_change(const graph::GsnGraph& graph, const ChangeRequest& request) {
    try {
        // The index lives only for this call. Exceptions escaping indexing or the analysis, such
        // as an allocation failure, become internal errors.
        return simulate_change(index_graph(graph), request);
    } catch (const std::exception& fault) {
        return Result<json>::fail(ErrorCode::internal,
                                  std::string("change impact failed: ") + fault.what());
    }
}

Result<json> simulate_change(const GraphIndex& index, const ChangeRequest& request) {
    try {
        auto change = resolve_change(index, request);
        if (!change.ok())
            return Result<json>(change.error());
        auto payload = payload_of(index, *change);
        if (!payload.ok())
            return payload;
        // A failure from resolve_change or from the budgets is passed on with its own error code.
        return json{{"format", impact_format},
                    {"rules", {rule_unique_solution_product, rule_graph_structure}},
                    {"payload", std::move(*payload)}};
    } catch (const std::exception& fault) {
        return Result<json>::fail(ErrorCode::internal,
                                  std::string("change impact failed: ") + fault.what());
    }
}

} // namespace talvek::analysis
