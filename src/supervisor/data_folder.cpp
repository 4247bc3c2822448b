/*
 * Decides where the engine's projects live from three environment values, and creates that folder.
 * read_data_folder_environment captures the values and falls back to the password database for the
 * home folder. resolve_data_folder turns them into one absolute UTF-8 path. create_data_folder
 * then makes each missing component of that path.
 */
#include "supervisor/data_folder.hpp"

#include "app/app_identity.hpp"
#include "core/utf8.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace talvek {

static std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

DataFolderEnvironment read_data_folder_environment() {
    DataFolderEnvironment env{env_value(kDataDirVariable), env_value("XDG_DATA_HOME"),
                              env_value("HOME")};
    // An unset or empty HOME is replaced by the account's home folder when the password database
    // records one; otherwise HOME stays as it was.
    if (!env.home || env.home->empty()) {
        if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
            env.home = std::string(user->pw_dir);
    }
    return env;
}

static bool is_absolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

Result<std::string> resolve_data_folder(const DataFolderEnvironment& env) {
    std::string folder;
    // The explicit variable wins outright, even over a valid XDG_DATA_HOME, and is used as given,
    // without the bundle id or projects suffix.
    if (env.data_dir) {
        if (!is_absolute(*env.data_dir))
            return make_error(ErrorCode::data_folder, "Desktop data directory must be absolute");
        folder = *env.data_dir;
    } else {
        std::string base;
        // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
        if (env.xdg_data_home && is_absolute(*env.xdg_data_home)) {
            base = *env.xdg_data_home;
        } else if (env.home && is_absolute(*env.home)) {
            base = *env.home + "/.local/share";
        } else {
            return make_error(ErrorCode::data_folder,
                              "No home folder for the default data directory");
        }
        // Example: with XDG_DATA_HOME unset and HOME=/home/u, the folder is
        // /home/u/.local/share/<bundle id>/projects.
        folder = base + "/" + identity::kBundleId + "/projects";
    }
    if (!is_valid_utf8(folder))
        return make_error(ErrorCode::data_folder, "Desktop data directory is not valid UTF-8");
    return folder;
}

Status create_data_folder(const std::string& path) {
    // Folders made here hold the user's projects: private from the start (the engine also
    // tightens a folder that already existed).
    std::error_code ec;
    std::filesystem::path partial;
    // Walks the path one component at a time, so /a/b tries /, /a, then /a/b; EEXIST passes over a
    // component, and only new folders get mode 0700 (less the umask).
    for (const auto& part : std::filesystem::path(path)) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return make_error(ErrorCode::data_folder, std::strerror(errno));
    }
    // EEXIST is also returned for a file of that name, so this final check catches a last
    // component that is not a folder.
    if (!std::filesystem::is_directory(path, ec))
        return make_error(ErrorCode::data_folder, "Data directory path is not a folder");
    return ok_status();
}

} // namespace talvek
