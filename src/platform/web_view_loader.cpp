#include "app/executable_folder.hpp"
#include "platform/web_view_module.hpp"

#include <gmodule.h>

namespace talvek {

// Through GModule rather than dlopen: the module's libraries open modules of their own while
// they load, and GModule's lock (re-entrant for the loading thread) keeps GTK, starting on the
// main thread at the same time, from opening one in between and deadlocking with the loader.
Result<CreateWebView> load_web_view_module() {
    const std::string folder = executable_folder();
    if (folder.empty())
        return make_error(ErrorCode::web_view, "cannot tell where the host executable is");
    // Only the module beside the executable, never one found along a search path.
    const std::string path = folder + kWebViewModuleFile;
    GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
    if (module == nullptr)
        return make_error(ErrorCode::web_view, g_module_error());
    // Never closed: WebKit's types stay registered for the life of the process.
    g_module_make_resident(module);
    gpointer entry = nullptr;
    if (!g_module_symbol(module, kCreateWebViewSymbol, &entry) || entry == nullptr)
        return make_error(ErrorCode::web_view, path + " has no " + kCreateWebViewSymbol);
    return reinterpret_cast<CreateWebView>(entry);
}

} // namespace talvek
