// Temporal check figures: a 100-tick bounded check of the braking model, warm (Z3 contexts
// kept in this process) and cold (a fresh process per check, as the worker child runs it).
// Figures only; nothing here fails on time.
#include "temporal/check/temporal_check.hpp"
#include "temporal/check/test/temporal_models.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvek::temporal;

namespace {

TemporalInput braking(const std::string& stop_line) {
    return std::get<TemporalInput>(parse_temporal_input(test::braking_input(stop_line), {}));
}

void BM_BrakingHoldsWarm(benchmark::State& state) {
    const TemporalInput input = braking("60");
    for (auto _ : state)
        benchmark::DoNotOptimize(check_temporal_input(input, {}));
}

void BM_BrakingViolatedWarm(benchmark::State& state) {
    const TemporalInput input = braking("50");
    for (auto _ : state)
        benchmark::DoNotOptimize(check_temporal_input(input, {}));
}

constexpr const char* kOneCheck = "--one-cold-check";

// What the cold child runs: one check in a process that has made no Z3 context yet.
int one_cold_check() {
    const auto record = check_temporal_input(braking("60"), {});
    return record["semantic_result"] == "holds_to_horizon" ? 0 : 1;
}

// Each iteration starts this program afresh for one check, so the figure includes process
// start and making the Z3 context, as a worker child pays them.
void BM_BrakingHoldsCold(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", "temporal_check_bench", kOneCheck, nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the cold check did not hold to the horizon");
    }
}

} // namespace

BENCHMARK(BM_BrakingHoldsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrakingViolatedWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrakingHoldsCold)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kOneCheck)
        return one_cold_check();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
