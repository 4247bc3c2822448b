#include "temporal/jobs/record_pin.hpp"

#include "common/digest.hpp"

namespace talvek::temporal {
namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

struct RecordWalk {
    ArgumentLinks& links;
    std::vector<PinnableRecord::NodeText>& node_texts;
};

bool is_type(od::value& value, od::json_type wanted) {
    od::json_type type;
    return value.type().get(type) == SUCCESS && type == wanted;
}

// Members of another type are left unread, as the graph's records leave them out. A text
// without escapes is taken where it stands in the record: unescaping every id and kind into
// the parser's buffer cost a first pin at 50k nodes a tenth of its time.
error_code read_text(od::value& value, std::string_view& out) {
    if (!is_type(value, od::json_type::string))
        return SUCCESS;
    std::string_view token = value.raw_json_token(); // quoted, then any white space
    token = token.substr(0, token.rfind('"') + 1);
    if (token.size() >= 2 && token.find('\\') == std::string_view::npos) {
        out = token.substr(1, token.size() - 2);
        return SUCCESS;
    }
    return value.get_string().get(out);
}

// A signed integer as it is; an integer past the signed range matches no revision.
error_code read_revision(od::value& value, std::int64_t& out) {
    if (!is_type(value, od::json_type::number))
        return SUCCESS;
    od::number_type type;
    if (auto error = value.get_number_type().get(type))
        return error;
    if (type == od::number_type::signed_integer)
        return value.get_int64().get(out);
    if (type == od::number_type::unsigned_integer)
        out = -1;
    return SUCCESS;
}

// Calls `on_member(key, value)` for each member of an object, in text order; a value of another
// type has no members.
template <typename OnMember> error_code each_member(od::value& value, OnMember&& on_member) {
    od::object members;
    if (!is_type(value, od::json_type::object))
        return SUCCESS;
    if (auto error = value.get_object().get(members))
        return error;
    for (auto field : members) {
        od::field member;
        if (auto error = std::move(field).get(member))
            return error;
        if (auto error = on_member(member.key(), member.value()))
            return error;
    }
    return SUCCESS;
}

error_code read_end(od::value& value, std::string_view& node_id) {
    return each_member(value, [&](const od::raw_json_string& key, od::value& field) {
        return key == "node_id" ? read_text(field, node_id) : SUCCESS;
    });
}

error_code read_edge(od::value& item, RecordWalk& walk) {
    std::string_view kind, source, target;
    auto error = each_member(item, [&](const od::raw_json_string& key, od::value& field) {
        if (key == "kind")
            return read_text(field, kind);
        if (key == "source")
            return read_end(field, source);
        if (key == "target")
            return read_end(field, target);
        return SUCCESS;
    });
    if (!error && kind == "supported_by" && source.data() != nullptr && target.data() != nullptr)
        walk.links.supports.push_back({target, source});
    return error;
}

// A node's text runs from its opening brace to the separator after it: canonical text has no
// white space in between.
error_code read_node(od::document& doc, od::value& item, RecordWalk& walk) {
    if (!is_type(item, od::json_type::object))
        return SUCCESS;
    const char* begin = nullptr;
    if (auto error = doc.current_location().get(begin))
        return error;
    std::string_view id, kind;
    std::int64_t revision = 1;
    auto error = each_member(item, [&](const od::raw_json_string& key, od::value& field) {
        if (key == "id")
            return read_text(field, id);
        if (key == "kind")
            return read_text(field, kind);
        if (key == "revision")
            return read_revision(field, revision);
        return SUCCESS;
    });
    if (error)
        return error;
    const char* end = nullptr;
    if (auto error = doc.current_location().get(end))
        return error;
    if (id.data() == nullptr)
        return SUCCESS;
    walk.links.nodes.push_back({id, kind});
    walk.node_texts.push_back(
        {std::string_view(begin, static_cast<std::size_t>(end - begin)), revision});
    return SUCCESS;
}

error_code read_graph(od::document& doc, od::object& graph, RecordWalk& walk) {
    for (auto field : graph) {
        od::field member;
        if (auto error = std::move(field).get(member))
            return error;
        const od::raw_json_string key = member.key();
        const bool nodes = key == "nodes";
        if ((!nodes && key != "edges") || !is_type(member.value(), od::json_type::array))
            continue;
        od::array items;
        if (auto error = member.value().get_array().get(items))
            return error;
        for (auto entry : items) {
            od::value item;
            if (auto error = std::move(entry).get(item))
                return error;
            if (auto error = nodes ? read_node(doc, item, walk) : read_edge(item, walk))
                return error;
        }
    }
    return SUCCESS;
}

// Room for the most nodes and links the text could hold (a node takes at least 10 bytes of it,
// a supported_by link more than 64): growing by copies into fresh pages cost a first pin at 50k
// nodes a tenth of its time, and reserved pages that are never written are never backed.
void reserve_for(std::size_t text_bytes, RecordWalk& walk) {
    walk.links.nodes.reserve(text_bytes / 10);
    walk.node_texts.reserve(text_bytes / 10);
    walk.links.supports.reserve(text_bytes / 64);
}

} // namespace

std::shared_ptr<const PinnableRecord> PinnableRecord::read(simdjson::padded_string record) {
    std::shared_ptr<PinnableRecord> out(new PinnableRecord());
    out->record_ = std::move(record);
    od::document doc;
    od::object graph;
    if (out->parser_.iterate(out->record_).get(doc) != SUCCESS ||
        doc.find_field_unordered("graph").get_object().get(graph) != SUCCESS)
        return nullptr;
    RecordWalk walk{out->links_, out->node_texts_};
    reserve_for(out->record_.size(), walk);
    if (read_graph(doc, graph, walk) != SUCCESS)
        return nullptr;
    order_supports(out->links_);
    return out;
}

std::variant<PinnedSolution, graph::Issue> PinnableRecord::pin(const std::string& node_id,
                                                               std::int64_t revision) const {
    // From the end: a repeated id means its last node.
    std::size_t at = links_.nodes.size();
    while (at > 0 && links_.nodes[at - 1].id != node_id)
        --at;
    const ArgumentLinks::Node* node = at > 0 ? &links_.nodes[at - 1] : nullptr;
    const NodeText* text = at > 0 ? &node_texts_[at - 1] : nullptr;
    if (auto problem =
            pin_problem(node_id, revision, node ? &node->kind : nullptr, text ? text->revision : 1))
        return std::move(*problem);
    PinnedSolution pinned;
    pinned.node_digest = sha256_hex(text->text);
    pinned.consumers = consumer_goals(links_, node_id);
    return pinned;
}

} // namespace talvek::temporal
