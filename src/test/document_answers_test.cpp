// Browser window mode's document answers: stored Brotli bytes for clients that take them, a
// kept plain copy for the rest, and pages with the bridge script first.
#include "browser/browser_server.hpp"
#include "browser/document_answers.hpp"
#include "documents/document_server.hpp"

#include <gtest/gtest.h>

namespace talvek {
const DocumentTable& fixture_documents();

namespace {

// Brotli is accepted only for a whole br token, matched in any case; a q of zero in either spacing
// refuses it, while any non-zero q such as 0.5 still accepts, and tokens merely containing br do
// not count.
TEST(DocumentAnswers, AcceptEncodingDecidesBrotli) {
    const std::pair<const char*, bool> cases[] = {
        {"gzip, deflate, br", true},    {"br", true},      {"BR", true},
        {"gzip;q=1.0, br;q=0.5", true}, {"br;q=0", false}, {"br; q=0.0", false},
        {"gzip, deflate", false},       {"", false},       {"brotli", false},
        {"identity, xbr", false},
    };
    for (const auto& [header, expected] : cases)
        EXPECT_EQ(accepts_brotli(header), expected) << header;
}

TEST(DocumentAnswers, StoredBytesOrAPlainCopyKeptOnce) {
    DocumentAnswers answers(fixture_documents());
    const EmbeddedDocument* entry = find_document(fixture_documents(), "/assets/app.js");
    ASSERT_NE(entry, nullptr);

    Result<DocumentAnswer> compressed = answers.answer("/assets/app.js", true);
    ASSERT_TRUE(compressed.ok());
    EXPECT_TRUE(compressed.value().brotli);
    // The Brotli answer points straight at the table's stored bytes, which the pointer comparison
    // checks, rather than at a copy.
    EXPECT_EQ(compressed.value().body.data(), reinterpret_cast<const char*>(entry->brotli));
    EXPECT_EQ(compressed.value().body.size(), entry->brotli_size);
    EXPECT_EQ(compressed.value().media_type, "text/javascript; charset=utf-8");

    Result<DocumentAnswer> plain = answers.answer("/assets/app.js", false);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(plain.value().brotli);
    EXPECT_EQ(plain.value().body, "export const answer = 42;\n");
    Result<DocumentAnswer> again = answers.answer("/assets/app.js", false);
    ASSERT_TRUE(again.ok());
    // Equal data pointers show that the plain copy is decompressed on the first request and kept
    // for later ones.
    EXPECT_EQ(again.value().body.data(), plain.value().body.data()) << "decompressed twice";
}

TEST(DocumentAnswers, PagesArePlainWithTheBridgeScriptFirst) {
    DocumentAnswers answers(fixture_documents());
    for (bool brotli : {true, false}) {
        // Pages come back plain with a content security policy even when the client accepts
        // Brotli.
        Result<DocumentAnswer> page = answers.answer("/desktop/", brotli);
        ASSERT_TRUE(page.ok());
        EXPECT_FALSE(page.value().brotli);
        ASSERT_TRUE(page.value().content_security_policy.has_value());
        const std::string_view body = page.value().body;
        const std::size_t bridge = body.find(std::string("<script src=\"") + kBridgeScriptPath);
        ASSERT_NE(bridge, std::string_view::npos);
        // Searching from bridge + 10 skips the matched tag so find returns the next script; if
        // there is none, npos is the largest value, so the check still passes.
        EXPECT_LT(bridge, body.find("<script", bridge + 10));
    }
}

} // namespace
} // namespace talvek
