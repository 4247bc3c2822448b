// A whole phase-2 run: the exact servo model for 11 frames, the receipts and the body digest.
// Target: well under 50 ms per run. Figures only.
#include "phase2/servo_model.hpp"
#include "phase2/telemetry_document.hpp"

#include <benchmark/benchmark.h>

namespace {

using talvek::phase2::Phase2Request;

void run(benchmark::State& state, Phase2Request request) {
    for (auto _ : state) {
        auto answer = talvek::phase2::telemetry_response(talvek::phase2::simulate_servo(request));
        benchmark::DoNotOptimize(answer);
    }
}

void BM_Phase2Nominal(benchmark::State& state) {
    run(state, Phase2Request{"bench", mpq_class(4, 5), 1, false});
}
void BM_Phase2Fault(benchmark::State& state) {
    run(state, Phase2Request{"bench", mpq_class(59, 100), mpq_class(7, 2), true});
}
void BM_Phase2SafeTorqueOff(benchmark::State& state) {
    run(state, Phase2Request{"bench", mpq_class(-1, 2), 1, false});
}

BENCHMARK(BM_Phase2Nominal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase2Fault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase2SafeTorqueOff)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
