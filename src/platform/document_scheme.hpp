// Serves talvek://app/… from the embedded document table inside the web view.
#pragma once

#include "documents/document_table.hpp"

#include <webkit2/webkit2.h>

namespace talvek {

inline constexpr const char* kDocumentScheme = "talvek";
inline constexpr const char* kAppOrigin = "talvek://app";

// Registers the scheme on the context as a secure, CORS-enabled origin of our own.
void register_document_scheme(WebKitWebContext* context, const DocumentTable& documents);

} // namespace talvek
