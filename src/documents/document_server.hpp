// Answers a request path from a document table: the fallbacks, the media type and, for HTML,
// the content security policy.
#pragma once

#include "core/result.hpp"
#include "documents/document_table.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace talvek {

struct ServedDocument {
    std::string path; // the table entry that answered
    std::string media_type;
    std::string body;
    std::optional<std::string> content_security_policy; // HTML only
};

// The path itself, then path + ".html", then path + "/index.html", then "/index.html".
// Query and fragment are ignored; percent escapes are decoded. Fails with "not_found" when not
// even "/index.html" is there, "corrupt" when an entry does not decompress.
Result<ServedDocument> serve_document(const DocumentTable& table, std::string_view request_path);

const EmbeddedDocument* find_document(const DocumentTable& table, std::string_view path);

} // namespace talvek
