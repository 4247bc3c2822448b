/*
 * Scans HTML from left to right for script elements and returns the bodies of those without a src
 * attribute, then turns each body into a CSP hash source. inline_scripts drives the scan: it jumps
 * over comments, uses tag_end to find where a start tag ends past quoted values, has_src_attribute
 * to test that tag's attribute text, and find_ci to find the closing tag whatever its case. An
 * unterminated comment, start tag or script stops the scan, and only the scripts found before it
 * are returned.
 */
#include "documents/inline_scripts.hpp"

#include <cctype>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace talvek {
namespace {

// The text is lower-cased but the prefix is not, so callers must pass lower-case prefixes. Returns
// false when the prefix would run past the end.
bool starts_with_ci(std::string_view text, std::size_t at, std::string_view prefix) {
    if (at + prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    }
    return true;
}

// Returns the first position at or after from where needle starts, ignoring case. Returns npos
// when there is none, or when from leaves too little text for the needle.
std::size_t find_ci(std::string_view text, std::size_t from, std::string_view needle) {
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        if (starts_with_ci(text, at, needle))
            return at;
    }
    return std::string_view::npos;
}

// Attribute names of a start tag's attribute text, lower-cased; values are skipped.
bool has_src_attribute(std::string_view attributes) {
    std::size_t i = 0;
    while (i < attributes.size()) {
        // Each pass skips separators, reads one name, then skips that attribute's value if an =
        // follows. A quoted value ends just after its closing quote; an unquoted one ends at the
        // next space.
        while (i < attributes.size() &&
               (std::isspace(static_cast<unsigned char>(attributes[i])) || attributes[i] == '/'))
            ++i;
        std::size_t name_start = i;
        while (i < attributes.size() && attributes[i] != '=' && attributes[i] != '>' &&
               !std::isspace(static_cast<unsigned char>(attributes[i])) && attributes[i] != '/')
            ++i;
        std::string name;
        for (std::size_t k = name_start; k < i; ++k)
            name.push_back(
                static_cast<char>(std::tolower(static_cast<unsigned char>(attributes[k]))));
        if (name == "src")
            return true;
        while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i])))
            ++i;
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i])))
                ++i;
            if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
                char quote = attributes[i++];
                while (i < attributes.size() && attributes[i] != quote)
                    ++i;
                ++i;
            } else {
                while (i < attributes.size() &&
                       !std::isspace(static_cast<unsigned char>(attributes[i])))
                    ++i;
            }
        }
        // A character that starts neither a name nor a value, such as a stray >, is stepped over
        // so the loop always advances.
        if (name.empty() && i == name_start)
            ++i;
    }
    return false;
}

// End of a start tag, honouring quoted attribute values.
std::size_t tag_end(std::string_view html, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < html.size(); ++i) {
        if (quote != 0) {
            if (html[i] == quote)
                quote = 0;
        } else if (html[i] == '"' || html[i] == '\'') {
            quote = html[i];
        } else if (html[i] == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
    std::vector<std::string> scripts;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            if (end == std::string_view::npos)
                break;
            i = end + 3;
            continue;
        }
        // The character after "<script" must end the tag name, so <scripts> or <script-x> are not
        // taken as script tags.
        bool script_tag = starts_with_ci(html, i, "<script") && i + 7 < html.size() &&
                          (std::isspace(static_cast<unsigned char>(html[i + 7])) ||
                           html[i + 7] == '>' || html[i + 7] == '/');
        if (!script_tag) {
            ++i;
            continue;
        }
        std::size_t open_end = tag_end(html, i + 7);
        if (open_end == std::string_view::npos)
            break;
        std::size_t close = find_ci(html, open_end + 1, "</script");
        if (close == std::string_view::npos)
            break;
        // The attribute text runs from just after "<script" up to the tag's >. The kept body is
        // the raw text between that > and "</script".
        if (!has_src_attribute(html.substr(i + 7, open_end - (i + 7))))
            scripts.emplace_back(html.substr(open_end + 1, close - open_end - 1));
        // Skips the 8 characters of "</script"; the rest of the closing tag is scanned as ordinary
        // text.
        i = close + 8;
    }
    return scripts;
}

std::string script_hash_source(std::string_view script) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    unsigned int length = 0;
    EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr);
    // Base64 of the 32-byte digest takes 4 * ((32 + 2) / 3) = 44 characters. The extra byte holds
    // the terminator EVP_EncodeBlock writes, which written does not count.
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int written = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "'sha256-" +
           std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(written)) + "'";
}

} // namespace talvek
