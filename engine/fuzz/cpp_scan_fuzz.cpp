// Arbitrary bytes through the planner source scanner: tokenizer, declaration finder, keyword
// match and the scan document. It may refuse the text (with a line-numbered reason) but must
// never crash, hang or answer inconsistently.
#include "integrations/cpp_scan.hpp"
#include "integrations/cpp_tokenizer.hpp"
#include "integrations/safety_keywords.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace talvek::integrations;
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(code.begin(), code.end(), '\n'));

    const auto tokens = tokenize_cpp(code);
    if (tokens) {
        int previous = 1;
        for (const auto& t : *tokens) {
            if (t.line < previous || t.end_line < t.line || t.end_line > lines)
                std::abort(); // lines only grow, and stay inside the text
            previous = t.line;
        }
    }

    const auto result = scan_cpp_source(code, "fuzz.hpp");
    if (result.ok() != tokens.ok())
        std::abort();
    if (!result) {
        if (result.error().message.find("line") == std::string::npos)
            std::abort();
        return 0;
    }
    const auto& doc = *result;
    const auto& proposals = doc["proposals"];
    if (doc["proposals_count"] != proposals.size() ||
        doc["total_variables_found"].get<std::size_t>() < proposals.size())
        std::abort();
    int previous_score = 101;
    for (const auto& p : proposals) {
        const int score = p["confidence_score"];
        const int line = p["variable"]["line_number"];
        if (score < kProposalScore || score > 100 || score > previous_score || line < 1 ||
            line > lines || p["variable"]["name"].get<std::string>().empty())
            std::abort();
        previous_score = score;
    }
    (void)doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
