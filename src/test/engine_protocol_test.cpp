/*
 * Checks the line protocol between supervisor and engine: the JSON start line sent on stdin, the
 * readiness line and start-failure line parsed from stdout, and the connection record's JSON form
 * and failure messages.
 */
#include "supervisor/engine_connection.hpp"
#include "supervisor/engine_protocol.hpp"

#include <gtest/gtest.h>

namespace talvek {
namespace {

TEST(EngineProtocol, StartLineIsCompactJsonWithEscapes) {
    // Quotes and backslashes are escaped, non-ASCII text passes through as is, and the newline
    // ends the line the engine reads.
    EXPECT_EQ(engine_start_line("/home/ada/My \"Cases\"\\ş", "ab12"),
              "{\"data_dir\":\"/home/ada/My \\\"Cases\\\"\\\\ş\",\"token\":\"ab12\"}\n");
}

// A port counts only as a JSON integer from 1 to 65535 with event exactly the string "ready"; key
// order, extra keys and surrounding whitespace or CRLF are tolerated, but trailing text rejects
// the whole line.
TEST(EngineProtocol, ReadinessPortTable) {
    struct Case {
        const char* line;
        std::optional<std::uint16_t> port;
    };
    const Case cases[] = {
        {R"({"event":"ready","port":8123})", 8123},
        {" {\"event\":\"ready\",\"port\":1}\r\n", 1},
        {R"({"port":65535,"event":"ready","pid":42})", 65535},
        {R"({"event":"ready","port":0})", std::nullopt},
        {R"({"event":"ready","port":65536})", std::nullopt},
        {R"({"event":"ready","port":70000})", std::nullopt},
        {R"({"event":"ready","port":"8123"})", std::nullopt},
        {R"({"event":"ready","port":8123.0})", std::nullopt},
        {R"({"event":"ready","port":-8123})", std::nullopt},
        {R"({"event":"ready","port":null})", std::nullopt},
        {R"({"event":"READY","port":8123})", std::nullopt},
        {R"({"event":["ready"],"port":8123})", std::nullopt},
        {R"({"event":"ready"})", std::nullopt},
        {R"({"event":"ready","port":8123} trailing)", std::nullopt},
        {"", std::nullopt},
        {"ready 8123", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readiness_port(c.line), c.port);
    }
}

TEST(EngineConnectionRecord, KeysInOrderForEveryStatus) {
    // Keys always come in the order status, base_url, token, error, with JSON null for each absent
    // value.
    EXPECT_EQ(connection_json(EngineConnection{}),
              R"({"status":"starting","base_url":null,"token":null,"error":null})");
    EXPECT_EQ(
        connection_json(ready_connection(8123, "t0k")),
        R"({"status":"ready","base_url":"http://127.0.0.1:8123","token":"t0k","error":null})");
    EXPECT_EQ(
        connection_json(failed_connection(failure_text::kReadError)),
        R"({"status":"failed","base_url":null,"token":null,"error":"Motor süreciyle iletişim kesildi."})");
}

// A failed event needs a string reason; the path is kept only when it is a string, and a reason on
// a ready event or in plain text is ignored.
TEST(EngineProtocol, StartFailureLineTable) {
    struct Case {
        const char* line;
        std::optional<std::string> reason;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {R"({"event":"failed","reason":"store_damaged","path":"/d/talvek.db"})", "store_damaged",
         "/d/talvek.db"},
        {R"( {"reason":"listen_failed","event":"failed"} )", "listen_failed", std::nullopt},
        {R"({"event":"failed","reason":"store_damaged","path":7})", "store_damaged", std::nullopt},
        {R"({"event":"failed"})", std::nullopt, std::nullopt},
        {R"({"event":"failed","reason":3})", std::nullopt, std::nullopt},
        {R"({"event":"ready","reason":"store_damaged"})", std::nullopt, std::nullopt},
        {R"({"event":"ready","port":8123})", std::nullopt, std::nullopt},
        {"talvek-engine: the data store is damaged", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto failure = parse_start_failure(c.line);
        ASSERT_EQ(failure.has_value(), c.reason.has_value());
        if (failure) {
            EXPECT_EQ(failure->reason, c.reason);
            EXPECT_EQ(failure->path, c.path);
        }
    }
}

TEST(EngineConnectionRecord, EachReasonGetsItsOwnMessage) {
    const std::string file = "/home/ada/projects/talvek.db";
    struct Case {
        const char* reason;
        std::optional<std::string> path;
        std::string error;
        bool carries_reason;
    };
    // Only store_damaged and store_newer_version with a path get a message of lead text, path and
    // advice and keep their reason; without a path they fall back to the engine-stopped text,
    // data_dir_unusable gives the installation text and other reasons give engine-stopped.
    const Case cases[] = {
        {"store_damaged", file,
         std::string(failure_text::kStoreDamagedLead) + file + failure_text::kStoreDamagedAdvice,
         true},
        {"store_newer_version", file,
         std::string(failure_text::kStoreNewerLead) + file + failure_text::kStoreNewerAdvice, true},
        {"store_damaged", std::nullopt, failure_text::kEngineStopped, false},
        {"data_dir_unusable", "/home/ada/projects", failure_text::kInstallation, false},
        {"listen_failed", std::nullopt, failure_text::kEngineStopped, false},
        {"store_unusable", file, failure_text::kEngineStopped, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const EngineConnection failed = engine_gave_up(c.reason, c.path);
        EXPECT_EQ(failed.status, ConnectionStatus::failed);
        EXPECT_EQ(failed.error, c.error);
        EXPECT_EQ(failed.base_url, std::nullopt);
        EXPECT_EQ(failed.token, std::nullopt);
        EXPECT_EQ(failed.reason.has_value(), c.carries_reason);
    }
    // When a reason is carried, reason and path keys follow error in the JSON record.
    EXPECT_EQ(connection_json(engine_gave_up("store_damaged", file)),
              R"({"status":"failed","base_url":null,"token":null,"error":"Veri deposu bozuk: )" +
                  file + failure_text::kStoreDamagedAdvice +
                  R"(","reason":"store_damaged","path":")" + file + "\"}");
}

} // namespace
} // namespace talvek
