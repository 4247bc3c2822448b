// Turns the reader's events into mapping items: every object is counted and classified, the
// first `max_items` are kept for review, and their parents are resolved once the whole export
// has been read (relations and hierarchies come after the objects in a ReqIF file).
#pragma once

#include "ingest/mapping_item.hpp"
#include "ingest/reqif_records.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace talvek::ingest {

struct RoleCounts {
    std::uint64_t goals = 0, strategies = 0, solutions = 0, contexts = 0;
};

class ImportCollector : public ReqifSink {
  public:
    explicit ImportCollector(std::size_t max_items);

    void header(const ReqifHeader& header) override;
    void object(SpecObject&& object) override;
    void relation(SpecRelation&& relation) override;
    void hierarchy(const std::string& parent, const std::string& child) override;

    // The kept items with their connections: a relation's source hangs off its target; an
    // object without a relation hangs off its parent in a SPEC-HIERARCHY.
    std::vector<MappingItem> finish();

    // Safe to read from another thread while the reader runs.
    std::uint64_t objects() const { return objects_.load(); }
    std::uint64_t relations() const { return relations_.load(); }
    const RoleCounts& roles() const { return roles_; }
    bool truncated() const { return objects_.load() > items_.size(); }

  private:
    struct Parent {
        std::string identifier;
        std::string link_type;
    };

    void count(const std::string& kind);
    // Objects past the kept ones are only counted; their type usually decides their role.
    bool counted_by_type(const SpecObject& object);

    std::size_t max_items_;
    std::unordered_map<std::string, std::optional<std::string>> kind_of_type_;
    std::string tool_;
    std::atomic<std::uint64_t> objects_{0}, relations_{0};
    RoleCounts roles_;
    std::vector<MappingItem> items_;
    std::unordered_map<std::string, std::size_t> kept_;   // identifier to item
    std::unordered_map<std::string, Parent> by_relation_; // kept identifier to parent
    std::unordered_map<std::string, std::string> by_hierarchy_;
};

} // namespace talvek::ingest
