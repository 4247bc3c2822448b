/*
 * Reads the /proc/self/exe link and cuts the path after its last '/', giving the folder with its
 * trailing slash.
 */
#include "app/executable_folder.hpp"

#include <climits>
#include <unistd.h>

namespace talvek {

std::string executable_folder() {
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return "";
    std::string path(self, static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace talvek
