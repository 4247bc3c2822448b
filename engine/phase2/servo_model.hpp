// A nonlinear servo axis under a sampled Simplex arbiter, in exact rationals.
//
// Plant: J·θ'' = τ − c·θ' − (k₁·Δθ + k₃·Δθ³), Δθ = θ − θ_rest, stepped by explicit Euler every
// 10 ms. The drive applies each command one tick late (actuator delay); safe torque off acts at
// the drive at once and latches. After each step the state is floored to a 10⁻²⁴ grid, the
// resolution of the sampled trace: without it the cubic term would triple the digits per step.
#pragma once

#include "phase2/phase2_request.hpp"

#include <array>
#include <gmpxx.h>
#include <optional>
#include <string>
#include <vector>

namespace talvek::phase2 {

inline constexpr int kFramesPerRun = 11;
inline const mpq_class kMinInitialAngle(-1);
inline const mpq_class kMaxInitialAngle(2);
inline const mpq_class kMaxTorque(10);

enum class SimplexMode { hpc_engaged, hac_engaged, sto_tripped };
const char* mode_name(SimplexMode mode);

struct ServoFrame {
    int index = 0;
    mpq_class time_ms;
    // θ (rad), θ' (rad/s), torque acting in the drive now, command waiting in the delay line.
    std::array<mpq_class, 4> state;
    std::optional<mpq_class> barrier; // none once torque is cut off
    mpq_class applied_torque;
    mpq_class candidate_torque;
    SimplexMode mode = SimplexMode::hpc_engaged;
    std::string reason;
};

// Eleven frames, 10 ms apart; deterministic for equal requests.
std::vector<ServoFrame> simulate_servo(const Phase2Request& request);

} // namespace talvek::phase2
