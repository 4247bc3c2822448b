// Helpers shared by the host's unit tests: temporary folders, waiting on a condition, files.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace talvek::testing {

// Makes a new folder under the system temporary folder by having mkdtemp fill in the XXXXXX. The
// destructor removes it and everything in it, ignoring errors.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvek-host-XXXXXX");
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Polls every 5 ms until the condition holds or the limit passes, 10 seconds by default, and
// checks once more after the deadline.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Returns the whole file as one string; a file that cannot be opened gives an empty string.
inline std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True while a process with this id exists and is not a zombie.
inline bool process_alive(int pid) {
    // Signal 0 only checks that the process exists and can be signalled.
    if (pid <= 0 || kill(pid, 0) != 0)
        return false;
    std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    // The state letter comes two characters after the last ')', because the command name in
    // parentheses may itself contain spaces or ')'; for "42 (sleep) S ..." it is 'S'.
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

} // namespace talvek::testing
