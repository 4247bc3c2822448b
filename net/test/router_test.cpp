// Routes found by method and path: plain paths are compared as text, patterns as regexes, and
// both must agree with what the regex alone would decide.
#include "net/router.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace talvek::net {
namespace {

// Plain paths mix with group patterns. The '.' in template.csv is regex syntax, so the pattern
// also matches other characters in that place.
const std::vector<std::string> kPatterns = {
    "/v1/projects",
    "/v1/projects/([^/]+)",
    "/v1/projects/([^/]+)/runs/([^/]+)/artifact",
    "/v1/integrations/reqif/template.csv",
    "/v1/ingest/reqif-stream",
};

TEST(Router, FindsWhatTheRegexAloneWouldFind) {
    Router router;
    for (const std::string& pattern : kPatterns)
        router.add("GET", pattern, 0, [](Request&, Response&) {});
    // The paths probe where plain text and a regex could disagree: a trailing slash, a different
    // case, an extra segment, a stray character where '.' sits, an empty path and a trailing
    // newline.
    const std::vector<std::string> paths = {
        "/v1/projects",
        "/v1/projects/",
        "/v1/projects/p1",
        "/v1/projectsX",
        "/V1/projects",
        "/v1/projects/p1/runs/r2/artifact",
        "/v1/projects/a/b",
        "/v1/integrations/reqif/template.csv",
        "/v1/integrations/reqif/templateXcsv",
        "/v1/ingest/reqif-stream",
        "/v1/ingest/reqif-stream/",
        "",
        "/v1/projects\n",
    };
    for (const std::string& path : paths) {
        std::vector<std::string> matches;
        const Router::Route* found = router.find("GET", path, &matches);
        const std::string* expected = nullptr;
        std::smatch groups;
        // The expected route is the first pattern, in the order added, that the regex alone
        // matches in full.
        for (const std::string& pattern : kPatterns)
            if (std::regex_match(path, groups, std::regex(pattern))) {
                expected = &pattern;
                break;
            }
        // The router and the plain regex must agree on whether any route fits.
        ASSERT_EQ(found != nullptr, expected != nullptr) << path;
        if (!found)
            continue;
        EXPECT_TRUE(std::regex_match(path, std::regex(*expected))) << path;
        std::vector<std::string> expected_groups;
        for (const auto& group : groups)
            expected_groups.push_back(group.str());
        // Group 0 is the whole path. For "/v1/projects/p1", matches must be {"/v1/projects/p1",
        // "p1"}, and for the plain "/v1/projects" it must be {"/v1/projects"}.
        EXPECT_EQ(matches, expected_groups) << path;
    }
}

TEST(Router, MethodAndOrderDecide) {
    Router router;
    int chosen = 0;
    router.add("POST", "/v1/projects", 7, [&](Request&, Response&) { chosen = 1; });
    router.add("GET", "/v1/projects", 0, [&](Request&, Response&) { chosen = 2; });
    router.add("GET", "/v1/(projects)", 0, [&](Request&, Response&) { chosen = 3; });
    router.add_spooled("PUT", "/v1/projects", 9, [&](Request&, Response&) { chosen = 4; });

    // The path fits three routes, but none of them is a DELETE route.
    EXPECT_EQ(router.find("DELETE", "/v1/projects"), nullptr);
    Request request;
    Response response;
    const Router::Route* get = router.find("GET", "/v1/projects");
    ASSERT_NE(get, nullptr);
    get->handler(request, response);
    // Both GET routes fit "/v1/projects", and the one added first wins.
    EXPECT_EQ(chosen, 2);
    const Router::Route* post = router.find("POST", "/v1/projects");
    ASSERT_NE(post, nullptr);
    // Each route keeps its own body limit, and add_spooled also marks the route as spooled.
    EXPECT_EQ(post->body_limit, 7u);
    const Router::Route* put = router.find("PUT", "/v1/projects");
    ASSERT_NE(put, nullptr);
    EXPECT_TRUE(put->spool);
    EXPECT_EQ(put->body_limit, 9u);
}

} // namespace
} // namespace talvek::net
