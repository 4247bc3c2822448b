/*
 * Checks a synthesis request body and turns it into an EnvelopeRequest whose kinematics are exact
 * rationals. parse_envelope_request reads node_id, then read_kinematics walks the kFields table,
 * converts each field with exact_number and tests its sign rule. Each failure becomes one issue
 * located under "body". Issues from every field are gathered before anything is decided, so one
 * reply lists all problems, and a request is returned only when there are none.
 */
#include "formal/envelope_request.hpp"

#include "formal/exact_number.hpp"

namespace talvek::formal {
namespace {

enum class Sign { any, non_negative, positive, non_zero };

struct FieldRule {
    const char* name;
    mpq_class Kinematics::*member;
    Sign sign;
};

// One row per Kinematics member: the JSON key, the pointer-to-member that read_kinematics stores
// through, and the sign rule; a member with no row here is never read from the body.
const FieldRule kFields[] = {
    {"v0_kph", &Kinematics::v0_kph, Sign::non_negative},
    {"obstacle_distance_m", &Kinematics::obstacle_distance_m, Sign::any},
    {"can_latency_ms", &Kinematics::can_latency_ms, Sign::non_negative},
    {"sensor_latency_ms", &Kinematics::sensor_latency_ms, Sign::non_negative},
    {"brake_delay_ms", &Kinematics::brake_delay_ms, Sign::non_negative},
    {"friction_mu", &Kinematics::friction_mu, Sign::positive},
    {"brake_accel_limit", &Kinematics::brake_accel_limit, Sign::non_zero},
    {"required_margin_m", &Kinematics::required_margin_m, Sign::any},
};

// Returns null when the value passes. For example, friction_mu 0 under positive gives "must be
// positive", while brake_accel_limit -7 passes non_zero because either sign is allowed.
const char* sign_problem(const mpq_class& value, Sign sign) {
    switch (sign) {
    case Sign::non_negative:
        return value < 0 ? "must not be negative" : nullptr;
    case Sign::positive:
        return value <= 0 ? "must be positive" : nullptr;
    case Sign::non_zero:
        return value == 0 ? "must not be zero" : nullptr;
    case Sign::any:
        break;
    }
    return nullptr;
}

void read_kinematics(const nlohmann::json& body, Kinematics& out,
                     std::vector<graph::Issue>& issues) {
    const auto found = body.find("kinematics");
    if (found == body.end() || !found->is_object()) {
        issues.push_back({found == body.end() ? "field required" : "must be an object",
                          nlohmann::json::array({"body", "kinematics"})});
        return;
    }
    // A failing field is skipped with continue, so its member keeps its default; the request is
    // still discarded because issues is then non-empty.
    for (const FieldRule& rule : kFields) {
        const nlohmann::json loc = nlohmann::json::array({"body", "kinematics", rule.name});
        const auto field = found->find(rule.name);
        if (field == found->end()) {
            issues.push_back({"field required", loc});
            continue;
        }
        auto value = exact_number(*field);
        if (!value) {
            issues.push_back({std::string(rule.name) + " " + value.error().message, loc});
            continue;
        }
        if (const char* problem = sign_problem(*value, rule.sign)) {
            issues.push_back({std::string(rule.name) + " " + problem, loc});
            continue;
        }
        out.*rule.member = std::move(*value);
    }
}

} // namespace

ParsedEnvelopeRequest parse_envelope_request(const nlohmann::json& body) {
    ParsedEnvelopeRequest parsed;
    if (!body.is_object()) {
        parsed.issues.push_back(
            {"the request must be a JSON object", nlohmann::json::array({"body"})});
        return parsed;
    }
    EnvelopeRequest request;
    const auto node = body.find("node_id");
    if (node == body.end())
        parsed.issues.push_back({"field required", nlohmann::json::array({"body", "node_id"})});
    else if (!node->is_string())
        parsed.issues.push_back(
            {"node_id must be a text", nlohmann::json::array({"body", "node_id"})});
    else
        request.node_id = node->get<std::string>();
    // read_kinematics runs even after a node_id problem, so both kinds of issue are reported
    // together.
    read_kinematics(body, request.kinematics, parsed.issues);
    if (parsed.issues.empty())
        parsed.request = std::move(request);
    return parsed;
}

} // namespace talvek::formal
