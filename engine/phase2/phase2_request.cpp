/*
 * Turns a JSON request body into a Phase2Request, or into a list of issues that each locate a
 * field under "body". Each field is checked on its own, so one call reports every bad field at
 * once, and the request is built only when the issue list stays empty. Fractions go through
 * json_integer, which bounds both parts to ±(2^53 − 1). They then need a positive denominator and
 * lowest terms before the servo model's domain limits are applied.
 */
#include "phase2/phase2_request.hpp"

#include "phase2/servo_model.hpp"

#include <cstdint>

namespace talvek::phase2 {
namespace {

constexpr std::int64_t kJsonIntegerLimit = 9007199254740991; // 2^53 − 1
constexpr std::size_t kMaxProjectIdLength = 256;

// Builds an issue location from "body" and the given keys; for example, loc({"initial_angle",
// "numerator"}) gives ["body","initial_angle","numerator"].
nlohmann::json loc(std::initializer_list<const char*> keys) {
    nlohmann::json path = nlohmann::json::array({"body"});
    for (const char* key : keys)
        path.push_back(key);
    return path;
}

// nlohmann stores non-negative integers as unsigned, and is_number_integer is also true for them.
// So the unsigned branch comes first and rejects 2^53 before any conversion to int64_t. Floats
// such as 0.5 or 4e0 fail both tests and give nullopt.
std::optional<std::int64_t> json_integer(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kJsonIntegerLimit))
            return static_cast<std::int64_t>(v);
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= -kJsonIntegerLimit && v <= kJsonIntegerLimit)
            return v;
    }
    return std::nullopt;
}

std::optional<mpq_class> fraction(const nlohmann::json& body, const char* key,
                                  std::vector<graph::Issue>& issues) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_object()) {
        issues.push_back({"must be an object with integer numerator and denominator", loc({key})});
        return std::nullopt;
    }
    // Both parts are checked before returning, so a missing numerator and a bad denominator give
    // two issues.
    std::optional<std::int64_t> parts[2];
    const char* names[2] = {"numerator", "denominator"};
    for (int i = 0; i < 2; ++i) {
        auto part = it->find(names[i]);
        if (part != it->end())
            parts[i] = json_integer(*part);
        if (!parts[i]) {
            issues.push_back({"must be a JSON integer within ±(2^53 − 1)", loc({key, names[i]})});
        }
    }
    if (!parts[0] || !parts[1])
        return std::nullopt;
    if (*parts[1] <= 0) {
        issues.push_back({"must be positive", loc({key, "denominator"})});
        return std::nullopt;
    }
    const mpz_class n(static_cast<long>(*parts[0]));
    const mpz_class d(static_cast<long>(*parts[1]));
    // Rejects unreduced input such as 8/10, and also 0/3 because gcd(0, 3) is 3; the only accepted
    // zero is 0/1.
    if (gcd(n, d) != 1) {
        issues.push_back({"fraction must be in lowest terms", loc({key})});
        return std::nullopt;
    }
    return mpq_class(n, d);
}

} // namespace

ParsedPhase2Request parse_phase2_request(const nlohmann::json& body) {
    ParsedPhase2Request parsed;
    auto& issues = parsed.issues;
    if (!body.is_object()) {
        issues.push_back({"must be a JSON object", nlohmann::json::array({"body"})});
        return parsed;
    }
    auto schema = body.find("schema_version");
    if (schema == body.end() || !schema->is_string() || *schema != kTelemetrySchema)
        issues.push_back(
            {std::string("must be \"") + kTelemetrySchema + "\"", loc({"schema_version"})});
    auto project = body.find("project_id");
    const bool project_ok = project != body.end() && project->is_string() &&
                            !project->get_ref<const std::string&>().empty() &&
                            project->get_ref<const std::string&>().size() <= kMaxProjectIdLength;
    if (!project_ok)
        issues.push_back(
            {"must be a non-empty text of at most 256 characters", loc({"project_id"})});
    auto angle = fraction(body, "initial_angle", issues);
    auto torque = fraction(body, "torque_max", issues);
    auto fault = body.find("inject_neural_fault");
    if (fault == body.end() || !fault->is_boolean())
        issues.push_back({"must be true or false", loc({"inject_neural_fault"})});
    // Range checks run only on fractions that parsed. The angle bounds are inclusive, [-1, 2],
    // while the torque must be strictly positive and at most kMaxTorque.
    if (angle && (*angle < kMinInitialAngle || *angle > kMaxInitialAngle))
        issues.push_back({"outside the model's domain [-1, 2] rad", loc({"initial_angle"})});
    if (torque && (*torque <= 0 || *torque > kMaxTorque))
        issues.push_back({"outside the model's domain (0, 10] N m", loc({"torque_max"})});
    if (!issues.empty())
        return parsed;
    // An empty issue list means every iterator and optional dereferenced here was found and
    // validated above.
    parsed.request =
        Phase2Request{project->get<std::string>(), *angle, *torque, fault->get<bool>()};
    return parsed;
}

} // namespace talvek::phase2
