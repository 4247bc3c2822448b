// Looks at the studio window the way a window manager would: by title, size hints and the
// decoration hint; and closes it with WM_DELETE_WINDOW, as a window manager's close button does.
#pragma once

#include <optional>
#include <string>

namespace talvek::host_testing {

struct WindowFacts {
    unsigned long id = 0;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool decorations_off = false;
    std::string role;
};

std::optional<WindowFacts> find_window(const std::string& display, const std::string& title);
bool request_close(const std::string& display, unsigned long window);

} // namespace talvek::host_testing
