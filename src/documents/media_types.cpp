/*
 * Maps a path's file name extension, compared without case, to a media type for the embedded
 * documents. media_type_for and is_html_path both take the extension from extension_of.
 */
#include "documents/media_types.hpp"

#include <cctype>
#include <utility>

namespace talvek {
namespace {

// Returns the lower-cased text after the last dot, or empty when there is no dot or the last dot
// lies in a folder name. For example, "/a/Index.HTML" gives "html", while "/a.b/c" and "/a/b."
// both give "".
std::string extension_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "";
    std::string ext;
    for (char c : path.substr(dot + 1))
        ext.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return ext;
}

} // namespace

std::string media_type_for(std::string_view path) {
    static const std::pair<const char*, const char*> table[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"webmanifest", "application/manifest+json"},
        {"wasm", "application/wasm"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"avif", "image/avif"},
        {"ico", "image/x-icon"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"otf", "font/otf"},
        {"txt", "text/plain; charset=utf-8"},
        {"csv", "text/csv; charset=utf-8"},
        {"xml", "application/xml"},
        {"reqif", "application/xml"},
        {"zip", "application/zip"},
        {"pdf", "application/pdf"},
    };
    std::string ext = extension_of(path);
    // Linear search. An empty extension matches no entry and falls through to the octet-stream
    // default.
    for (const auto& [known, type] : table) {
        if (ext == known)
            return type;
    }
    return "application/octet-stream";
}

bool is_html_path(std::string_view path) {
    std::string ext = extension_of(path);
    return ext == "html" || ext == "htm";
}

} // namespace talvek
