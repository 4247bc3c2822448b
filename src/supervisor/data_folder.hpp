// Where the engine keeps its projects, and making sure that folder exists.
#pragma once

#include "core/result.hpp"

#include <optional>
#include <string>

namespace talvek {

inline constexpr const char* kDataDirVariable = "QUORVELIN_DESKTOP_DATA_DIR";

// The environment values the choice depends on; an unset variable is nullopt, which differs
// from a variable set to the empty text.
struct DataFolderEnvironment {
    std::optional<std::string> data_dir;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
};

DataFolderEnvironment read_data_folder_environment();

// Fails with data_folder when QUORVELIN_DESKTOP_DATA_DIR is set but not absolute (the empty
// text included), when neither XDG_DATA_HOME nor HOME gives a base, and when the path is not
// UTF-8 and so cannot go into the JSON start line.
Result<std::string> resolve_data_folder(const DataFolderEnvironment& env);

// Creates the folder and its missing parents; an existing folder is fine.
Status create_data_folder(const std::string& path);

} // namespace talvek
