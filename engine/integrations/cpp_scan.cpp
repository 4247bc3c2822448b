/*
 * Turns a scan request body into a ScanRequest, then scans C++ text into a JSON report. The source
 * is size-checked, tokenized and searched for variables, and each variable is scored by
 * match_safety. Those scoring at or above kProposalScore are listed strongest first as untrusted
 * proposals, beside the count of all variables found. The file label goes through label_of both
 * when parsing and when building the report.
 */
#include "integrations/cpp_scan.hpp"

#include "integrations/cpp_declarations.hpp"
#include "integrations/cpp_tokenizer.hpp"
#include "integrations/safety_keywords.hpp"

#include <algorithm>

namespace talvek::integrations {
namespace {

using nlohmann::json;

// Emitted verbatim as limitations_disclaimer in every successful report.
constexpr const char* kLimitations =
    "Heuristic token scanner, not a compiler: it reads declare_parameter/get_parameter calls, "
    "members with brace or equals initialisers and const/constexpr constants, but does not expand "
    "macros, resolve types, aliases or namespaces, follow includes or evaluate expressions (a "
    "default that is not a single literal is reported as its code text). Scores come from safety "
    "keywords in names and comments; every match is a draft proposal (trusted=false) that an "
    "engineer must review before it is bound to evidence.";

// Keeps only the text after the last forward or back slash, capped at 255 bytes; e.g.
// "src/planner/node.hpp" gives "node.hpp", while "dir/" or "" falls back to the default name.
std::string label_of(const std::string& file_name) {
    std::string name = file_name;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.size() > 255)
        name.resize(255);
    return name.empty() ? "custom_planner.hpp" : name;
}

// These keys form the variable object nested in each proposal of the report.
json variable_json(const CppVariable& v) {
    return {{"name", v.name},
            {"cpp_type", v.cpp_type},
            {"default_value", v.default_value},
            {"line_number", v.line_number},
            {"is_ros_param", v.is_ros_param},
            {"doc_comment", v.doc_comment}};
}

} // namespace

ParsedScanRequest parse_scan_request(const json& body) {
    ParsedScanRequest parsed;
    // A non-object body is reported alone, since neither field can be looked up in it.
    if (!body.is_object()) {
        parsed.issues.push_back({"the scan request must be an object", json::array({"body"})});
        return parsed;
    }
    const auto code = body.find("cpp_code");
    if (code == body.end() || !code->is_string())
        parsed.issues.push_back({"cpp_code must be a text", json::array({"body", "cpp_code"})});
    const auto name = body.find("file_name");
    // Null is accepted like an absent file_name; both lead to the default label.
    if (name != body.end() && !name->is_string() && !name->is_null())
        parsed.issues.push_back({"file_name must be a text", json::array({"body", "file_name"})});
    // Both field checks run before this return, so a caller sees every field problem at once; past
    // it, code is known to point at a string.
    if (!parsed.issues.empty())
        return parsed;
    ScanRequest request;
    request.cpp_code = code->get<std::string>();
    request.file_name =
        label_of(name != body.end() && name->is_string() ? name->get<std::string>() : "");
    parsed.request = std::move(request);
    return parsed;
}

Result<json> scan_cpp_source(std::string_view code, const std::string& file_name) {
    if (code.size() > kMaxScanSourceBytes)
        return Result<json>::fail(ErrorCode::too_large,
                                  "the C++ source is larger than " +
                                      std::to_string(kMaxScanSourceBytes / (1024 * 1024)) + " MB");
    auto tokens = tokenize_cpp(code);
    if (!tokens)
        return tokens.error();
    const std::vector<CppVariable> variables = find_variables(*tokens);

    // Holds a pointer into variables, which stays valid because that vector is const and outlives
    // the proposals list.
    struct Proposal {
        const CppVariable* variable;
        SafetyMatch match;
    };
    std::vector<Proposal> proposals;
    // Variables with no match, or with a score below kProposalScore, still count in
    // total_variables_found but produce no proposal.
    for (const auto& v : variables)
        if (auto match = match_safety(v); match && match->score >= kProposalScore)
            proposals.push_back({&v, std::move(*match)});
    // Strongest first; equal scores keep source order.
    std::stable_sort(proposals.begin(), proposals.end(),
                     [](const auto& a, const auto& b) { return a.match.score > b.match.score; });

    json list = json::array();
    for (const auto& p : proposals)
        list.push_back({{"variable", variable_json(*p.variable)},
                        {"suggested_evidence_id", p.match.evidence_id},
                        {"confidence_score", p.match.score},
                        {"suggested_threshold_direction", p.match.direction},
                        {"matched_keywords", p.match.keywords},
                        {"rationale", p.match.rationale}});
    // The file name is labelled again here, so callers that skip parse_scan_request still get a
    // bare, bounded label.
    return json{{"schema_version", "talvek-cpp-scan/0.1"},
                {"file_name", label_of(file_name)},
                {"total_variables_found", variables.size()},
                {"proposals_count", list.size()},
                {"proposals", std::move(list)},
                {"limitations_disclaimer", kLimitations},
                {"trusted", false}};
}

} // namespace talvek::integrations
