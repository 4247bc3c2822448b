/*
 * Answers JSON commands sent from page script to the host, and builds the script that sends them.
 * dispatch_command needs an object with a string "cmd". It answers engine_connection with the
 * engine's connection, and maps commands that start with "window:" onto the four allowed window
 * operations, which run only when window controls are given. Every reply has ok true with a value,
 * or ok false with an error, which is the shape the injected invoke function checks before it
 * resolves or rejects.
 */
#include "bridge/command_bridge.hpp"

#include <nlohmann/json.hpp>

namespace talvek {
namespace {

constexpr std::string_view kWindowPrefix = "window:";

std::string error_reply(const std::string& message) {
    // Built through the JSON library so the message is escaped. The ordered type keeps "ok" before
    // "error".
    nlohmann::ordered_json reply;
    reply["ok"] = false;
    reply["error"] = message;
    return reply.dump();
}

std::string value_reply(const std::string& value_json) {
    // The value is spliced in verbatim, so it must already be valid JSON; for example, "null"
    // gives {"ok":true,"value":null}.
    return R"({"ok":true,"value":)" + value_json + "}";
}

} // namespace

std::optional<WindowOperation> window_operation_named(std::string_view command) {
    if (command == "window:start_dragging")
        return WindowOperation::start_dragging;
    if (command == "window:minimize")
        return WindowOperation::minimize;
    if (command == "window:toggle_maximize")
        return WindowOperation::toggle_maximize;
    if (command == "window:close")
        return WindowOperation::close;
    return std::nullopt;
}

std::string dispatch_command(std::string_view request_json, const ConnectionSource& engine,
                             WindowControls* window) {
    nlohmann::json request =
        nlohmann::json::parse(request_json.begin(), request_json.end(), nullptr, false);
    if (request.is_discarded() || !request.is_object() || !request.contains("cmd") ||
        !request["cmd"].is_string())
        return error_reply("invalid bridge request");
    const std::string command = request["cmd"].get<std::string>();

    if (command == "engine_connection")
        return value_reply(connection_json(engine.connection()));

    // Any command with the window prefix is handled here, so an unknown one gets "not allowed"
    // rather than "not found".
    if (command.compare(0, kWindowPrefix.size(), kWindowPrefix) == 0) {
        std::optional<WindowOperation> operation = window_operation_named(command);
        std::string name = command.substr(kWindowPrefix.size());
        if (!operation)
            return error_reply("window operation " + name + " is not allowed");
        // A null window means no native window is being controlled, so even allowed operations are
        // refused.
        if (window == nullptr)
            return error_reply("window operation " + name +
                               " is not available in browser window mode");
        Status done = window->perform(*operation);
        if (!done)
            return error_reply(done.error().message);
        return value_reply("null");
    }
    return error_reply("command " + command + " not found");
}

// The transport text is inserted verbatim as the JavaScript `send` expression, which receives the
// request object and returns the reply or a promise of it. Because it runs inside a promise chain,
// a throwing send becomes a rejection. The globals are defined non-writable and non-configurable,
// so page script cannot replace them.
std::string bridge_script(std::string_view transport) {
    std::string script = R"JS((() => {
  "use strict";
  const send = )JS";
    script += transport;
    script += R"JS(;
  const invoke = (cmd, args) =>
    Promise.resolve()
      .then(() => send({ cmd: String(cmd), args: args ?? {} }))
      .then((reply) => {
        if (reply !== null && typeof reply === "object" && reply.ok === true) return reply.value;
        throw reply !== null && typeof reply === "object" && typeof reply.error === "string"
          ? reply.error
          : "invalid bridge reply";
      });
  const windowOperations = Object.freeze({
    startDragging: () => invoke("window:start_dragging"),
    minimize: () => invoke("window:minimize"),
    toggleMaximize: () => invoke("window:toggle_maximize"),
    close: () => invoke("window:close"),
  });
  const define = (name, value) =>
    Object.defineProperty(window, name, { value, enumerable: false, configurable: false, writable: false });
  define("__TALVEK_HOST_INTERNALS__", Object.freeze({ invoke }));
  define("__TALVEK_HOST__", Object.freeze({ invoke, window: windowOperations }));
  define("__TALVEK_DESKTOP__", true);
})();
)JS";
    return script;
}

} // namespace talvek
