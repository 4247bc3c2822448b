// Attribute names differ from tool to tool; these lists hold the standard ReqIF names first
// and then the vendor names seen in real exports.
#include "ingest/reqif_requirement.hpp"

#include "ingest/plain_text.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace talvek::ingest {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool named(const AttributeValue& value, std::initializer_list<std::string_view> names) {
    const std::string name = lower(value.name);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first non-empty value whose name is in `names`, tried in the order of `names`.
const AttributeValue* pick(const SpecObject& object,
                           std::initializer_list<std::string_view> names) {
    for (std::string_view wanted : names)
        for (const AttributeValue& value : object.values)
            if (!value.text.empty() && named(value, {wanted}))
                return &value;
    return nullptr;
}

const AttributeValue* pick_containing(const SpecObject& object,
                                      std::initializer_list<std::string_view> parts) {
    for (const AttributeValue& value : object.values) {
        const std::string name = lower(value.name);
        for (std::string_view part : parts)
            if (!value.text.empty() && name.find(part) != std::string::npos)
                return &value;
    }
    return nullptr;
}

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
    const AttributeValue* id =
        pick(object, {"reqif.foreignid", "id", "identifier", "key", "requirement id", "uid"});
    const AttributeValue* title =
        pick(object, {"reqif.name", "reqif.chaptername", "title", "name", "heading", "summary",
                      "short description", "t_xhtml_so_chaptername"});
    const AttributeValue* statement =
        pick(object, {"reqif.text", "text", "statement", "description", "reqif.description",
                      "requirement", "content", "t_xhtml_so_text"});
    const AttributeValue* asil = pick_containing(object, {"asil", "integrity", "verdict"});
    if (statement == nullptr)
        statement = longest_other(object, {id, title, asil});

    raw.raw_id = id ? id->text : object.identifier;
    raw.tool = tool.empty() ? "ReqIF" : tool;
    raw.type_name = object.type_name.empty() ? "SpecObject" : object.type_name;
    if (const AttributeValue* kind = pick(object, {"gsn.kind"}))
        raw.type_name = kind->text; // an argument exported by this engine
    raw.statement = statement ? statement->text : "";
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
