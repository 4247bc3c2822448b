/*
 * Collects ReqIF reader events into mapping items for review. header must come first, because each
 * object is mapped with the tool name it stores. object counts every object by role and keeps the
 * first max_items with distinct identifiers. relation and hierarchy record a parent for kept
 * children only, and finish turns those parents into connections.
 */
#include "ingest/import_collector.hpp"

#include "ingest/mapping_rules.hpp"
#include "ingest/reqif_requirement.hpp"

namespace talvek::ingest {

ImportCollector::ImportCollector(std::size_t max_items) : max_items_(max_items) {}

void ImportCollector::header(const ReqifHeader& header) {
    tool_ = header.tool;
}

// Any kind other than goal, strategy or solution is counted as a context.
void ImportCollector::count(const std::string& kind) {
    if (kind == "goal")
        ++roles_.goals;
    else if (kind == "strategy")
        ++roles_.strategies;
    else if (kind == "solution")
        ++roles_.solutions;
    else
        ++roles_.contexts;
    objects_.fetch_add(1);
}

// Returns true only when it has counted the object. Each type name's role is looked up once and
// cached, a miss included; an empty type name is looked up as "SpecObject".
bool ImportCollector::counted_by_type(const SpecObject& object) {
    for (const AttributeValue& value : object.values)
        if (value.name == "GSN.Kind")
            return false; // the value, not the type, names the role
    auto found = kind_of_type_.find(object.type_name);
    if (found == kind_of_type_.end()) {
        auto role = role_from_type(object.type_name.empty() ? "SpecObject" : object.type_name);
        found = kind_of_type_
                    .emplace(object.type_name,
                             role ? std::optional<std::string>(role->kind) : std::nullopt)
                    .first;
    }
    if (!found->second)
        return false;
    count(*found->second);
    return true;
}

void ImportCollector::object(SpecObject&& object) {
    // Past the cap, objects whose type fixes the role are counted without mapping; the others are
    // mapped in full only to classify them.
    if (items_.size() >= max_items_ && counted_by_type(object))
        return;
    MappingItem item = map_requirement(requirement_from_object(object, tool_));
    count(item.kind);
    // A repeated identifier is counted again but not kept.
    if (items_.size() >= max_items_ || kept_.count(object.identifier) != 0)
        return;
    kept_.emplace(object.identifier, items_.size());
    items_.push_back(std::move(item));
}

void ImportCollector::relation(SpecRelation&& relation) {
    // Every relation is counted, including ones without ends or that point to themselves.
    relations_.fetch_add(1);
    if (relation.source.empty() || relation.target.empty() || relation.source == relation.target)
        return;
    // GSN links (as this engine exports them) run from the parent to the child; trace links
    // of requirement tools run from the child to what it refines or verifies.
    const bool gsn_link =
        relation.type_name == "supported_by" || relation.type_name == "in_context_of";
    const std::string& child = gsn_link ? relation.target : relation.source;
    const std::string& parent = gsn_link ? relation.source : relation.target;
    // emplace keeps the first parent recorded for a child, and later relations for it are ignored.
    if (kept_.count(child) != 0)
        by_relation_.emplace(child, Parent{parent, relation.type_name});
}

void ImportCollector::hierarchy(const std::string& parent, const std::string& child) {
    if (parent != child && kept_.count(child) != 0)
        by_hierarchy_.emplace(child, parent);
}

std::vector<MappingItem> ImportCollector::finish() {
    for (MappingItem& item : items_) {
        // The locator must hold the ReqIF identifier, since kept_ and both parent maps are keyed
        // by it.
        const std::string& identifier = item.raw.locator;
        Parent parent;
        // A relation's parent takes precedence over a hierarchy parent, which carries no link
        // type.
        if (auto found = by_relation_.find(identifier); found != by_relation_.end())
            parent = found->second;
        else if (auto up = by_hierarchy_.find(identifier); up != by_hierarchy_.end())
            parent = Parent{up->second, ""};
        if (parent.identifier.empty())
            continue;
        auto kept = kept_.find(parent.identifier);
        // A kept parent is named by its mapped raw_id; a parent that was not kept is named by its
        // ReqIF identifier.
        std::string target =
            kept != kept_.end() ? items_[kept->second].raw.raw_id : parent.identifier;
        if (target == item.raw.raw_id)
            continue;
        item.connection =
            Connection{std::move(target), connection_kind(item.kind, parent.link_type)};
    }
    return std::move(items_);
}

} // namespace talvek::ingest
