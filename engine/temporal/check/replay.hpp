// The exact replay: runs the model over GMP rationals from its initial state and given inputs,
// watches the requirement tick by tick, and checks a trace someone else (Z3) claims.
#pragma once

#include "temporal/check/exact_eval.hpp"
#include "temporal/check/temporal_input.hpp"

#include <optional>
#include <vector>

namespace talvek::temporal {

// Per-tick signal values, ticks 0..n-1.
using Trace = std::vector<TickValues>;

// Exact values of polynomial models can grow without bound (a cubic update triples the digits
// every tick); past this size of one value the replay stops rather than exhaust the memory.
inline constexpr std::size_t kMaxExactBits = std::size_t{1} << 16;

// Runs the model for the given inputs (one vector per tick); outputs are filled in. The trace
// ends early, before the first tick with a state larger than kMaxExactBits.
Trace simulate(const TemporalInput& input, const std::vector<std::vector<Value>>& inputs_per_tick);

// Every input at its lower bound (bool inputs false) for ticks 0..horizon.
std::vector<std::vector<Value>> lowest_inputs(const TemporalInput& input);

// What the requirement monitor saw at one tick.
struct TickVerdict {
    bool failed = false;
    std::optional<int> oldest_deadline; // earliest deadline still open after this tick
    std::optional<int> new_deadline;    // deadline of an obligation this tick opened
};

struct RequirementWatch {
    std::vector<TickVerdict> ticks;
    std::optional<int> first_failure;
};

// Recomputes outputs from each tick's states and inputs; never trusts outputs stored in `run`.
RequirementWatch watch_requirement(const TemporalInput& input, const Trace& run);

enum class ReplayVerdict { confirmed, mismatch, too_large };

struct ReplayReport {
    ReplayVerdict verdict = ReplayVerdict::mismatch;
    std::optional<int> violation_tick; // where the replay saw the requirement fail first
    std::string message;               // why a mismatch is one
};

// Replays `claimed` from the initial state with its inputs: every state must match exactly and
// the requirement must first fail at `claimed_violation`.
ReplayReport replay_counterexample(const TemporalInput& input, const Trace& claimed,
                                   int claimed_violation);

} // namespace talvek::temporal
