// Build without the analysis library: every run is recorded as rejected, saying why.
#include "run_analysis.hpp"

namespace talvek::service {

RunResult compute_run(const runs::RunRequest&, const nlohmann::json&, const nlohmann::json&,
                      const nlohmann::json&) {
    return RunResult{std::nullopt, "this engine was built without its analysis library"};
}

} // namespace talvek::service
