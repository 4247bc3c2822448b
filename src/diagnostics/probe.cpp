/*
 * Writes the probe's events. Each call appends one line to <folder>/events: nanoseconds since the
 * epoch, then the text. The file is opened and flushed for each event under a mutex, so lines from
 * different threads do not interleave. The observer callbacks only format their data into event
 * text.
 */
#include "diagnostics/probe.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace talvek {

std::unique_ptr<Probe> Probe::from_environment() {
    const char* folder = std::getenv(kProbeVariable);
    if (folder == nullptr || *folder == '\0')
        return nullptr;
    return std::unique_ptr<Probe>(new Probe(folder));
}

void Probe::event(const std::string& text) {
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    std::lock_guard<std::mutex> lock(mutex_);
    std::ofstream(folder_ + "/events", std::ios::app) << now << " " << text << "\n" << std::flush;
}

void Probe::timed_event(const std::string& text) {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // Seconds and nanoseconds are folded into whole milliseconds; for example, 2 s and 345678901
    // ns give 2345.
    event(text + " cpu-ms=" + std::to_string(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000));
}

void Probe::connection_changed(const EngineConnection& connection) {
    event(std::string("connection ") + status_name(connection.status) + " " +
          connection.base_url.value_or("-") +
          (connection.reason ? " reason=" + *connection.reason : std::string()));
}

void Probe::engine_started(int pid) {
    event("engine-started " + std::to_string(pid));
}
void Probe::shutdown_sent() {
    event("shutdown-sent");
}
void Probe::engine_terminated(int exit_code) {
    event("engine-exited " + std::to_string(exit_code));
}

} // namespace talvek
