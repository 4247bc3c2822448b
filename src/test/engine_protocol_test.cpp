#include "supervisor/engine_connection.hpp"
#include "supervisor/engine_protocol.hpp"

#include <gtest/gtest.h>

namespace talvek {
namespace {

TEST(EngineProtocol, StartLineIsCompactJsonWithEscapes) {
    EXPECT_EQ(engine_start_line("/home/ada/My \"Cases\"\\ş", "ab12"),
              "{\"data_dir\":\"/home/ada/My \\\"Cases\\\"\\\\ş\",\"token\":\"ab12\"}\n");
}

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
    EXPECT_EQ(connection_json(EngineConnection{}),
              R"({"status":"starting","base_url":null,"token":null,"error":null})");
    EXPECT_EQ(
        connection_json(ready_connection(8123, "t0k")),
        R"({"status":"ready","base_url":"http://127.0.0.1:8123","token":"t0k","error":null})");
    EXPECT_EQ(
        connection_json(failed_connection(failure_text::kReadError)),
        R"({"status":"failed","base_url":null,"token":null,"error":"Motor süreciyle iletişim kesildi."})");
}

} // namespace
} // namespace talvek
