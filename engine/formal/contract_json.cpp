/*
 * Turns a request and its verdict into the ContractsResult JSON document. Each violation becomes
 * an entry that gives the breached assumption, the related guarantees and the counterexample both
 * as a double and as exact text. A one-line reason is built from the first violation or from the
 * undecided status. The digest covers only the request's clauses, the status, the violations and
 * the SMT-LIB queries, so solver timing, version and logs do not change it.
 */
#include "formal/contract_json.hpp"

#include "common/digest.hpp"
#include "formal/exact_number.hpp"

#include <cmath>

namespace talvek::formal {
namespace {

using nlohmann::json;

std::string value_text(double value, const std::string& unit) {
    // The unit, when present, follows the number after one space: "5 ms".
    return number_text(value) + (unit.empty() ? "" : " " + unit);
}

json clause_json(const Clause& c) {
    // Writes the number as it arrived in the request, not the exact rational.
    return {{"variable", c.variable}, {"op", op_text(c.op)}, {"value", c.number}, {"unit", c.unit}};
}

const char* status_text(ContractVerdict::Status s) {
    switch (s) {
    case ContractVerdict::Status::compatible:
        return "compatible";
    case ContractVerdict::Status::mismatch:
        return "mismatch";
    case ContractVerdict::Status::undecided:
        break;
    }
    return "undecided";
}

std::string guarantee_text(const ContractsRequest& r, const ContractViolation& v,
                           const Clause& assumption) {
    // An empty index list means no source guarantee names the variable.
    if (v.guarantees.empty())
        return "no guarantee on " + assumption.variable;
    std::string text;
    for (std::size_t k : v.guarantees)
        text += (text.empty() ? "" : " ∧ ") + clause_text(r.source.guarantees[k]);
    return text;
}

} // namespace

json contracts_json(const ContractsRequest& request, const ContractVerdict& verdict) {
    json violated = json::array();
    json counterexample = json::object();
    for (const auto& v : verdict.violations) {
        const Clause& a = request.target.assumptions[v.assumption];
        // The double shown is the one nearest the exact counterexample; the exact value follows as
        // GMP text.
        const double value = nearest_double(v.counterexample);
        violated.push_back({{"variable", a.variable},
                            {"target_assumption", clause_text(a)},
                            {"source_guarantee", guarantee_text(request, v, a)},
                            {"counterexample_value", value},
                            {"counterexample_exact", v.counterexample.get_str()},
                            {"at_boundary", v.at_boundary},
                            {"unit", a.unit},
                            {"description", a.description}});
        // Keyed by variable, so a later violation on the same variable overwrites the earlier
        // value here, while `violated` keeps both.
        counterexample[a.variable] = value;
    }
    std::string reason;
    if (verdict.status == ContractVerdict::Status::mismatch) {
        // A mismatch status comes only from a non-empty violation list, so front() has an element;
        // the remaining count is appended as "(and N more)".
        const auto& first = verdict.violations.front();
        const Clause& a = request.target.assumptions[first.assumption];
        reason = "Source guarantees allow " + a.variable + " = " +
                 value_text(nearest_double(first.counterexample), a.unit) +
                 ", which breaks the target assumption " + clause_text(a);
        if (verdict.violations.size() > 1)
            reason += " (and " + std::to_string(verdict.violations.size() - 1) + " more)";
    } else if (verdict.status == ContractVerdict::Status::undecided) {
        reason = "The solver did not decide every target assumption within its time limit";
    }

    json clauses = json::object();
    // Builds the same shape for both contracts; supplier ids are left out, so they do not enter
    // the digest.
    for (const auto& [name, contract] :
         {std::pair{"source", &request.source}, std::pair{"target", &request.target}}) {
        json side = {{"component_id", contract->component_id},
                     {"assumptions", json::array()},
                     {"guarantees", json::array()}};
        for (const auto& c : contract->assumptions)
            side["assumptions"].push_back(clause_json(c));
        for (const auto& c : contract->guarantees)
            side["guarantees"].push_back(clause_json(c));
        clauses[name] = std::move(side);
    }
    // Timing, version and logs stay out of the digest, so repeating the same check gives the same
    // proof_hash.
    const std::string digest = json_digest({{"contracts", clauses},
                                            {"status", status_text(verdict.status)},
                                            {"violated_clauses", violated},
                                            {"queries", verdict.smt_text}});
    // solver_time_ms is rounded to three decimals, and the counterexample is null when nothing was
    // breached.
    return {{"schema_version", "talvek-contracts/0.1"},
            {"is_compatible", verdict.status == ContractVerdict::Status::compatible},
            {"status", status_text(verdict.status)},
            {"mismatch_reason", reason},
            {"violated_clauses", std::move(violated)},
            {"counterexample", verdict.violations.empty() ? json(nullptr) : counterexample},
            {"solver_time_ms", std::round(verdict.solver_ms * 1000.0) / 1000.0},
            {"proof_hash", digest},
            {"solver", "z3 " + verdict.version},
            {"trusted", false},
            {"logs", verdict.logs}};
}

} // namespace talvek::formal
