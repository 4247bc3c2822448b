// Native cost of one guard evaluation on the admitted path and the margin-exhausted path, with
// the demo configuration the guard panel uses.
#include "envelope_guard.hpp"

#include <benchmark/benchmark.h>

namespace {

using talvek::guard::EnvelopeGuard;

EnvelopeGuard demo_guard() {
    EnvelopeGuard guard;
    guard.configure_parameters(42, 10, 0.85f, -8, 2, 0.1f, 1.0f / 60, 8);
    return guard;
}

void run(benchmark::State& state, float gap, int expected_decision) {
    EnvelopeGuard guard = demo_guard();
    // Time starts at 1.0 and moves 0.1 per call, so each evaluation sees a later time than the one
    // before.
    double t = 1.0;
    for (auto _ : state) {
        t += 0.1;
        // 100 / 3.6 is 100 km/h in m/s, about 27.8. The two cases differ only in the gap.
        const auto result = guard.evaluate(100.0f / 3.6f, 0, gap, 1.2f, 0, t);
        benchmark::DoNotOptimize(result);
        // Any other decision stops the run with an error, so a figure never comes from the wrong
        // path.
        if (result.decision_code != expected_decision) {
            state.SkipWithError("unexpected decision");
            break;
        }
    }
    // kIsRate divides the iteration count by elapsed time, which gives evaluations per second.
    state.counters["calls_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void EvaluateAdmitted(benchmark::State& state) {
    run(state, 100, 0);
}
void EvaluateMarginExhausted(benchmark::State& state) {
    run(state, 30, 6);
}

} // namespace

BENCHMARK(EvaluateAdmitted)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EvaluateMarginExhausted)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
