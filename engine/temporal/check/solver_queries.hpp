// The Z3 queries of one check: a bounded search for a failing run, and k-induction. All of them
// share one deadline, so the solver time limit covers the whole check.
#pragma once

#include "temporal/check/replay.hpp"
#include "temporal/check/temporal_input.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <z3++.h>

namespace talvek::temporal {

enum class Answer { sat, unsat, unknown, timeout };

struct SolverClock {
    std::chrono::steady_clock::time_point deadline;
    double encode_ms = 0;
    double solve_ms = 0;
    std::string gave_up; // the solver's reason when a query ended undecided
};

SolverClock clock_with_limit(int solver_timeout_ms);

struct BoundedOutcome {
    Answer answer = Answer::unknown;
    std::optional<Trace> run;             // sat: Z3's run over ticks 0..horizon
    std::optional<int> claimed_violation; // sat: the first tick where Z3 says it fails
};

// Is there a run from the initial state whose requirement fails at some tick 0..horizon?
BoundedOutcome bounded_check(z3::context& context, const TemporalInput& input, SolverClock& clock);

struct InductionOutcome {
    Answer answer = Answer::unknown; // unsat: proved at `k`; sat: no k up to the bound worked
    int k = 0;                       // the k that proved it, or the last one tried
};

inline constexpr int kMaxInductionDepth = 4;

// k-induction on the invariant condition together with the candidate.
InductionOutcome prove_by_induction(z3::context& context, const TemporalInput& input,
                                    SolverClock& clock);

} // namespace talvek::temporal
