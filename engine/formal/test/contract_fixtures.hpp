// The two sample integrations of the contract studio: a legacy camera whose latency breaks the
// braking controller's budget, and a newer one that fits it.
#pragma once

#include <nlohmann/json.hpp>

namespace talvek::formal::test {

// Builds one clause object. Its description is derived from the variable, and the contract tests
// compare it as "clause on <variable>".
inline nlohmann::json clause(const char* variable, const char* op, double value, const char* unit) {
    return {{"variable", variable},
            {"op", op},
            {"value", value},
            {"unit", unit},
            {"description", std::string("clause on ") + variable}};
}

// Target contract for both fixtures: latency at most 15 ms and at least 20 fps, guaranteeing a TTC
// margin of at least 1.4 s.
inline nlohmann::json aeb_target() {
    return {{"component_id", "OEM-AEB-Controller"},
            {"supplier_id", "OEM-InHouse"},
            {"assumptions", {clause("latency_ms", "<=", 15, "ms"), clause("fps", ">=", 20, "fps")}},
            {"guarantees", {clause("ttc_margin_s", ">=", 1.4, "s")}}};
}

// The 18 ms latency guarantee exceeds the target's 15 ms assumption, while 25 fps covers 20 fps,
// so exactly one clause fails.
inline nlohmann::json legacy_camera_request() {
    return {
        {"source_contract",
         {{"component_id", "Tier1-FrontCamera-Legacy"},
          {"supplier_id", "Continental"},
          {"assumptions", {clause("supply_voltage_v", ">=", 11, "V")}},
          {"guarantees", {clause("latency_ms", "<=", 18, "ms"), clause("fps", ">=", 25, "fps")}}}},
        {"target_contract", aeb_target()}};
}

// 12 ms and 30 fps both fall inside the target's assumptions, so both are discharged.
inline nlohmann::json gen2_camera_request() {
    return {
        {"source_contract",
         {{"component_id", "Tier1-FrontCamera-Gen2"},
          {"supplier_id", "Bosch"},
          {"assumptions", {clause("supply_voltage_v", ">=", 11.5, "V")}},
          {"guarantees", {clause("latency_ms", "<=", 12, "ms"), clause("fps", ">=", 30, "fps")}}}},
        {"target_contract", aeb_target()}};
}

} // namespace talvek::formal::test
