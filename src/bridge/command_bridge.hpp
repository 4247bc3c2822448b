// The command bridge between page scripts and the host: one application command,
// engine_connection, and the four window operations the title bar needs. Everything else is
// refused. Requests and replies are JSON so both transports (the web view's message handler
// and browser window mode's HTTP endpoint) share this code.
#pragma once

#include "core/result.hpp"
#include "supervisor/engine_connection.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace talvek {

enum class WindowOperation { start_dragging, minimize, toggle_maximize, close };

// The window the bridge may act on; absent in browser window mode.
class WindowControls {
  public:
    virtual ~WindowControls() = default;
    virtual Status perform(WindowOperation operation) = 0;
};

// Request: {"cmd": text, "args": object (optional)}.
// Reply: {"ok":true,"value":…} or {"ok":false,"error":text}; the page's bridge object turns the
// latter into a rejected promise with that text.
std::string dispatch_command(std::string_view request_json, const ConnectionSource& engine,
                             WindowControls* window);

std::optional<WindowOperation> window_operation_named(std::string_view command);

// The script injected before any page script: the page marker and the bridge objects.
// `transport` is a JS expression of a function taking the request object and returning a
// promise of the reply object.
std::string bridge_script(std::string_view transport);

} // namespace talvek
