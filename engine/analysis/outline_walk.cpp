#include "analysis/outline_walk.hpp"

#include <simdjson.h>

namespace talvek::analysis {
namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

bool is_type(od::value& value, od::json_type wanted) {
    od::json_type type;
    return value.type().get(type) == SUCCESS && type == wanted;
}

error_code read_text(od::value& value, std::optional<std::string>& out) {
    if (!is_type(value, od::json_type::string))
        return SUCCESS;
    std::string_view text;
    if (auto error = value.get_string().get(text))
        return error;
    out = std::string(text);
    return SUCCESS;
}

// Integers as the records read them; a number of another form is left out.
error_code read_integer(od::value& value, std::optional<graph::Integer>& out) {
    if (!is_type(value, od::json_type::number))
        return SUCCESS;
    od::number_type type;
    if (auto error = value.get_number_type().get(type))
        return error;
    if (type == od::number_type::signed_integer) {
        std::int64_t small = 0;
        if (auto error = value.get_int64().get(small))
            return error;
        out = graph::Integer{small, false};
    } else if (type == od::number_type::unsigned_integer) {
        std::uint64_t big = 0;
        if (auto error = value.get_uint64().get(big))
            return error;
        out = graph::Integer{static_cast<std::int64_t>(big), big > INT64_MAX};
    }
    return SUCCESS;
}

// Calls `on_member(key, value)` for each member of an object; other values have none.
template <typename OnMember> error_code each_member(od::value& value, OnMember&& on_member) {
    if (!is_type(value, od::json_type::object))
        return SUCCESS;
    od::object members;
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

template <typename OnItem> error_code each_item(od::value& value, OnItem&& on_item) {
    if (!is_type(value, od::json_type::array))
        return SUCCESS;
    od::array items;
    if (auto error = value.get_array().get(items))
        return error;
    for (auto entry : items) {
        od::value item;
        if (auto error = std::move(entry).get(item))
            return error;
        if (auto error = on_item(item))
            return error;
    }
    return SUCCESS;
}

error_code read_sources(od::value& value, bool& dated) {
    return each_item(value, [&](od::value& source) {
        return each_member(source, [&](const od::raw_json_string& key, od::value& field) {
            std::optional<std::string> revision;
            if (key != "document_revision")
                return SUCCESS;
            auto error = read_text(field, revision);
            dated = dated || (revision && !revision->empty());
            return error;
        });
    });
}

error_code read_lower_bound(od::value& value, std::optional<std::string>& lower) {
    return each_member(value, [&](const od::raw_json_string& key, od::value& field) {
        if (key != "interval")
            return SUCCESS;
        return each_member(field, [&](const od::raw_json_string& bound, od::value& text) {
            return bound == "lower" ? read_text(text, lower) : SUCCESS;
        });
    });
}

error_code read_node(od::document& doc, od::value& item, const char* record, OutlineDraft& draft) {
    if (!is_type(item, od::json_type::object))
        return SUCCESS;
    const char* begin = nullptr;
    if (auto error = doc.current_location().get(begin))
        return error;
    DraftNode node;
    auto error = each_member(item, [&](const od::raw_json_string& key, od::value& field) {
        if (key == "id")
            return read_text(field, node.id);
        if (key == "kind")
            return read_text(field, node.kind);
        if (key == "revision")
            return read_integer(field, node.revision);
        if (key == "sources")
            return read_sources(field, node.dated);
        if (key == "uncertain_value")
            return read_lower_bound(field, node.lower_bound);
        return SUCCESS;
    });
    if (error)
        return error;
    // Canonical text has no white space: the node's text ends where the next token starts.
    const char* end = nullptr;
    if (auto error = doc.current_location().get(end))
        return error;
    node.text = {static_cast<std::size_t>(begin - record), static_cast<std::size_t>(end - begin)};
    draft.nodes.push_back(std::move(node));
    return SUCCESS;
}

error_code read_end(od::value& value, std::optional<std::string>& node_id,
                    std::optional<graph::Integer>* revision) {
    return each_member(value, [&](const od::raw_json_string& key, od::value& field) {
        if (key == "node_id")
            return read_text(field, node_id);
        if (revision != nullptr && key == "revision")
            return read_integer(field, *revision);
        return SUCCESS;
    });
}

error_code read_edge(od::value& item, OutlineDraft& draft) {
    if (!is_type(item, od::json_type::object))
        return SUCCESS;
    DraftEdge edge;
    auto error = each_member(item, [&](const od::raw_json_string& key, od::value& field) {
        if (key == "id")
            return read_text(field, edge.id);
        if (key == "kind")
            return read_text(field, edge.kind);
        if (key == "source")
            return read_end(field, edge.source, nullptr);
        if (key == "target")
            return read_end(field, edge.target, &edge.target_revision);
        return SUCCESS;
    });
    if (!error)
        draft.edges.push_back(std::move(edge));
    return error;
}

error_code read_graph(od::document& doc, od::object& graph, const char* record,
                      OutlineDraft& draft) {
    for (auto field : graph) {
        od::field member;
        if (auto error = std::move(field).get(member))
            return error;
        const od::raw_json_string key = member.key();
        error_code error = SUCCESS;
        if (key == "nodes")
            error = each_item(member.value(),
                              [&](od::value& item) { return read_node(doc, item, record, draft); });
        else if (key == "edges")
            error =
                each_item(member.value(), [&](od::value& item) { return read_edge(item, draft); });
        if (error)
            return error;
    }
    return SUCCESS;
}

} // namespace

Result<OutlineDraft> walk_record(const std::string& record) {
    // The record's own spare capacity usually covers the parser's padding, saving a copy.
    std::optional<simdjson::padded_string> copy;
    const bool padded = record.capacity() - record.size() >= simdjson::SIMDJSON_PADDING;
    if (!padded)
        copy.emplace(record);
    const char* text = padded ? record.data() : copy->data();
    const std::size_t capacity =
        padded ? record.capacity() : copy->size() + simdjson::SIMDJSON_PADDING;
    od::parser parser;
    od::document doc;
    od::object graph;
    if (parser.iterate(text, record.size(), capacity).get(doc) != SUCCESS ||
        doc.find_field_unordered("graph").get_object().get(graph) != SUCCESS)
        return Error{ErrorCode::invalid_input, "the snapshot record is not readable"};
    OutlineDraft draft;
    if (read_graph(doc, graph, text, draft) != SUCCESS)
        return Error{ErrorCode::invalid_input, "the snapshot record is not readable"};
    return draft;
}

} // namespace talvek::analysis
