// The validated temporal model: every name resolved, every expression type-checked.
#pragma once

#include "temporal/check/expression.hpp"

#include <gmpxx.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace talvek::temporal {

enum class Operation { bounded_check, prove_invariant };

struct StateVariable {
    std::string name;
    ValueType type = ValueType::real;
    mpq_class initial;          // real states
    bool initial_truth = false; // bool states
    Expr update;
};

struct InputVariable {
    std::string name;
    ValueType type = ValueType::real;
    mpq_class min; // real inputs only
    mpq_class max;
};

struct OutputSignal {
    std::string name;
    Expr value;
};

enum class RequirementKind { invariant, response };

struct Requirement {
    RequirementKind kind = RequirementKind::invariant;
    Expr condition; // invariant
    Expr trigger;   // response
    Expr response;  // response
    int within_ticks = 0;
    nlohmann::json text; // the requirement as submitted, echoed in the record
};

struct SourceRef {
    int tick = 0;
    std::string document_id;
    long long start = 0;
    long long end = 0;
};

struct TemporalInput {
    Operation operation = Operation::bounded_check;
    mpq_class tick_seconds{1};
    std::vector<StateVariable> states;
    std::vector<InputVariable> inputs;
    std::vector<OutputSignal> outputs; // in name order
    Requirement requirement;
    int horizon = 1;
    bool has_candidate = false;
    Expr invariant_candidate; // reads states, inputs and outputs like the requirement
    std::vector<SourceRef> sources;
};

} // namespace talvek::temporal
