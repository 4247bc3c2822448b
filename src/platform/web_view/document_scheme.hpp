// Serves talvek://app/… inside the web view from what the host's document table answers.
#pragma once

#include "platform/web_view_module.hpp"

#include <webkit2/webkit2.h>

namespace talvek {

inline constexpr const char* kDocumentScheme = "talvek";

// Registers the scheme on the context as a secure, CORS-enabled origin of our own. `hooks`
// must outlive the context.
void register_document_scheme(WebKitWebContext* context, const WebViewHooks& hooks);

} // namespace talvek
