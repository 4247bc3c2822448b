// Stopping kinematics the studio sends for its fault scenarios (100 km/h, 61.63 m plus the
// longitudinal margin, 50 ms brake delay, -6.5 m/s² actuator limit, 1.5 m required).
#pragma once

#include "formal/envelope_request.hpp"

#include <nlohmann/json.hpp>

namespace talvek::formal::test {

struct Scenario {
    double can_latency_ms = 2;
    double longitudinal_margin_m = 5;
    double radar_accuracy_pct = 99;
    double friction_mu = 0.85;
    double v0_kph = 100;
};

inline nlohmann::json scenario_request(const Scenario& s) {
    return {{"node_id", "G-OP-001"},
            {"kinematics",
             {{"v0_kph", s.v0_kph},
              {"obstacle_distance_m", 61.63 + s.longitudinal_margin_m},
              {"can_latency_ms", s.can_latency_ms},
              {"sensor_latency_ms", (100 - s.radar_accuracy_pct) * 5 + 50},
              {"brake_delay_ms", 50},
              {"friction_mu", s.friction_mu},
              {"brake_accel_limit", -6.5},
              {"required_margin_m", 1.5}}}};
}

inline EnvelopeRequest scenario(const Scenario& s) {
    return *parse_envelope_request(scenario_request(s)).request;
}

} // namespace talvek::formal::test
