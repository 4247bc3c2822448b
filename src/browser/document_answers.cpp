/*
 * Answers document requests for browser window mode from the compressed table. locate_document
 * picks the entry, and then answer either returns the stored Brotli bytes or asks plain for the
 * decompressed text. Pages always go through plain, because their HTML gets the bridge script tag,
 * which needs the decompressed text. plain keeps each text per entry under a mutex, so the views
 * it returns stay valid as long as this object lives.
 */
#include "browser/document_answers.hpp"

#include "browser/browser_server.hpp"
#include "documents/document_server.hpp"

#include <cctype>

namespace talvek {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// True when the q= value holds only '0' and '.' characters, or is empty. So "q=0" and "q=0.000"
// refuse and "q=0.5" does not; without q= the coding is accepted.
bool refused_by_weight(std::string_view parameters) {
    const std::size_t q = parameters.find("q=");
    if (q == std::string_view::npos)
        return false;
    std::string_view weight = trimmed(parameters.substr(q + 2));
    return weight.find_first_not_of("0.") == std::string_view::npos;
}

} // namespace

bool accepts_brotli(std::string_view accept_encoding) {
    while (!accept_encoding.empty()) {
        const std::size_t comma = accept_encoding.find(',');
        const std::string_view item = accept_encoding.substr(0, comma);
        const std::size_t semicolon = item.find(';');
        std::string_view coding = trimmed(item.substr(0, semicolon));
        // The coding name is matched without regard to case, so "gzip, BR;q=0.8" accepts Brotli
        // through its second item.
        const bool named =
            coding.size() == 2 && std::tolower(coding[0]) == 'b' && std::tolower(coding[1]) == 'r';
        if (named)
            return semicolon == std::string_view::npos ||
                   !refused_by_weight(item.substr(semicolon + 1));
        // Items are scanned left to right and the first "br" decides; when none is found, or the
        // header is empty, the result is false.
        if (comma == std::string_view::npos)
            break;
        accept_encoding.remove_prefix(comma + 1);
    }
    return false;
}

std::string with_bridge_script(const std::string& html) {
    const std::string tag = std::string("<script src=\"") + kBridgeScriptPath + "\"></script>";
    // The tag goes right after the '>' of the first "<head" match, ahead of the page's own
    // scripts; without such a match it is put before the whole text.
    std::size_t head = html.find("<head");
    if (head != std::string::npos) {
        std::size_t end = html.find('>', head);
        if (end != std::string::npos)
            return html.substr(0, end + 1) + tag + html.substr(end + 1);
    }
    return tag + html;
}

Result<DocumentAnswer> DocumentAnswers::answer(std::string_view request_path,
                                               bool brotli_accepted) {
    Result<LocatedDocument> located = locate_document(documents_, request_path);
    if (!located)
        return located.error();
    LocatedDocument& found = located.value();
    const bool page = found.content_security_policy.has_value();
    DocumentAnswer answer{
        std::move(found.media_type), {}, false, std::move(found.content_security_policy)};
    if (brotli_accepted && !page) {
        const EmbeddedDocument& entry = *found.entry;
        answer.body =
            std::string_view(reinterpret_cast<const char*>(entry.brotli), entry.brotli_size);
        answer.brotli = true;
        return answer;
    }
    Result<std::string_view> body = plain(*found.entry, page);
    if (!body)
        return body.error();
    answer.body = body.value();
    return answer;
}

Result<std::string_view> DocumentAnswers::plain(const EmbeddedDocument& entry, bool page) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto kept = plain_.find(&entry); kept != plain_.end())
            return std::string_view(kept->second);
    }
    // Decompression runs outside the lock, so requests for other entries are not held up while it
    // works.
    Result<std::string> body = decompress_document(entry);
    if (!body)
        return body.error();
    std::string text = page ? with_bridge_script(body.value()) : std::move(body.value());
    std::lock_guard<std::mutex> lock(mutex_);
    // A racing request may have kept it first; either text is the same.
    return std::string_view(plain_.emplace(&entry, std::move(text)).first->second);
}

} // namespace talvek
