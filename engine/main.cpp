// talvek-engine: reads its start line, opens the store, serves HTTP on loopback, announces
// readiness, and stops cleanly on "shutdown", end of input, SIGTERM or SIGINT.
#include "common/digest.hpp"
#include "http/engine_server.hpp"
#include "process/allocator_tuning.hpp"
#include "process/engine_settings.hpp"
#include "process/start_failure.hpp"
#include "process/start_line.hpp"
#include "process/stop_signal.hpp"
#include "store/database.hpp"
#include "temporal/check/temporal_check.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace talvek;

constexpr std::size_t kMaxStartLine = 64 * 1024;

// One human line on standard error, and the reason on standard output for the host.
int fail(int code, std::string_view reason, const std::string& path, const std::string& message) {
    std::fprintf(stderr, "talvek-engine: %s\n", message.c_str());
    std::fflush(stderr);
    std::printf("%s\n", process::start_failure_line(reason, path).c_str());
    std::fflush(stdout);
    return code;
}

// Reads one line of at most kMaxStartLine bytes; false on end of input before a line feed.
bool read_start_line(std::string& line) {
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c == '\n')
            return true;
        if (line.size() >= kMaxStartLine)
            return false;
        line.push_back(static_cast<char>(c));
    }
    return false;
}

bool is_shutdown_line(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line == "shutdown";
}

void watch_stdin(process::StopSignal& stop) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (is_shutdown_line(line))
            break;
    }
    stop.raise();
}

void watch_signals(sigset_t signals, process::StopSignal& stop) {
    int received = 0;
    sigwait(&signals, &received);
    stop.raise();
}

} // namespace

int main(int argc, char** argv) {
    // Before anything allocates; temporal check children return large buffers as well.
    process::return_large_buffers();
    // A temporal check child: one request on stdin, one record on stdout, nothing else.
    if (argc > 1 && std::string_view(argv[1]) == "--temporal-worker")
        return talvek::temporal::temporal_worker_main(std::cin, std::cout);
    // Every file and folder the engine makes (database, WAL, shared memory) is its user's alone.
    umask(077);
    process::load_with_malloc_tunables(argv);
    std::signal(SIGPIPE, SIG_IGN);
    // Block the stop signals before any thread starts so only the watcher receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    const auto limits = process::body_limits_from(std::getenv(process::kImportLimitVariable));
    if (!limits)
        return fail(2, process::kReasonSettings, "", limits.error().message);
    const auto temporal =
        process::temporal_settings_from([](const char* name) { return std::getenv(name); });
    if (!temporal)
        return fail(2, process::kReasonSettings, "", temporal.error().message);
    std::string raw;
    if (!read_start_line(raw))
        return fail(2, process::kReasonStartLine, "", "no start line on standard input");
    auto start = process::parse_start_line(raw);
    if (!start)
        return fail(2, process::kReasonStartLine, "", start.error().message);
    if (auto dir = process::prepare_data_dir(start->data_dir); !dir)
        return fail(1, process::start_failure_reason(dir.error()), start->data_dir,
                    dir.error().message);

    const std::string store_path = start->data_dir + "/talvek.db";
    auto db = store::Database::open(store_path);
    if (!db) {
        return fail(1, process::start_failure_reason(db.error()), store_path, db.error().message);
    }

    http::EngineServer server(**db, start->token, *limits, *temporal);
    const int port = server.start();
    if (port == 0)
        return fail(1, process::kReasonListen, "", "cannot serve HTTP on 127.0.0.1");

    process::StopSignal stop;
    std::thread(watch_stdin, std::ref(stop)).detach();
    std::thread(watch_signals, stop_signals, std::ref(stop)).detach();
    std::printf("{\"event\":\"ready\",\"port\":%d}\n", port);
    std::fflush(stdout);
    // What only spares the first requests a wait, once the engine is ready; joined before the
    // store closes, so it never writes to a closed store.
    std::thread warm_up([&db] {
        load_digests();
        (*db)->open_write_ahead_log();
    });

    stop.wait();
    server.stop(std::chrono::milliseconds(800));
    warm_up.join();
    (*db)->checkpoint_and_close();
    std::fflush(stdout);
    std::fflush(stderr);
    // Everything that matters is on disk; the input and signal watchers still block, so leave
    // without running exit handlers under them.
    std::_Exit(0);
}
