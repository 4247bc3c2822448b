#include "temporal/check/temporal_check.hpp"

#include <istream>
#include <iterator>
#include <ostream>

namespace talvek::temporal {
namespace {

// Every text in an answer came from valid JSON or from this program, but a lossy dump is still
// better than a worker that dies while writing its answer.
std::string answer_text(const nlohmann::json& answer) {
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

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
        out << answer_text(problem_json({ErrorCode::invalid_input, "",
                                         "the worker request is not a JSON object with an input"}))
            << '\n';
        return 0;
    }
    const TemporalLimits limits = limits_from_json(request.value("limits", nlohmann::json()));
    auto parsed = parse_temporal_input(request["input"], limits);
    if (const auto* problem = std::get_if<InputProblem>(&parsed))
        out << answer_text(problem_json(*problem)) << '\n';
    else
        out << answer_text(check_temporal_input(std::get<TemporalInput>(parsed), limits)) << '\n';
    out.flush();
    return out ? 0 : 1;
}

} // namespace talvek::temporal
