// The shared case table (cases.json) run against the native build; the frontend runs the same
// table against the WebAssembly build, so the two cannot drift apart.
#include "canonical_form.hpp"
#include "envelope_guard.hpp"
#include "manifest_builder.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace talvek::guard {
namespace {

using nlohmann::json;
using testing::build_manifest;
using testing::case_table;
using testing::table_number;

// Result of a case's set-up; expected_digest stays empty unless a manifest was built.
struct SetupOutcome {
    bool accepted = false;
    std::string expected_digest; // lowercase hex of a built manifest's digest
};

// Three set-up kinds: "none" leaves the guard untouched, "configure" passes eight table numbers as
// floats, and any other kind is handed to build_manifest.
SetupOutcome apply_setup(EnvelopeGuard& guard, const json& setup) {
    const auto kind = setup["kind"].get<std::string>();
    if (kind == "none")
        return {true, {}};
    if (kind == "configure") {
        float a[8];
        for (int i = 0; i < 8; ++i)
            a[i] = static_cast<float>(table_number(setup["arguments"][i]));
        return {guard.configure_parameters(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]), {}};
    }
    const testing::BuiltManifest manifest = build_manifest(setup);
    return {guard.initialize_manifest(manifest.text, manifest.expected_hex),
            digest_to_hex(manifest.digest)};
}

// Digest of the table's demo manifest with only reference_time_ns changed. The cast truncates
// toward zero, and the 32 digest bytes are taken from offset 200 of the written manifest.
std::string demo_digest_at(double seconds) {
    json values = case_table()["demo_manifest"];
    values["reference_time_ns"] = static_cast<std::uint64_t>(seconds * 1e9);
    const ManifestBytes bytes = testing::write_manifest(values);
    Digest digest{};
    std::copy(bytes.begin() + 200, bytes.end(), digest.begin());
    return digest_to_hex(digest);
}

// "empty" means no manifest digest, "zeros" means 64 zero characters, and "expected_lowercase"
// means the lowercase hex of the manifest built in set-up.
void check_digest(const EnvelopeGuard& guard, const std::string& kind, const SetupOutcome& setup) {
    const std::string digest = guard.get_manifest_digest();
    if (kind == "empty") {
        EXPECT_EQ(digest, "");
    } else if (kind == "zeros") {
        EXPECT_EQ(digest, std::string(64, '0'));
    } else if (kind == "expected_lowercase") {
        EXPECT_EQ(digest, setup.expected_digest);
    } else {
        FAIL() << "unknown digest expectation " << kind;
    }
}

// Holds on every path, whatever the case expects.
void check_invariants(const GuardResult& r) {
    EXPECT_FALSE(r.trusted);
    EXPECT_FALSE(r.actuation_authorized);
    EXPECT_LE(r.decision_code, 6);
    // Codes 0 and 1 are the only admitted ones, and action_type copies them; every other code maps
    // to action 2.
    EXPECT_EQ(r.admitted, r.decision_code <= 1);
    EXPECT_EQ(r.action_type, r.decision_code <= 1 ? r.decision_code : 2);
    // Refused results carry no command, so both outputs must be exactly zero.
    if (!r.admitted) {
        EXPECT_EQ(r.u_safe_accel, 0.0f);
        EXPECT_EQ(r.u_safe_steer, 0.0f);
    }
    if (!r.has_margin) {
        EXPECT_EQ(r.barrier_margin_h, 0.0f);
        EXPECT_EQ(r.delta_buffer, 0.0f);
        EXPECT_EQ(r.buffered_margin, 0.0f);
    }
    if (!r.fallback_requested) {
        EXPECT_EQ(r.fallback_accel_request, 0.0f);
    }
    EXPECT_TRUE(std::isfinite(r.execution_time_us));
    EXPECT_GE(r.execution_time_us, 0.0);
}

// Only the fields a case lists are checked. The loop walks the expectation object, so cases stay
// short.
void check_expectations(const GuardResult& r, const json& expect) {
    for (const auto& [field, want] : expect.items()) {
        SCOPED_TRACE(field);
        if (field == "admitted") {
            EXPECT_EQ(r.admitted, want.get<bool>());
        } else if (field == "has_margin") {
            EXPECT_EQ(r.has_margin, want.get<bool>());
        } else if (field == "fallback_requested") {
            EXPECT_EQ(r.fallback_requested, want.get<bool>());
        } else if (field == "manifest_pinned") {
            EXPECT_EQ(r.manifest_pinned, want.get<bool>());
        } else if (field == "decision_code") {
            EXPECT_EQ(r.decision_code, want.get<int>());
        } else if (field == "action_type") {
            EXPECT_EQ(r.action_type, want.get<int>());
        } else if (field == "execution_time_us") {
            // Compared exactly, so a case can only pin a time the guard reports deterministically,
            // such as 0.
            EXPECT_EQ(r.execution_time_us, want.get<double>());
        } else {
            // Single-precision fields must match the reference value to the last bit.
            const float expected = static_cast<float>(want.get<double>());
            // An unknown field name yields NaN, which equals nothing, so a misspelt expectation
            // fails instead of passing silently.
            const float actual = field == "u_safe_accel"             ? r.u_safe_accel
                                 : field == "u_safe_steer"           ? r.u_safe_steer
                                 : field == "barrier_margin_h"       ? r.barrier_margin_h
                                 : field == "delta_buffer"           ? r.delta_buffer
                                 : field == "buffered_margin"        ? r.buffered_margin
                                 : field == "fallback_accel_request" ? r.fallback_accel_request
                                                                     : std::nanf("");
            EXPECT_EQ(actual, expected);
        }
    }
}

// The parameter is an index into the table's "cases" array.
class GuardCase : public ::testing::TestWithParam<std::size_t> {};

// Each case gets a fresh guard, so no state leaks between cases; evaluations within one case do
// share the guard in order.
TEST_P(GuardCase, MatchesTable) {
    const json& c = case_table()["cases"][GetParam()];
    SCOPED_TRACE(c["name"].get<std::string>());
    EnvelopeGuard guard;
    const SetupOutcome setup = apply_setup(guard, c["setup"]);
    EXPECT_EQ(setup.accepted, c["accepted"].get<bool>());
    // A refused set-up must leave the guard unconfigured, whichever kind was refused.
    if (!setup.accepted) {
        EXPECT_EQ(guard.state(), GuardState::unconfigured);
    }
    if (c.contains("digest"))
        check_digest(guard, c["digest"].get<std::string>(), setup);

    for (const json& evaluation : c["evaluations"]) {
        // The trace shows the evaluation's note, or the raw input when it has none.
        SCOPED_TRACE(evaluation.value("note", evaluation["input"].dump()));
        const json& in = evaluation["input"];
        // The first five inputs go in as floats and the sixth, the time, as a double; table_number
        // lets cells hold NaN or infinities.
        const GuardResult result = guard.evaluate(
            float(table_number(in[0])), float(table_number(in[1])), float(table_number(in[2])),
            float(table_number(in[3])), float(table_number(in[4])), table_number(in[5]));
        check_invariants(result);
        check_expectations(result, evaluation["expect"]);
    }
    // Checks which manifest the guard reports after the evaluations, against the demo manifest
    // rewritten at the given time.
    if (c.contains("digest_after")) {
        EXPECT_EQ(guard.get_manifest_digest(),
                  demo_digest_at(c["digest_after"]["demo_manifest_at_s"].get<double>()));
    }
}

// The index prefix keeps names unique, and other characters become underscores to give valid test
// names: case 3 "zero weight" becomes "3_zero_weight".
std::string case_name(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name = std::to_string(info.param) + "_";
    for (char c : case_table()["cases"][info.param]["name"].get<std::string>()) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// case_table is read while the suite is instantiated, so the file must be readable before any test
// runs.
INSTANTIATE_TEST_SUITE_P(SharedTable, GuardCase,
                         ::testing::Range<std::size_t>(0, case_table()["cases"].size()), case_name);

// Reading a pinned manifest and writing its parameters back must give the same leading bytes that
// were hashed.
TEST(PinnedManifest, CanonicalFormWritesBackTheManifestBytes) {
    const testing::BuiltManifest manifest = build_manifest(json{{"kind", "manifest"}});
    EnvelopeGuard guard;
    ASSERT_TRUE(guard.initialize_manifest(manifest.text, manifest.expected_hex));
    const CanonicalForm form = write_canonical_form(guard.parameters());
    EXPECT_TRUE(std::equal(form.begin(), form.end(), manifest.bytes.begin()));
}

// The refused call differs from the accepted one only in its last argument, 8.1 against 8.
TEST(Lifecycle, FailedOrResetConfigurationLeavesTheGuardUnconfigured) {
    const testing::BuiltManifest manifest = build_manifest(json{{"kind", "manifest"}});
    EnvelopeGuard guard;
    ASSERT_TRUE(guard.initialize_manifest(manifest.text, manifest.expected_hex));
    // A refused demo configuration clears the pinned manifest too.
    EXPECT_FALSE(guard.configure_parameters(42, 10, 0.85f, -8, 2, 0.1f, 1.0f / 60, 8.1f));
    EXPECT_EQ(guard.get_manifest_digest(), "");
    // With nothing configured, the same input that is admitted after configuration gives code 5.
    EXPECT_EQ(guard.evaluate(20, 15, 60, 0.5f, 0.1f, 5.05).decision_code, 5);

    ASSERT_TRUE(guard.configure_parameters(42, 10, 0.85f, -8, 2, 0.1f, 1.0f / 60, 8));
    EXPECT_EQ(guard.evaluate(20, 15, 60, 0.5f, 0.1f, 5.05).decision_code, 0);
    // reset drops the configuration and the pinned manifest together.
    guard.reset();
    EXPECT_EQ(guard.state(), GuardState::unconfigured);
    EXPECT_EQ(guard.get_manifest_digest(), "");
    const GuardResult after = guard.evaluate(20, 15, 60, 0.5f, 0.1f, 5.05);
    EXPECT_EQ(after.decision_code, 5);
    EXPECT_FALSE(after.fallback_requested);
    // No time is measured when the guard is unconfigured.
    EXPECT_EQ(after.execution_time_us, 0.0);
}

} // namespace
} // namespace talvek::guard
