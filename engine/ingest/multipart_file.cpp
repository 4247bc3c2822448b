// Only the first part is looked at in full; the studio sends the single field "file". The
// part ends at the last boundary line of the body.
#include "ingest/multipart_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace talvek::ingest {
namespace {

// The first part's head must end within the first 64 KiB, and the closing boundary must lie within
// the last 64 KiB. If either falls outside its window, the body is refused.
constexpr std::size_t kHeadWindow = 64 * 1024;
constexpr std::size_t kTailWindow = 64 * 1024;

Result<FilePart> refuse(const std::string& why) {
    return Result<FilePart>::fail(ErrorCode::invalid_input, "the upload is not a form: " + why);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of `key="..."` (or unquoted) in a Content-Disposition line.
std::string parameter(std::string_view line, std::string_view key) {
    // The key is searched in a lower-cased copy, so callers must pass it in lower case. The value
    // is cut from the original line and keeps its case.
    const std::string low = lower(line);
    std::size_t at = 0;
    while ((at = low.find(std::string(key) + "=", at)) != std::string::npos) {
        // The key counts only at the start of the line or after a space or semicolon, so a search
        // for name skips the name inside filename=.
        const bool starts = at == 0 || low[at - 1] == ' ' || low[at - 1] == ';';
        at += key.size() + 1;
        if (!starts)
            continue;
        if (at < line.size() && line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            return std::string(line.substr(at + 1, end == std::string::npos ? end : end - at - 1));
        }
        const std::size_t end = line.find(';', at);
        return std::string(line.substr(at, end == std::string::npos ? end : end - at));
    }
    return {};
}

// A short read shrinks `into` to the bytes actually read. The function returns false only when the
// seek fails.
bool read_at(FILE* file, std::uint64_t offset, std::string& into, std::size_t size) {
    into.resize(size);
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    into.resize(std::fread(into.data(), 1, size, file));
    return true;
}

} // namespace

std::string multipart_boundary(std::string_view content_type) {
    if (lower(content_type).rfind("multipart/form-data", 0) != 0)
        return {};
    std::string boundary = parameter(content_type, "boundary");
    // A boundary longer than 200 characters is treated as none, and find_file_part then refuses
    // the upload.
    return boundary.size() <= 200 ? boundary : std::string();
}

Result<FilePart> find_file_part(const std::string& path, const std::string& boundary,
                                const std::string& field) {
    if (boundary.empty())
        return refuse("multipart/form-data with a boundary is expected");
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (ec || !file)
        return Result<FilePart>::fail(ErrorCode::internal, "the upload cannot be read back");
    std::string head;
    read_at(file.get(), 0, head,
            static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadWindow)));
    const std::string delimiter = "--" + boundary;
    // The body must begin with the delimiter itself; any preamble is refused.
    if (head.rfind(delimiter, 0) != 0)
        return refuse("the body does not begin with its boundary");
    const std::size_t head_end = head.find("\r\n\r\n");
    if (head_end == std::string::npos)
        return refuse("the first part's head does not end");
    FilePart part;
    bool named = false;
    std::size_t line_start = head.find("\r\n") + 2;
    while (line_start < head_end) {
        const std::size_t line_end = head.find("\r\n", line_start);
        const std::string_view line(head.data() + line_start, line_end - line_start);
        if (lower(line).rfind("content-disposition:", 0) == 0) {
            // The last Content-Disposition line in the head decides the name. A head without one
            // leaves the part unnamed, and it is refused.
            named = parameter(line, "name") == field;
            part.file_name = parameter(line, "filename");
        }
        line_start = line_end + 2;
    }
    if (!named)
        return refuse("the first part is not the field '" + field + "'");
    // The data starts just after the blank line that ends the head.
    part.offset = head_end + 4;
    std::string tail;
    const std::uint64_t tail_from = size > kTailWindow ? size - kTailWindow : 0;
    read_at(file.get(), tail_from, tail, static_cast<std::size_t>(size - tail_from));
    // The CRLF before the closing delimiter belongs to the delimiter and is not counted in the
    // part. For data "ABCD" followed by "\r\n--B--", the length is 4.
    const std::size_t closing = tail.rfind("\r\n" + delimiter);
    // A delimiter found before the data start is refused, which keeps the length subtraction below
    // from going negative.
    if (closing == std::string::npos || tail_from + closing < part.offset)
        return refuse("the closing boundary is missing");
    part.length = tail_from + closing - part.offset;
    return part;
}

} // namespace talvek::ingest
