// Supplier assume-guarantee contracts as the contract check reads them: clauses over named real
// variables with exact bounds.
#pragma once

#include "graph/graph_validation.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace talvek::formal {

enum class ClauseOp { at_least, at_most, above, below, equal };

struct Clause {
    std::string variable;
    ClauseOp op = ClauseOp::at_most;
    mpq_class value;       // the exact value of the JSON number
    nlohmann::json number; // the number as sent, for texts and answers
    std::string unit;
    std::string description;
};

struct Contract {
    std::string component_id;
    std::string supplier_id;
    std::vector<Clause> assumptions;
    std::vector<Clause> guarantees;
};

struct ContractsRequest {
    Contract source;
    Contract target;
};

struct ParsedContractsRequest {
    std::optional<ContractsRequest> request;
    std::vector<graph::Issue> issues; // non-empty exactly when request is empty
};

inline constexpr std::size_t kMaxClauses = 256; // per list

// `source_contract` and `target_contract` are required objects. A clause needs a variable name
// (1 to 128 characters), an operator among ">=", "<=", ">", "<", "==", and a finite JSON number;
// `unit` and `description` are optional texts. One variable must carry one unit in both contracts.
ParsedContractsRequest parse_contracts_request(const nlohmann::json& body);

const char* op_text(ClauseOp op);

// "latency_ms <= 18 ms"
std::string clause_text(const Clause& clause);

// 18 for 18.0, 11.5 for 11.5: how answers write the numbers of a request.
std::string number_text(double value);

} // namespace talvek::formal
