/*
 * Checks that the hand-written registration text equals, byte for byte, the canonical text of the
 * equivalent nlohmann::json document. The cases cover quotes, backslashes, control characters,
 * non-ASCII text, empty strings and a byte that is not valid UTF-8.
 */
#include "common/canonical_json.hpp"
#include "service/source_registration.hpp"

#include <gtest/gtest.h>

namespace talvek::service {
namespace {

// The registration must keep the bytes the document form gave: stored records and their
// digests elsewhere depend on them.
TEST(SourceRegistration, WritesTheCanonicalTextOfTheRegistrationDocument) {
    const std::vector<graph::DeclaredSource> cases = {
        {"src-0123456789abcdef", "reqif", "DOC-1"},
        {"src-1", "req \"classic\" export", "C:\\specs\\brake.reqif"},
        {"src-2", "line\nbreak\ttab\x01", "Bremsweg-Prüfung – Σ"},
        {"src-3", "", ""},
        {"src-4", "bad \xff utf-8", "x"},
    };
    // Starting with leftover text checks that the writer replaces out rather than appending to it.
    std::string written = "left over from the last source";
    for (const auto& source : cases) {
        const nlohmann::json document = {
            {"source_id", source.source_id},
            {"reference", {{"system", source.system}, {"document_id", source.document_id}}},
            {"registered_at", "2026-12-17T04:00:00Z"},
            {"provenance", "declared_reference_only"}};
        write_source_registration(source, "2026-12-17T04:00:00Z", written);
        EXPECT_EQ(written, canonical_json(document)) << source.source_id;
    }
}

} // namespace
} // namespace talvek::service
