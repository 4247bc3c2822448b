/*
 * Writes manifest bytes for the tests straight from the layout in cases.json. Each layout entry
 * gives a field name, a byte offset and a type, and values are written big-endian into a
 * zero-filled buffer. write_manifest hashes bytes 0..199 and stores the digest right after them.
 * build_manifest overlays a case's values on the base manifest and may alter bytes after hashing;
 * it then Base64-encodes and edits the text and picks the expected digest text. case_table parses
 * the file once, and every other function reads from it.
 */
#include "manifest_builder.hpp"

#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace talvek::guard::testing {
namespace {

// Most significant byte first: size 4 with 0x01020304 writes 01 02 03 04.
void put_be(ManifestBytes& bytes, std::size_t offset, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes[offset + i] = std::uint8_t(value >> (8 * (size - 1 - i)));
    }
}

std::uint64_t table_unsigned(const nlohmann::json& cell) {
    // Accepts a decimal string or a JSON unsigned number; anything else makes the json get throw.
    return cell.is_string() ? std::stoull(cell.get<std::string>()) : cell.get<std::uint64_t>();
}

void write_field(ManifestBytes& bytes, const nlohmann::json& field, const nlohmann::json& value) {
    const auto offset = field[1].get<std::size_t>();
    const auto type = field[2].get<std::string>();
    if (type == "id16") {
        const auto hex = value.get<std::string>();
        // Needs 32 hex characters; a shorter string makes substr or stoul throw.
        for (std::size_t i = 0; i < 16; ++i) {
            bytes[offset + i] = std::uint8_t(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        }
    } else if (type == "u32") {
        put_be(bytes, offset, table_unsigned(value), 4);
    } else if (type == "u64") {
        put_be(bytes, offset, table_unsigned(value), 8);
    } else if (type == "f32") {
        // Stores the IEEE bit pattern of the value rounded to float, so NaN and infinities written
        // as table strings survive.
        const float f = static_cast<float>(table_number(value));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put_be(bytes, offset, bits, 4);
    } else {
        throw std::runtime_error("unknown field type " + type);
    }
}

void apply(ManifestBytes& bytes, const nlohmann::json& values) {
    // Fields absent from `values` are left as they are: zero in a fresh buffer, or the hashed
    // contents after hashing.
    for (const auto& field : case_table()["manifest_layout"]) {
        const auto name = field[0].get<std::string>();
        if (values.contains(name))
            write_field(bytes, field, values[name]);
    }
}

// Edits act on the 312-character text; index 100 lies inside the data and index 5 in the first
// groups.
std::string edit_text(std::string text, const std::string& edit) {
    if (edit == "drop_last")
        text.pop_back();
    else if (edit == "append")
        text += "A";
    else if (edit == "bad_character")
        text[0] = '*';
    else if (edit == "url_safe_character")
        text[5] = '-';
    else if (edit == "inner_padding")
        text[100] = '=';
    else if (edit != "as_is")
        throw std::runtime_error("unknown text edit " + edit);
    return text;
}

std::string expected_text(const Digest& digest, const std::string& kind) {
    std::string hex = digest_to_hex(digest);
    if (kind == "stored")
        return hex;
    if (kind == "stored_uppercase") {
        for (char& c : hex)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return hex;
    }
    if (kind == "other") {
        Digest other = digest;
        // Flipping one bit of the first byte gives a well-formed digest that differs from the real
        // one.
        other[0] ^= 1;
        return digest_to_hex(other);
    }
    // One character short of the 64 a digest needs.
    if (kind == "short")
        return hex.substr(0, 63);
    if (kind == "non_hex")
        return "g" + hex.substr(1);
    throw std::runtime_error("unknown expected digest " + kind);
}

} // namespace

const nlohmann::json& case_table() {
    // Parsed on first use only; later calls return the same object. The path comes from the
    // TALVEK_GUARD_CASES build definition.
    static const nlohmann::json table = [] {
        std::ifstream in(TALVEK_GUARD_CASES);
        return nlohmann::json::parse(in);
    }();
    return table;
}

double table_number(const nlohmann::json& cell) {
    if (cell.is_number())
        return cell.get<double>();
    const auto text = cell.get<std::string>();
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    throw std::runtime_error("not a number: " + text);
}

ManifestBytes write_manifest(const nlohmann::json& values) {
    ManifestBytes bytes{};
    apply(bytes, values);
    // Only the 200 canonical bytes are hashed, never the digest area itself.
    const Digest digest = sha256(bytes.data(), 200);
    std::memcpy(bytes.data() + 200, digest.data(), digest.size());
    return bytes;
}

BuiltManifest build_manifest(const nlohmann::json& setup) {
    nlohmann::json values = case_table()["base_manifest"];
    // Keys in "set" replace those of the base manifest; the others keep their base values.
    if (setup.contains("set"))
        values.update(setup["set"]);
    BuiltManifest built;
    built.bytes = write_manifest(values);
    // Copied before set_after_hash runs, so the recorded digest matches the bytes as first written
    // and no longer matches any bytes changed afterwards.
    std::memcpy(built.digest.data(), built.bytes.data() + 200, built.digest.size());
    if (setup.contains("set_after_hash"))
        apply(built.bytes, setup["set_after_hash"]);
    built.text = edit_text(encode_base64(built.bytes.data(), built.bytes.size()),
                           setup.value("text", "as_is"));
    // Without "expected_digest", the lowercase hex of the real digest is expected.
    built.expected_hex = expected_text(built.digest, setup.value("expected_digest", "stored"));
    return built;
}

} // namespace talvek::guard::testing
