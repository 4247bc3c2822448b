// The producer: Z3 decides whether the input keeps the required margin and finds, one objective
// at a time, the boundary where the margin is exactly the required one. Its candidates are only
// proposals; the exact checker decides whether they are accepted.
#pragma once

#include "formal/envelope_request.hpp"

#include <chrono>
#include <gmpxx.h>
#include <string>
#include <vector>

namespace talvek::formal {

struct ProducerOptions {
    std::chrono::milliseconds time_limit{2000}; // for all queries of one request together
    unsigned resource_limit = 0;                // Z3 rlimit per query; 0 means none
};

enum class SolverAnswer { sat, unsat, unknown };

struct ObjectiveResult {
    enum class Kind {
        candidate, // `candidate` holds the boundary rounded onto the grid, towards safety
        none,      // no value of this parameter keeps the margin
        unbounded, // every value does
        unknown    // the solver gave up
    };
    Kind kind = Kind::unknown;
    mpq_class candidate;
    std::string boundary;                        // the exact boundary in decimals, for the log
    SolverAnswer beyond = SolverAnswer::unknown; // "one grid step further keeps the margin"
};

struct ProducerReport {
    SolverAnswer current = SolverAnswer::unknown; // sat: the input keeps the margin
    std::vector<std::string> unsat_core;          // names of the tracked assertions, when unsat
    ObjectiveResult speed_kph;                    // largest speed
    ObjectiveResult latency_ms;                   // largest total of the three latencies
    ObjectiveResult decel_ms2;                    // smallest deceleration (positive)
    std::string smt_text;    // every query as SMT-LIB, each followed by its answer
    std::string certificate; // the current-input query with its answer and core, as SMT-LIB
    std::string gave_up;     // the solver's reason when some query ended undecided
    double solver_ms = 0;
    std::string version;
};

// Never throws; a solver failure or the time limit shows as `unknown` answers and `gave_up`.
ProducerReport produce_envelope(const Kinematics& k, const ProducerOptions& options = {});

} // namespace talvek::formal
