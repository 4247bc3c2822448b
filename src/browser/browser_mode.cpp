/*
 * Runs browser window mode: it blocks SIGINT and SIGTERM, starts the HTTP server and the engine
 * setup, prints the launch URL, then waits on a queue of exit requests. A detached thread turns
 * each stop signal into a request with no code. The supervisor's exit hook may veto a request, and
 * it can push a later request with a code through the callback it is given. The loop returns only
 * when a request is not vetoed.
 */
#include "browser/browser_mode.hpp"

#include "app/app_identity.hpp"
#include "browser/browser_server.hpp"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <signal.h>
#include <thread>

namespace talvek {
namespace {

// Exit requests in arrival order: from the stop signals and from the shutdown task.
class ExitRequests {
  public:
    void push(std::optional<int> code) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(code);
        }
        ready_.notify_one();
    }
    std::optional<int> pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !requests_.empty(); });
        std::optional<int> code = requests_.front();
        requests_.pop_front();
        return code;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::optional<int>> requests_;
};

} // namespace

int run_browser_mode(EngineSupervisor& supervisor, const DocumentTable& documents, int port,
                     Probe* probe) {
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // The mask is set before any thread starts, so every thread created later inherits it and the
    // stop signals reach only sigwait instead of their default action.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    BrowserWindowServer server(documents, supervisor);
    if (Status started = server.start(port); !started) {
        std::fprintf(stderr, "%s: %s\n", identity::kProductName, started.error().message.c_str());
        return 1;
    }
    if (supervisor.run_setup() == SetupOutcome::fatal) {
        std::fprintf(stderr, "%s: no cryptographic random source for the engine token\n",
                     identity::kProductName);
        return 1;
    }
    if (probe != nullptr)
        probe->event("browser-listening " + std::to_string(server.port()));
    std::printf("%s browser window: %s\n", identity::kProductName, server.launch_url().c_str());
    std::fflush(stdout);

    ExitRequests requests;
    std::thread([&requests, stop_signals] {
        for (;;) {
            int received = 0;
            if (sigwait(&stop_signals, &received) == 0)
                requests.push(std::nullopt);
        }
    }).detach();

    for (;;) {
        // A signal gives nullopt, which becomes exit code 0 below; a code pushed by the
        // supervisor's callback is returned as it is.
        std::optional<int> code = requests.pop();
        bool vetoed = supervisor.on_exit_requested(
            code, [&requests](int exit_code) { requests.push(exit_code); });
        if (!vetoed) {
            server.stop();
            return code.value_or(0);
        }
    }
}

} // namespace talvek
