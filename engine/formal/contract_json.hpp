// The `ContractsResult` document of a contract check.
#pragma once

#include "formal/contract_check.hpp"

#include <nlohmann/json.hpp>

namespace talvek::formal {

// `proof_hash` is the SHA-256 of the canonical form of the request's clauses, the verdict and
// every solver query with its answer, so one answer to one question always has one digest.
nlohmann::json contracts_json(const ContractsRequest& request, const ContractVerdict& verdict);

} // namespace talvek::formal
