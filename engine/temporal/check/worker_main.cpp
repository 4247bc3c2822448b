#include "temporal/check/temporal_check.hpp"

#include <istream>
#include <iterator>
#include <ostream>

namespace talvek::temporal {
namespace {

nlohmann::json problem_json(const InputProblem& problem) {
    return {{"problem",
             {{"code", error_code_name(problem.code)},
              {"path", problem.path},
              {"message", problem.message}}}};
}

} // namespace

int temporal_worker_main(std::istream& in, std::ostream& out) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json request = nlohmann::json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object() || !request.contains("input")) {
        out << problem_json({ErrorCode::invalid_input, "",
                             "the worker request is not a JSON object with an input"})
            << '\n';
        return 0;
    }
    const TemporalLimits limits = limits_from_json(request.value("limits", nlohmann::json()));
    auto parsed = parse_temporal_input(request["input"], limits);
    if (const auto* problem = std::get_if<InputProblem>(&parsed))
        out << problem_json(*problem) << '\n';
    else
        out << check_temporal_input(std::get<TemporalInput>(parsed), limits) << '\n';
    out.flush();
    return out ? 0 : 1;
}

} // namespace talvek::temporal
