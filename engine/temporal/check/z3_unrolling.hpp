// The model unrolled into Z3 terms: one real or bool constant per state and input per tick,
// transitions as equalities, input bounds as constraints.
#pragma once

#include "temporal/check/replay.hpp"
#include "temporal/check/temporal_input.hpp"

#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <z3++.h>

namespace talvek::temporal {

class Unrolling {
  public:
    // With `from_initial`, tick 0's states are pinned to the initial values; otherwise they are
    // free, as induction needs.
    Unrolling(z3::context& context, const TemporalInput& input, bool from_initial);

    // Adds ticks up to and including `tick`, with the transitions between them.
    void extend_to(int tick);
    int last_tick() const { return static_cast<int>(states_.size()) - 1; }

    z3::expr term(const Expr& expr, int tick) const;
    // The requirement's own failure at `tick` (an invariant's condition, or a response whose
    // deadline is `tick` with no response since the trigger); false when it cannot fail there.
    z3::expr failure_at(int tick) const;
    // The invariant condition, with the candidate when there is one, at `tick`.
    z3::expr strengthened_at(int tick) const;

    const z3::expr_vector& constraints() const { return constraints_; }

    // Reads the run a model describes; nullopt when a value is not a rational numeral.
    std::optional<Trace> read_run(const z3::model& model) const;

  private:
    z3::context& c_;
    const TemporalInput& input_;
    std::vector<std::vector<z3::expr>> states_;
    std::vector<std::vector<z3::expr>> inputs_;
    z3::expr_vector constraints_;

    // Terms of whole expressions (outputs, trigger, response) by tick, so a requirement that names
    // an output a thousand times, or a long response window, builds each term once.
    mutable std::map<std::pair<const Expr*, int>, z3::expr> memo_;

    const z3::expr& memoized(const Expr& expr, int tick) const;
    z3::expr variable(const std::string& kind, std::size_t index, int tick, ValueType type);
    void add_tick();
};

} // namespace talvek::temporal
