// talvek-studio: the desktop host. Start-up in a fixed order: configuration, launcher, shared
// engine state, command set, then the window toolkit; the engine starts once the loop runs.
#include "app/app_identity.hpp"
#include "app/executable_folder.hpp"
#include "browser/browser_mode.hpp"
#include "diagnostics/probe.hpp"
#include "documents/document_table.hpp"
#include "platform/desktop_shell.hpp"
#include "supervisor/posix_launcher.hpp"
#include "supervisor/supervisor.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// port stays 0 unless --port was given, and parse_options accepts --port only together with
// --browser.
struct Options {
    bool browser = false;
    int port = 0;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    bool port_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--browser") {
            options.browser = true;
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            // The whole argument must be a decimal number in 1..65535. "80x" leaves end on 'x',
            // and an empty argument parses as 0, so both are refused.
            long port = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || port < 1 || port > 65535)
                return std::nullopt;
            options.port = static_cast<int>(port);
            port_given = true;
        } else {
            return std::nullopt;
        }
    }
    // This is checked after the loop, so "--port 9000 --browser" is accepted in either order, but
    // --port alone is not.
    if (port_given && !options.browser)
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Any refused argument ends the program with the usage line and exit code 2, before anything
    // is started.
    std::optional<Options> options = parse_options(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: talvek-studio [--browser [--port N]]\n");
        return 2;
    }

    const talvek::DocumentTable& documents = talvek::studio_documents();
    talvek::PosixLauncher launcher;
    std::unique_ptr<talvek::Probe> probe = talvek::Probe::from_environment();
    talvek::SupervisorSettings settings;
    // The engine ships beside the host executable.
    const std::string folder = talvek::executable_folder();
    // The folder is joined to the name with no separator added; an empty folder leaves the bare
    // name.
    settings.engine_executable = folder.empty() ? "talvek-engine" : folder + "talvek-engine";
    settings.environment = talvek::read_data_folder_environment();
    // probe may be null. It is declared before the supervisor, so it is destroyed after the
    // supervisor that keeps it as its observer.
    settings.observer = probe.get();
    talvek::EngineSupervisor supervisor(launcher, settings);

    int exit_code = 0;
    if (options->browser) {
        exit_code = talvek::run_browser_mode(supervisor, documents, options->port, probe.get());
    } else {
        if (probe)
            probe->timed_event("main");
        auto toolkit = talvek::start_desktop_toolkit(&argc, &argv);
        if (!toolkit) {
            std::fprintf(stderr, "%s\n%s\n", talvek::identity::kFatalStartMessage,
                         toolkit.error().message.c_str());
            return 1;
        }
        if (probe)
            probe->timed_event("toolkit-ready");
        exit_code = talvek::run_desktop_shell(supervisor, documents, probe.get(), toolkit.value());
    }
    // Both modes reach this once they return. A toolkit start-up failure returns earlier, with
    // code 1.
    supervisor.kill_engine_tree();
    return exit_code;
}
