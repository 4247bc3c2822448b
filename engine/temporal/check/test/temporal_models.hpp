// Models the temporal tests and benchmarks share: a braking vehicle and a fault-response
// controller.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::temporal::test {

// A vehicle at 25 m/s braking at 6 m/s² give or take 1/2, 1/10 s per tick. With the worst noise
// it stops after 58.075 m, so a stop line at 60 is kept and one at 50 is crossed.
inline nlohmann::json braking_input(const std::string& stop_line = "60") {
    nlohmann::json document = nlohmann::json::parse(R"json({
      "schema_version": 1,
      "operation": "bounded_check",
      "model": {
        "tick_seconds": "1/10",
        "states": [{"name": "position", "initial": "0"}, {"name": "velocity", "initial": 25}],
        "inputs": [{"name": "decel_noise", "min": "-1/2", "max": "0.5"}],
        "updates": {
          "position": "position + velocity * 1/10",
          "velocity": "max(0, velocity - (decel + decel_noise) / 10)"
        },
        "outputs": {"measured_acceleration": "ite(velocity > 0, -(decel + decel_noise), 0)"}
      },
      "requirement": {"kind": "invariant", "condition": "position <= stop_line"},
      "horizon": 100,
      "constants": {"decel": "6"}
    })json");
    document["constants"]["stop_line"] = stop_line;
    return document;
}

// The energy-like bound that makes the braking invariant inductive: position plus the distance
// still needed to stop (with a margin for the discrete steps) never grows.
inline const char* const kBrakingCandidate =
    "velocity >= 0 and position + velocity^2 / 11 + velocity / 10 <= stop_line";

// A fault latches braking; from the tick after, speed drops by 5 per tick, so "safe" comes
// six ticks after the fault.
inline nlohmann::json response_input(int within_ticks) {
    return nlohmann::json{
        {"schema_version", 1},
        {"operation", "bounded_check"},
        {"model",
         {{"tick_seconds", "1/10"},
          {"states",
           {{{"name", "braking"}, {"type", "bool"}, {"initial", false}},
            {{"name", "velocity"}, {"initial", "25"}}}},
          {"inputs", {{{"name", "fault"}, {"type", "bool"}}}},
          {"updates",
           {{"braking", "braking or fault"},
            {"velocity", "ite(braking, max(0, velocity - 5), velocity)"}}},
          {"outputs", {{"fault", "fault"}, {"safe", "velocity <= 0"}}}}},
        {"requirement",
         {{"kind", "response"},
          {"trigger", "fault"},
          {"response", "safe"},
          {"within_ticks", within_ticks}}},
        {"horizon", 20},
        {"sources", {{{"tick", 3}, {"document_id", "REQ-BRK-7"}, {"start", 120}, {"end", 188}}}}};
}

} // namespace talvek::temporal::test
