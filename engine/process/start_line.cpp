/*
 * Checks the start line and prepares the data folder. parse_start_line accepts only an object with
 * an absolute data_dir and a token of 64 lowercase hex characters; prepare_data_dir then creates
 * that folder, sets it to 0700, checks write access, and strips group and other bits from the
 * regular files directly inside it.
 */
#include "process/start_line.hpp"

#include "common/json_input.hpp"
#include "core/hex.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::process {
Result<StartLine> parse_start_line(std::string_view line) {
    auto value = parse_untrusted_json(line, 8);
    if (!value || !value->is_object())
        return Error{ErrorCode::invalid_input, "start line is not a JSON object"};
    const auto dir = value->find("data_dir");
    const auto token = value->find("token");
    if (dir == value->end() || !dir->is_string())
        return Error{ErrorCode::invalid_input, "start line has no text 'data_dir'"};
    const std::string path = dir->get<std::string>();
    // An embedded NUL is rejected because the path is later passed to C calls through c_str(),
    // which would end it at the first NUL.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return Error{ErrorCode::invalid_input, "'data_dir' must be an absolute path"};
    // The messages name the field but never echo the token's text.
    if (token == value->end() || !token->is_string() ||
        !is_lower_hex(token->get<std::string>(), 64))
        return Error{ErrorCode::invalid_input,
                     "'token' must be 64 lowercase hexadecimal characters"};
    return StartLine{path, token->get<std::string>()};
}

Status prepare_data_dir(const std::string& path) {
    std::error_code ec;
    // create_directories also succeeds when the folder already exists, so only a real creation
    // error stops here.
    std::filesystem::create_directories(path, ec);
    if (ec)
        return Error{ErrorCode::data_folder,
                     "cannot create data folder " + path + ": " + ec.message()};
    if (!std::filesystem::is_directory(path, ec))
        return Error{ErrorCode::data_folder, "data folder " + path + " is not a directory"};
    // Projects are private to their user: a folder made by an older engine (or by hand) is
    // closed to everyone else before anything is read from it.
    if (chmod(path.c_str(), 0700) != 0)
        return Error{ErrorCode::data_folder,
                     "cannot restrict data folder " + path + ": " + std::strerror(errno)};
    if (access(path.c_str(), W_OK | X_OK) != 0)
        return Error{ErrorCode::data_folder,
                     "data folder " + path + " is not writable: " + std::strerror(errno)};
    // Only direct entries are visited; lstat keeps symlinks from being followed, so only regular
    // files are changed. & 0700 keeps the owner bits and drops all others; chmod failures are
    // ignored, and an iteration error ends the loop without failing.
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            (info.st_mode & 077) != 0)
            chmod(entry.path().c_str(), info.st_mode & 0700);
    }
    return ok_status();
}

} // namespace talvek::process
