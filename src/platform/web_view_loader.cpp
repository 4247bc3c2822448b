#include "core/executable_folder.hpp"
#include "platform/web_view_module.hpp"

#include <dlfcn.h>

namespace talvek {

Result<CreateWebView> load_web_view_module() {
    const std::string folder = executable_folder();
    if (folder.empty())
        return make_error("web_view", "cannot tell where the host executable is");
    // Only the module beside the executable, never one found along a search path.
    const std::string path = folder + kWebViewModuleFile;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        return make_error("web_view", why != nullptr ? why : "cannot load " + path);
    }
    // Never closed: WebKit's types stay registered for the life of the process.
    void* entry = dlsym(module, kCreateWebViewSymbol);
    if (entry == nullptr)
        return make_error("web_view", path + " has no " + kCreateWebViewSymbol);
    return reinterpret_cast<CreateWebView>(entry);
}

} // namespace talvek
