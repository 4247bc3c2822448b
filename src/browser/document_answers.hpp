// Browser window mode's answers for the embedded documents. The table holds Brotli bytes: a
// client that accepts Brotli gets them as stored; another gets them decompressed once and kept.
// Pages get the bridge script, and are kept with it.
#pragma once

#include "core/result.hpp"
#include "documents/document_table.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace talvek {

// Whether an Accept-Encoding header admits "br" (and does not give it q=0).
bool accepts_brotli(std::string_view accept_encoding);

// The HTML page with the bridge script loaded before anything else on it.
std::string with_bridge_script(const std::string& html);

struct DocumentAnswer {
    std::string media_type;
    std::string_view body; // the table's bytes or a kept text; both live as long as the server
    bool brotli = false;   // body is Content-Encoding: br
    std::optional<std::string> content_security_policy; // pages only
};

class DocumentAnswers {
  public:
    explicit DocumentAnswers(const DocumentTable& documents) : documents_(documents) {}

    // Fails with "not_found" or "corrupt" as serve_document does.
    Result<DocumentAnswer> answer(std::string_view request_path, bool brotli_accepted);

  private:
    Result<std::string_view> plain(const EmbeddedDocument& entry, bool page);

    const DocumentTable& documents_;
    std::mutex mutex_;
    std::map<const EmbeddedDocument*, std::string> plain_; // never evicted: the table is fixed
};

} // namespace talvek
