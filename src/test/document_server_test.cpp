// The generated table built from a small fixture folder, served through the same lookup the
// host uses.
#include "documents/document_server.hpp"
#include "documents/inline_scripts.hpp"

#include <gtest/gtest.h>

namespace talvek {
const DocumentTable& fixture_documents();

namespace {

// Directories answer with their index.html, extensionless paths with the .html file, the leading
// slash is optional, query and fragment are dropped and percent escapes are decoded. Unknown
// paths, missing files and paths with a parent step all answer with the root index.html.
TEST(DocumentServer, PathFallbacks) {
    struct Case {
        const char* request;
        const char* answered_by;
    };
    const Case cases[] = {
        {"/desktop/index.html", "/desktop/index.html"},
        {"/desktop/", "/desktop/index.html"},
        {"/desktop", "/desktop/index.html"},
        {"desktop/", "/desktop/index.html"},
        {"/landing", "/landing.html"},
        {"/landing.html", "/landing.html"},
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/studio/?view=demo#top", "/studio/index.html"},
        {"/assets/app%2ejs", "/assets/app.js"},
        {"/no/such/page", "/index.html"},
        {"/wasm/missing.wasm", "/index.html"},
        {"/../desktop/index.html", "/index.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Result<ServedDocument> served = serve_document(fixture_documents(), c.request);
        ASSERT_TRUE(served.ok());
        EXPECT_EQ(served.value().path, c.answered_by);
    }
}

TEST(DocumentServer, MediaTypesAndBodies) {
    struct Case {
        const char* request;
        const char* media_type;
        std::string body;
    };
    const Case cases[] = {
        {"/assets/app.js", "text/javascript; charset=utf-8", "export const answer = 42;\n"},
        {"/assets/app.css", "text/css; charset=utf-8", "body { background: #04060a; }\n"},
        {"/wasm/guard.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/landing.html", "text/html; charset=utf-8",
         "<!doctype html>\n<html><head><title>Landing</title></head><body>landing</body></html>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Result<ServedDocument> served = serve_document(fixture_documents(), c.request);
        ASSERT_TRUE(served.ok());
        EXPECT_EQ(served.value().media_type, c.media_type);
        EXPECT_EQ(served.value().body, c.body);
        EXPECT_EQ(served.value().content_security_policy.has_value(),
                  std::string(c.media_type).rfind("text/html", 0) == 0);
    }
}

TEST(DocumentServer, IdenticalDocumentsAreStoredOnceAndHiddenFilesLeftOut) {
    const DocumentTable& table = fixture_documents();
    const EmbeddedDocument* desktop = find_document(table, "/desktop/index.html");
    const EmbeddedDocument* studio = find_document(table, "/studio/index.html");
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(studio, nullptr);
    // Identical pages share one stored Brotli buffer, while a different page has its own.
    EXPECT_EQ(desktop->brotli, studio->brotli);
    EXPECT_NE(find_document(table, "/landing.html")->brotli, desktop->brotli);
    // A hidden file in the fixture folder is left out of the table, and the count of 7 covers only
    // what is served.
    EXPECT_EQ(find_document(table, "/wasm/.gitkeep"), nullptr);
    EXPECT_EQ(table.count, 7u);
}

// The root page's policy lists a sha256 source per inline script on that page, while a page with
// no inline scripts carries no hash at all.
TEST(DocumentServer, PolicyCarriesThePageInlineScriptHashes) {
    Result<ServedDocument> home = serve_document(fixture_documents(), "/");
    ASSERT_TRUE(home.ok());
    EXPECT_EQ(home.value().content_security_policy,
              "default-src 'self'; "
              "script-src 'self' 'wasm-unsafe-eval' "
              "'sha256-Y6ks+ziXz68Es9YXAxxkwDRBk0JY2cxIvZ+tSawA5c4=' "
              "'sha256-wH8aha6B60y8XO7vrSb2gTnjBnlDA8UEXL7CLSR8bKk='; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' asset: http://asset.localhost data: blob:; "
              "font-src 'self' data:; "
              "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:*; "
              "object-src 'none'; frame-src 'none'; base-uri 'self'");
    Result<ServedDocument> desktop = serve_document(fixture_documents(), "/desktop/");
    EXPECT_EQ(desktop.value().content_security_policy->find("'sha256-"), std::string::npos);
}

// Tag names match in any case; a commented-out script, a script with a src attribute, even after a
// newline, and a non-script tag are skipped. A data-src attribute is not src, and a quoted >
// inside an attribute does not end the tag.
TEST(InlineScripts, FindsOnlyScriptsWithoutSrcOutsideComments) {
    const std::string html =
        "<script>a()</script><!-- <script>b()</script> --><script src=x.js></script>"
        "<Script TYPE='module' data-src=\"y\">c()</sCrIpT><scripts>d()</scripts>"
        "<script data-x='>'>e()</script><script\nsrc=\"z.js\">f()</script>";
    EXPECT_EQ(inline_scripts(html), (std::vector<std::string>{"a()", "c()", "e()"}));
}

// An empty table gives not_found rather than falling back to an index page.
TEST(DocumentServer, EmptyTableAnswersNotFound) {
    DocumentTable empty{nullptr, 0};
    Result<ServedDocument> served = serve_document(empty, "/");
    ASSERT_FALSE(served.ok());
    EXPECT_EQ(served.code(), ErrorCode::not_found);
}

} // namespace
} // namespace talvek
