/*
 * Maps request paths to entries of the embedded document table. The path loses its query and
 * fragment, is percent-decoded and made absolute, and then each fallback candidate is looked up by
 * binary search. locate_document stops at the first hit and adds the media type and, for HTML, a
 * policy built from the entry's script hashes. serve_document then decompresses that entry.
 */
#include "documents/document_server.hpp"

#include "core/hex.hpp"
#include "documents/content_policy.hpp"
#include "documents/media_types.hpp"

#include <algorithm>
#include <brotli/decode.h>
#include <cstring>
#include <vector>

namespace talvek {
namespace {

std::string normalised_path(std::string_view request) {
    // For example, "/docs%20a/?x=1#top" becomes "/docs a/", "docs" becomes "/docs", and an empty
    // path becomes "/".
    request = request.substr(0, request.find_first_of("?#"));
    std::string path = percent_decoded(request);
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    return path;
}

// For "/guide/" the list is "/guide/", "/guide.html", "/guide/index.html", "/index.html". For "/"
// the base is empty, so the ".html" candidate is skipped and "/index.html" appears twice.
std::vector<std::string> candidates(const std::string& path) {
    std::string base = path;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::vector<std::string> list{path};
    if (!base.empty())
        list.push_back(base + ".html");
    list.push_back(base + "/index.html");
    list.push_back("/index.html");
    return list;
}

} // namespace

Result<std::string> decompress_document(const EmbeddedDocument& document) {
    // The buffer is sized to the recorded plain size, so a stream that would decode to more fails,
    // and one that decodes to less is caught by the size check below.
    std::string body(document.size, '\0');
    std::size_t decoded = document.size;
    BrotliDecoderResult result =
        BrotliDecoderDecompress(document.brotli_size, document.brotli, &decoded,
                                reinterpret_cast<std::uint8_t*>(body.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != document.size)
        return make_error(ErrorCode::corrupt, std::string("cannot decompress ") + document.path);
    return body;
}

const EmbeddedDocument* find_document(const DocumentTable& table, std::string_view path) {
    const EmbeddedDocument* end = table.documents + table.count;
    // The binary search needs the table sorted by path in the byte order of std::string_view's
    // operator<.
    const EmbeddedDocument* found = std::lower_bound(
        table.documents, end, path,
        [](const EmbeddedDocument& entry, std::string_view key) { return entry.path < key; });
    return found != end && found->path == path ? found : nullptr;
}

Result<LocatedDocument> locate_document(const DocumentTable& table, std::string_view request_path) {
    for (const std::string& candidate : candidates(normalised_path(request_path))) {
        const EmbeddedDocument* document = find_document(table, candidate);
        if (document == nullptr)
            continue;
        LocatedDocument located{document, media_type_for(document->path), std::nullopt};
        if (is_html_path(document->path)) {
            std::vector<std::string> hashes(document->script_hashes,
                                            document->script_hashes + document->script_hash_count);
            located.content_security_policy = content_security_policy(hashes);
        }
        return located;
    }
    return make_error(ErrorCode::not_found, "no document for " + std::string(request_path));
}

Result<ServedDocument> serve_document(const DocumentTable& table, std::string_view request_path) {
    Result<LocatedDocument> located = locate_document(table, request_path);
    if (!located)
        return located.error();
    LocatedDocument& found = located.value();
    Result<std::string> body = decompress_document(*found.entry);
    if (!body)
        return body.error();
    return ServedDocument{found.entry->path, std::move(found.media_type), std::move(body.value()),
                          std::move(found.content_security_policy)};
}

} // namespace talvek
