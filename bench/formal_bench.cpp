// Envelope synthesis figures: a whole answer (Z3 producer and exact checker) on the studio's
// fixtures, and the exact checker alone. Figures only; nothing here fails on time.
#include "formal/envelope_synthesis.hpp"
#include "formal/exact_checker.hpp"

#include <benchmark/benchmark.h>

using namespace talvek::formal;

namespace {

// Builds the request as a JSON body and reads it back through parse_envelope_request, so each case
// runs on the Kinematics a parsed body carries. Only friction and obstacle distance change between
// cases. The fixture values must parse, since the request is taken directly from the result.
EnvelopeRequest fixture(double friction_mu, double obstacle_m) {
    nlohmann::json body = {{"node_id", "G-OP-001"},
                           {"kinematics",
                            {{"v0_kph", 100},
                             {"obstacle_distance_m", obstacle_m},
                             {"can_latency_ms", 2},
                             {"sensor_latency_ms", 55},
                             {"brake_delay_ms", 50},
                             {"friction_mu", friction_mu},
                             {"brake_accel_limit", -6.5},
                             {"required_margin_m", 1.5}}}};
    return *parse_envelope_request(body).request;
}

void BM_SynthesisNominal(benchmark::State& state) {
    // Friction 0.85 at 66.63 m. The low-friction case keeps this distance, so the two differ in
    // friction alone.
    const EnvelopeRequest request = fixture(0.85, 66.63);
    for (auto _ : state)
        benchmark::DoNotOptimize(synthesize_envelope(request));
}

void BM_SynthesisLowFriction(benchmark::State& state) {
    const EnvelopeRequest request = fixture(0.5, 66.63);
    for (auto _ : state)
        benchmark::DoNotOptimize(synthesize_envelope(request));
}

void BM_SynthesisUnrepairable(benchmark::State& state) {
    // Nominal friction with the obstacle only 1.2 m away.
    const EnvelopeRequest request = fixture(0.85, 1.2);
    for (auto _ : state)
        benchmark::DoNotOptimize(synthesize_envelope(request));
}

// The checker's whole share of an answer: the current input and the three candidates.
void BM_ExactCheckerAlone(benchmark::State& state) {
    // Uses the low-friction kinematics with fixed exact candidates: 891/10 (89.1) for speed, 1/10
    // for latency and -813/100 (-8.13) for deceleration. They are built as GMP rationals, so no
    // rounding enters the checks.
    const Kinematics k = fixture(0.5, 66.63).kinematics;
    for (auto _ : state) {
        benchmark::DoNotOptimize(check_current(k));
        benchmark::DoNotOptimize(check_speed(k, mpq_class(891, 10)));
        benchmark::DoNotOptimize(check_latency(k, mpq_class(1, 10)));
        benchmark::DoNotOptimize(check_deceleration(k, mpq_class(-813, 100)));
    }
}

} // namespace

BENCHMARK(BM_SynthesisNominal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesisLowFriction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesisUnrepairable)->Unit(benchmark::kMillisecond);
// The checker alone is reported in microseconds and the whole syntheses in milliseconds.
BENCHMARK(BM_ExactCheckerAlone)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
