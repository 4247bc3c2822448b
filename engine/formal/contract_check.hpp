// The assume-guarantee check: for each target assumption A, Z3 decides whether the source's
// guarantees G allow a value that breaks it (G ∧ ¬A satisfiable). A breach is reported with a
// counterexample at the boundary G allows, found with Z3's optimizer.
#pragma once

#include "formal/contract_request.hpp"

#include <chrono>
#include <gmpxx.h>
#include <string>
#include <vector>

namespace talvek::formal {

struct ContractViolation {
    std::size_t assumption = 0; // index into the target's assumptions
    mpq_class counterexample;   // the breaking value of the assumption's variable
    bool at_boundary = false;   // the value is the extreme G allows (else any breaking value)
    std::vector<std::size_t> guarantees; // source guarantees over the same variable
};

struct ContractVerdict {
    enum class Status { compatible, mismatch, undecided };
    Status status = Status::undecided;
    std::vector<ContractViolation> violations;
    std::vector<std::size_t> undecided; // assumptions the solver gave up on (time limit)
    std::vector<std::string> logs;
    std::string smt_text; // every query as SMT-LIB with its answer
    double solver_ms = 0;
    std::string version;
};

struct ContractOptions {
    std::chrono::milliseconds time_limit{2000}; // for all queries of one request together
};

// Never throws; a solver failure or the time limit makes the verdict `undecided`.
ContractVerdict check_contracts(const ContractsRequest& request,
                                const ContractOptions& options = {});

} // namespace talvek::formal
