// Planner bridge and contract figures: scanning the bundled planner header and a generated
// 1 MB source, evaluating the planner parameters a slider sends, and the Z3 contract check of
// the two sample integrations. Figures only; nothing here fails on time.
#include "formal/contract_check.hpp"
#include "formal/contract_json.hpp"
#include "formal/contract_request.hpp"
#include "formal/test/contract_fixtures.hpp"
#include "integrations/autoware_rules.hpp"
#include "integrations/cpp_scan.hpp"

#include <benchmark/benchmark.h>
#include <string>

using namespace talvek;

namespace {

// Repeats the bundled header's body under fresh namespaces until the text reaches `bytes`.
std::string generated_source(std::size_t bytes) {
    // Each copy is wrapped in a namespace of its own. The loop checks the size before appending,
    // so the result is at least `bytes` long and overshoots by less than one wrapped copy.
    const std::string header(integrations::bundled_planner_header());
    std::string out;
    for (int copy = 0; out.size() < bytes; ++copy)
        out += "namespace copy" + std::to_string(copy) + " {\n" + header + "\n}\n";
    return out;
}

void BM_ScanBundledHeader(benchmark::State& state) {
    const std::string_view header = integrations::bundled_planner_header();
    for (auto _ : state)
        benchmark::DoNotOptimize(integrations::scan_cpp_source(header, "sample.hpp"));
    // Reporting bytes processed makes the output show scan throughput per second beside the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * header.size()));
}

void BM_ScanGeneratedMegabyte(benchmark::State& state) {
    // The target is 1,048,576 bytes. The actual source may be slightly longer, and the throughput
    // counter uses its real size.
    const std::string source = generated_source(1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(integrations::scan_cpp_source(source, "generated.hpp"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_EvaluatePlannerParameters(benchmark::State& state) {
    const nlohmann::json body = {{"parameters",
                                  {{"max_longitudinal_margin", 3.4},
                                   {"min_longitudinal_margin", 2.5},
                                   {"emergency_stop_acceleration", -4.5},
                                   {"hold_stop_margin_distance", 0.5},
                                   {"detection_hysteresis_ms", 100},
                                   {"stop_margin", 2}}}};
    for (auto _ : state) {
        // Parsing sits inside the loop, so the figure covers reading the six parameters as well as
        // evaluating them.
        auto parsed = integrations::parse_evaluation_request(body);
        benchmark::DoNotOptimize(integrations::evaluate_parameters(*parsed.request));
    }
}

void contract_check(benchmark::State& state, const nlohmann::json& body) {
    // The request is parsed once, outside the loop. Each iteration checks the contracts and also
    // turns the result into JSON text, so serialising the answer is part of the figure.
    const auto request = *formal::parse_contracts_request(body).request;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            formal::contracts_json(request, formal::check_contracts(request)).dump());
}

void BM_ContractMismatchScenario(benchmark::State& state) {
    // The legacy camera fixture is the mismatch case, and the gen2 fixture below is the compatible
    // one.
    contract_check(state, formal::test::legacy_camera_request());
}

void BM_ContractCompatibleScenario(benchmark::State& state) {
    contract_check(state, formal::test::gen2_camera_request());
}

} // namespace

// Scans and contract checks report in milliseconds, and parameter evaluation reports in
// microseconds.
BENCHMARK(BM_ScanBundledHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanGeneratedMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluatePlannerParameters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContractMismatchScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContractCompatibleScenario)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
