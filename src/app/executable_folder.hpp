// Where the running executable lives: the engine and the web view module ship beside it.
#pragma once

#include <string>

namespace talvek {

// The folder with a trailing '/', or "" when the kernel does not say.
std::string executable_folder();

} // namespace talvek
