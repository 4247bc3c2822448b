// Media types of the embedded documents, by file name extension.
#pragma once

#include <string>
#include <string_view>

namespace talvek {

// "application/octet-stream" for an unknown extension.
std::string media_type_for(std::string_view path);

bool is_html_path(std::string_view path);

} // namespace talvek
