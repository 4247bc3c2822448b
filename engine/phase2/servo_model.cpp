#include "phase2/servo_model.hpp"

namespace talvek::phase2 {
namespace {

// Plant and controller constants (SI units); small fractions keep every step exact and cheap.
const mpq_class kStep(1, 100);     // s
const mpq_class kStepMs(10);       // ms
const mpq_class kInertia(1, 50);   // kg m²
const mpq_class kDamping(1, 5);    // N m s/rad
const mpq_class kSpringLinear(2);  // k₁, N m/rad
const mpq_class kSpringCubic(5);   // k₃, N m/rad³
const mpq_class kRestAngle(1);     // rad; the spring's rest position and the tracking target
const mpq_class kPolicyGain(1, 2); // candidate policy, proportional part
const mpq_class kPolicyDamping(1, 10);
const mpq_class kHoldDamping(1, 5); // fallback controller: damps the axis, never drives it
const mpq_class kSafeLow(0);        // rad; the permitted travel
const mpq_class kSafeHigh(1);
const mpq_class kSwitchBarrier(8, 5);    // below: hand the axis to the fallback controller
const mpq_class kReleaseBarrier(17, 10); // fallback holds until the barrier reaches this
const mpz_class kGrid("1000000000000000000000000"); // 10²⁴

mpq_class on_grid(const mpq_class& value) {
    mpz_class scaled = value.get_num() * kGrid;
    mpz_fdiv_q(scaled.get_mpz_t(), scaled.get_mpz_t(), value.get_den().get_mpz_t());
    mpq_class result(scaled, kGrid);
    result.canonicalize();
    return result;
}

mpq_class clamp(const mpq_class& value, const mpq_class& limit) {
    if (value > limit)
        return limit;
    if (value < -limit)
        return -limit;
    return value;
}

struct Plant {
    mpq_class angle;
    mpq_class velocity;
    mpq_class acting;  // torque the drive applies during this tick
    mpq_class pending; // command that reaches the drive next tick
};

void step(Plant& plant) {
    const mpq_class deflection = plant.angle - kRestAngle;
    const mpq_class spring =
        kSpringLinear * deflection + kSpringCubic * deflection * deflection * deflection;
    const mpq_class accel = (plant.acting - kDamping * plant.velocity - spring) / kInertia;
    const mpq_class angle = plant.angle + kStep * plant.velocity;
    plant.velocity = on_grid(plant.velocity + kStep * accel);
    plant.angle = on_grid(angle);
}

struct Decision {
    SimplexMode mode;
    const char* reason;
};

// The same rule order as the studio's reference model, so both read a run alike.
Decision arbitrate(SimplexMode previous, const mpq_class& angle, const mpq_class& barrier,
                   bool candidate_out_of_bounds) {
    constexpr auto sto_tripped = SimplexMode::sto_tripped;
    constexpr auto hac_engaged = SimplexMode::hac_engaged;
    constexpr auto hpc_engaged = SimplexMode::hpc_engaged;
    if (previous == sto_tripped)
        return {sto_tripped, "sto_latched"};
    if (angle < kSafeLow || angle > kSafeHigh || barrier <= 0)
        return {sto_tripped, "sto_boundary_breach"};
    if (candidate_out_of_bounds)
        return {hac_engaged, "neural_out_of_bounds"};
    if (barrier < kSwitchBarrier)
        return {hac_engaged, "barrier_switch_threshold"};
    if (previous == hac_engaged && barrier < kReleaseBarrier)
        return {hac_engaged, "hysteresis_hold"};
    return {hpc_engaged, previous == hac_engaged ? "recovered_hpc" : "nominal_hpc"};
}

} // namespace

const char* mode_name(SimplexMode mode) {
    switch (mode) {
    case SimplexMode::hpc_engaged:
        return "HPC_ENGAGED";
    case SimplexMode::hac_engaged:
        return "HAC_ENGAGED";
    case SimplexMode::sto_tripped:
        return "STO_TRIPPED";
    }
    return "STO_TRIPPED";
}

std::vector<ServoFrame> simulate_servo(const Phase2Request& request) {
    Plant plant{request.initial_angle, 0, 0, 0};
    SimplexMode mode = SimplexMode::hpc_engaged;
    std::vector<ServoFrame> frames;
    frames.reserve(kFramesPerRun);
    for (int k = 0; k < kFramesPerRun; ++k) {
        // The faulted policy asks for more than the drive may give.
        const mpq_class candidate =
            request.inject_neural_fault
                ? mpq_class(request.torque_max + 1)
                : clamp(kPolicyGain * (kRestAngle - plant.angle) - kPolicyDamping * plant.velocity,
                        request.torque_max);
        const mpq_class barrier = 1 + plant.angle;
        const bool out_of_bounds = abs(candidate) > request.torque_max;
        const Decision decision = arbitrate(mode, plant.angle, barrier, out_of_bounds);
        mode = decision.mode;

        mpq_class command;
        if (mode == SimplexMode::hpc_engaged)
            command = candidate;
        else if (mode == SimplexMode::hac_engaged)
            command = clamp(-kHoldDamping * plant.velocity, request.torque_max);
        if (mode == SimplexMode::sto_tripped) {
            plant.acting = 0; // the drive is cut off, whatever is in the delay line
            plant.pending = 0;
        } else {
            plant.pending = command;
        }

        ServoFrame frame;
        frame.index = k;
        frame.time_ms = kStepMs * k;
        frame.state = {plant.angle, plant.velocity, plant.acting, plant.pending};
        if (mode != SimplexMode::sto_tripped)
            frame.barrier = barrier;
        frame.applied_torque = plant.acting;
        frame.candidate_torque = candidate;
        frame.mode = mode;
        frame.reason = decision.reason;
        frames.push_back(std::move(frame));

        step(plant);
        plant.acting = plant.pending;
    }
    return frames;
}

} // namespace talvek::phase2
