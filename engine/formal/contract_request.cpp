/*
 * Reads a contracts request from parsed JSON into typed clauses, collecting issues instead of
 * stopping at the first one. Each issue carries a JSON path such as ["body", "source_contract",
 * "guarantees", 2, "value"] built up as the reader descends. Both contracts are always read, each
 * clause field is checked even after an earlier one failed, and a part counts as failed when the
 * issue list grew while it was read; a request is returned only when no issue was found at all.
 * The same file writes operators, numbers and clauses back as text for logs and reports.
 */
#include "formal/contract_request.hpp"

#include "formal/exact_number.hpp"

#include <cmath>
#include <map>

namespace talvek::formal {
namespace {

using nlohmann::json;
using Issues = std::vector<graph::Issue>;

std::optional<ClauseOp> op_of(const std::string& text) {
    // Operator texts must match exactly; anything else is refused by the caller.
    static const std::map<std::string, ClauseOp> ops{{">=", ClauseOp::at_least},
                                                     {"<=", ClauseOp::at_most},
                                                     {">", ClauseOp::above},
                                                     {"<", ClauseOp::below},
                                                     {"==", ClauseOp::equal}};
    const auto found = ops.find(text);
    if (found == ops.end())
        return std::nullopt;
    return found->second;
}

std::optional<Clause> read_clause(const json& value, const json& loc, Issues& issues) {
    if (!value.is_object()) {
        issues.push_back({"a clause must be an object", loc});
        return std::nullopt;
    }
    // Issues found before this clause are counted so only new ones decide its failure.
    const std::size_t before = issues.size();
    // Builds the path of one field below this clause's location.
    auto at = [&](const char* key) {
        json l = loc;
        l.push_back(key);
        return l;
    };
    Clause clause;
    const auto variable = value.find("variable");
    // The name must be a non-empty string of at most 128 characters.
    if (variable == value.end() || !variable->is_string() || variable->get<std::string>().empty() ||
        variable->get<std::string>().size() > 128)
        issues.push_back({"variable must be a name of 1 to 128 characters", at("variable")});
    else
        clause.variable = variable->get<std::string>();
    const auto op = value.find("op");
    const auto parsed_op =
        op != value.end() && op->is_string() ? op_of(op->get<std::string>()) : std::nullopt;
    if (!parsed_op)
        issues.push_back({"op must be one of >=, <=, >, <, ==", at("op")});
    else
        clause.op = *parsed_op;
    const auto number = value.find("value");
    // Integers and doubles are accepted, and the finiteness check comes before the exact
    // conversion.
    if (number == value.end() || !number->is_number() || !std::isfinite(number->get<double>())) {
        issues.push_back({"value must be a finite number", at("value")});
    } else {
        auto exact = exact_number(*number);
        if (!exact)
            issues.push_back({exact.error().message, at("value")});
        else
            clause.value = *exact;
        // The number as given is kept for display even when the exact conversion failed; the
        // clause is discarded below in that case anyway.
        clause.number = *number;
    }
    for (const char* key : {"unit", "description"}) {
        const auto found = value.find(key);
        // Missing or null is allowed; any other non-string is an issue.
        if (found != value.end() && !found->is_null() && !found->is_string())
            issues.push_back({std::string(key) + " must be a text", at(key)});
    }
    if (issues.size() != before)
        return std::nullopt;
    // A null unit or description gives the default "" here because value() returns the stored null
    // and is_string fails.
    clause.unit = value.value("unit", json("")).is_string() ? value.value("unit", "") : "";
    clause.description =
        value.value("description", json("")).is_string() ? value.value("description", "") : "";
    return clause;
}

std::vector<Clause> read_clauses(const json& contract, const char* key, const json& loc,
                                 Issues& issues) {
    std::vector<Clause> clauses;
    json here = loc;
    here.push_back(key);
    const auto list = contract.find(key);
    // A missing or null list means no clauses and no issue.
    if (list == contract.end() || list->is_null())
        return clauses;
    if (!list->is_array()) {
        issues.push_back({std::string(key) + " must be a list of clauses", here});
        return clauses;
    }
    // An oversized list is refused whole, without reading any clause.
    if (list->size() > kMaxClauses) {
        issues.push_back(
            {std::string(key) + " holds more than " + std::to_string(kMaxClauses) + " clauses",
             here});
        return clauses;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        json l = here;
        l.push_back(i);
        // A bad clause is skipped but its issues stay, so the other clauses are still checked.
        if (auto clause = read_clause((*list)[i], l, issues))
            clauses.push_back(std::move(*clause));
    }
    return clauses;
}

std::optional<Contract> read_contract(const json& body, const char* key, Issues& issues) {
    const json loc = json::array({"body", key});
    const auto found = body.find(key);
    if (found == body.end() || !found->is_object()) {
        issues.push_back({std::string(key) + " must be a contract object", loc});
        return std::nullopt;
    }
    const std::size_t before = issues.size();
    Contract contract;
    // Both ids are optional texts; a wrong type is reported but reading goes on.
    for (const char* id : {"component_id", "supplier_id"}) {
        const auto text = found->find(id);
        if (text != found->end() && !text->is_string() && !text->is_null()) {
            json l = loc;
            l.push_back(id);
            issues.push_back({std::string(id) + " must be a text", l});
        }
    }
    contract.component_id =
        found->value("component_id", json("")).is_string() ? found->value("component_id", "") : "";
    contract.supplier_id =
        found->value("supplier_id", json("")).is_string() ? found->value("supplier_id", "") : "";
    // Both lists are read even when an id was wrong, so one pass reports every issue.
    contract.assumptions = read_clauses(*found, "assumptions", loc, issues);
    contract.guarantees = read_clauses(*found, "guarantees", loc, issues);
    if (issues.size() != before)
        return std::nullopt;
    return contract;
}

// A variable compared across contracts must be measured in one unit.
void check_units(const ContractsRequest& r, Issues& issues) {
    // Remembers the first non-empty unit seen for each variable; clauses without a unit are
    // skipped and conflict with none.
    std::map<std::string, std::string> units;
    for (const Contract* c : {&r.source, &r.target})
        for (const auto* list : {&c->assumptions, &c->guarantees})
            for (const Clause& clause : *list) {
                if (clause.unit.empty())
                    continue;
                const auto [it, fresh] = units.emplace(clause.variable, clause.unit);
                // Each clause that disagrees with the first unit adds its own issue, located at
                // the whole body.
                if (!fresh && it->second != clause.unit)
                    issues.push_back({"variable " + clause.variable + " is given in both " +
                                          it->second + " and " + clause.unit,
                                      json::array({"body"})});
            }
}

} // namespace

ParsedContractsRequest parse_contracts_request(const json& body) {
    ParsedContractsRequest parsed;
    if (!body.is_object()) {
        parsed.issues.push_back({"the request must be an object", json::array({"body"})});
        return parsed;
    }
    // The target is read even if the source failed, so issues from both contracts are reported.
    auto source = read_contract(body, "source_contract", parsed.issues);
    auto target = read_contract(body, "target_contract", parsed.issues);
    if (!source || !target)
        return parsed;
    ContractsRequest request{std::move(*source), std::move(*target)};
    check_units(request, parsed.issues);
    // Unit conflicts also keep the request out of the result.
    if (parsed.issues.empty())
        parsed.request = std::move(request);
    return parsed;
}

const char* op_text(ClauseOp op) {
    switch (op) {
    case ClauseOp::at_least:
        return ">=";
    case ClauseOp::at_most:
        return "<=";
    case ClauseOp::above:
        return ">";
    case ClauseOp::below:
        return "<";
    case ClauseOp::equal:
        return "==";
    }
    // Reached only for a value outside the enum's listed members.
    return "?";
}

std::string number_text(double value) {
    // Whole values below 1e15 print as integers, so 3.0 gives "3"; the bound keeps the cast within
    // long long.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    // Other values, such as 0.1 or 1e20, use the JSON library's shortest round-trip text.
    return nlohmann::json(value).dump(); // the shortest text that reads back as the same value
}

std::string clause_text(const Clause& clause) {
    // Uses the number as the request gave it: "latency <= 5 ms".
    std::string text =
        clause.variable + " " + op_text(clause.op) + " " + number_text(clause.number.get<double>());
    if (!clause.unit.empty())
        text += " " + clause.unit;
    return text;
}

} // namespace talvek::formal
