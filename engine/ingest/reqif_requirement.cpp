// Attribute names differ from tool to tool; these lists hold the standard ReqIF names first
// and then the vendor names seen in real exports.
#include "ingest/reqif_requirement.hpp"

#include "ingest/plain_text.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace talvek::ingest {
namespace {

// Folds case one byte at a time so attribute names compare without regard to case; the cast keeps
// UTF-8 bytes above 0x7F from reaching std::tolower as negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The object's values with their names lower-cased once.
struct Values {
    // Borrowed, so a Values must not outlive the SpecObject it was built from; names[i] is always
    // the lower-cased name of object.values[i].
    const SpecObject& object;
    std::vector<std::string> names;

    explicit Values(const SpecObject& o) : object(o) {
        names.reserve(o.values.size());
        for (const AttributeValue& value : o.values)
            names.push_back(lower(value.name));
    }

    // The first non-empty value whose name is in `wanted`, tried in the order of `wanted`.
    const AttributeValue* pick(std::initializer_list<std::string_view> wanted) const {
        // The order of `wanted` wins over document order, and empty values are skipped. With
        // "Text" before "ReqIF.Text", the list {"reqif.text", "text"} returns ReqIF.Text, or Text
        // if ReqIF.Text is empty. Entries must be lower-case to match.
        for (std::string_view name : wanted)
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name && !object.values[i].text.empty())
                    return &object.values[i];
        return nullptr;
    }

    // Unlike pick, document order wins and a substring is enough. Among values named "Integrity
    // level" then "ASIL", the first is returned. Returns the first non-empty value whose
    // lower-cased name holds any part, else null.
    const AttributeValue* containing(std::initializer_list<std::string_view> parts) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::string_view part : parts)
                if (!object.values[i].text.empty() && names[i].find(part) != std::string::npos)
                    return &object.values[i];
        return nullptr;
    }
};

// Skips values already claimed, compared by address, so null entries in `used` exclude nothing.
// Ties keep the earlier value, and null comes back when nothing is left or the longest text is
// empty.
const AttributeValue* longest_other(const SpecObject& object,
                                    std::initializer_list<const AttributeValue*> used) {
    const AttributeValue* best = nullptr;
    for (const AttributeValue& value : object.values) {
        if (std::find(used.begin(), used.end(), &value) != used.end())
            continue;
        if (best == nullptr || value.text.size() > best->text.size())
            best = &value;
    }
    return best != nullptr && !best->text.empty() ? best : nullptr;
}

} // namespace

RawRequirement requirement_from_object(const SpecObject& object, const std::string& tool) {
    RawRequirement raw;
    const Values values(object);
    const AttributeValue* id =
        values.pick({"reqif.foreignid", "id", "identifier", "key", "requirement id", "uid"});
    const AttributeValue* title =
        values.pick({"reqif.name", "reqif.chaptername", "title", "name", "heading", "summary",
                     "short description", "t_xhtml_so_chaptername"});
    const AttributeValue* statement =
        values.pick({"reqif.text", "text", "statement", "description", "reqif.description",
                     "requirement", "content", "t_xhtml_so_text"});
    // Found before the fallback so an ASIL value is never taken as the statement. With
    // "ReqIF.ForeignID"="R-1", "Owner"="ab" and "Notes"="Shall stop", no statement name matches
    // and Notes becomes the statement.
    const AttributeValue* asil = values.containing({"asil", "integrity", "verdict"});
    if (statement == nullptr)
        statement = longest_other(object, {id, title, asil});

    raw.raw_id = id ? id->text : object.identifier;
    raw.tool = tool.empty() ? "ReqIF" : tool;
    raw.type_name = object.type_name.empty() ? "SpecObject" : object.type_name;
    if (const AttributeValue* kind = values.pick({"gsn.kind"}))
        raw.type_name = kind->text; // an argument exported by this engine
    raw.statement = statement ? statement->text : "";
    // The title falls back from a named attribute to LONG-NAME, then to utf8_prefix of the
    // statement with 80, and finally to raw_id when even the statement is empty.
    if (title)
        raw.title = title->text;
    else if (!object.long_name.empty())
        raw.title = object.long_name;
    else
        raw.title = utf8_prefix(raw.statement, 80);
    if (raw.title.empty())
        raw.title = raw.raw_id;
    if (asil)
        raw.asil = asil->text;
    raw.locator = object.identifier;
    return raw;
}

} // namespace talvek::ingest
