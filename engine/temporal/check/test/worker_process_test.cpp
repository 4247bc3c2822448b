// The engine binary as a temporal worker child: one request on stdin, one answer on stdout.
#include "temporal/check/test/temporal_models.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvek::temporal::test {
namespace {

// exit_code stays -1 if popen fails or the child does not exit normally; output holds the raw
// stdout bytes.
struct WorkerAnswer {
    int exit_code = -1;
    std::string output;
};

WorkerAnswer run_engine_worker(const std::string& request) {
    // The folder name includes this process's id, so separate test processes do not share a
    // request file.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("talvek-temporal-worker-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto request_file = folder / "request.json";
    std::ofstream(request_file) << request;
    // popen runs this through the shell; single quotes keep paths with spaces intact, and the
    // request file is fed to the engine's stdin.
    const std::string command = std::string("'") + TALVEK_ENGINE_BINARY +
                                "' --temporal-worker < '" + request_file.string() + "'";
    WorkerAnswer answer;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return answer;
    char buffer[4096];
    std::size_t read = 0;
    // Reads until end of file, appending exactly the bytes each read returned.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        answer.output.append(buffer, read);
    // pclose waits for the child and returns its wait status; a normal exit yields its code, and a
    // signal yields -1.
    const int status = pclose(pipe);
    answer.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(folder);
    return answer;
}

TEST(TemporalWorkerProcess, EngineAnswersOneRequestAndExits) {
    const nlohmann::json request = {
        {"input", response_input(5)},
        {"limits", {{"max_horizon", 100}, {"solver_timeout_ms", 20000}}}};
    const WorkerAnswer answer = run_engine_worker(request.dump());
    EXPECT_EQ(answer.exit_code, 0);
    // Parsing with exceptions off turns bad output into a discarded value, which is not an object,
    // so the assertion fails and prints the output.
    const nlohmann::json record = nlohmann::json::parse(answer.output, nullptr, false);
    ASSERT_TRUE(record.is_object()) << answer.output;
    EXPECT_EQ(record["semantic_result"], "violated");
    EXPECT_EQ(record["checker_status"], "replay_confirmed");
}

TEST(TemporalWorkerProcess, EngineAnswersAProblemForABadInput) {
    nlohmann::json input = response_input(5);
    input["horizon"] = 50;
    // The horizon of 50 exceeds the request's max_horizon of 10, so the answer is a problem, yet
    // the worker still exits with 0.
    const nlohmann::json request = {{"input", input}, {"limits", {{"max_horizon", 10}}}};
    const WorkerAnswer answer = run_engine_worker(request.dump());
    EXPECT_EQ(answer.exit_code, 0);
    const nlohmann::json reply = nlohmann::json::parse(answer.output, nullptr, false);
    ASSERT_TRUE(reply.is_object()) << answer.output;
    EXPECT_EQ(reply["problem"]["code"], "limit_exceeded");
    EXPECT_EQ(reply["problem"]["path"], "/horizon");
}

} // namespace
} // namespace talvek::temporal::test
