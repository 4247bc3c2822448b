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

// The table entry that answers a request path (same fallbacks), still compressed.
struct LocatedDocument {
    const EmbeddedDocument* entry;
    std::string media_type;
    std::optional<std::string> content_security_policy; // HTML only
};
// Fails with "not_found" like serve_document.
Result<LocatedDocument> locate_document(const DocumentTable& table, std::string_view request_path);

// The entry's bytes; fails with "corrupt" when they do not decompress to the recorded size.
Result<std::string> decompress_document(const EmbeddedDocument& document);

const EmbeddedDocument* find_document(const DocumentTable& table, std::string_view path);

} // namespace talvek
