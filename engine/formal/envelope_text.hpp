// The texts of a synthesis answer: the log lines the panel colours by their markers and the
// scoped guidance.
#pragma once

#include "formal/envelope_synthesis.hpp"
#include "formal/exact_checker.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvek::formal {

struct LogInputs {
    const EnvelopeRequest& request;
    const StoppingFigures& figures;
    const ProducerReport& producer;
    const CheckVerdict& current;
    const std::optional<CheckVerdict>& speed;
    const std::optional<CheckVerdict>& latency;
    const std::optional<CheckVerdict>& decel;
    const EnvelopeResult& result; // figures and synthesized values already filled
};

std::vector<std::string> synthesis_logs(const LogInputs& in);
std::string remediation_strategy(const LogInputs& in);

} // namespace talvek::formal
