// A sink that keeps every event, for tests that look at what the reader saw.
#pragma once

#include "ingest/reqif_records.hpp"

#include <string>
#include <utility>
#include <vector>

namespace talvek::ingest::test {

// Every event is stored in arrival order; hierarchy events land in `links` as (parent, child)
// pairs.
struct RecordingSink : ReqifSink {
    std::vector<ReqifHeader> headers;
    std::vector<SpecObject> objects;
    std::vector<SpecRelation> relations;
    std::vector<std::pair<std::string, std::string>> links;

    void header(const ReqifHeader& h) override { headers.push_back(h); }
    void object(SpecObject&& o) override { objects.push_back(std::move(o)); }
    void relation(SpecRelation&& r) override { relations.push_back(std::move(r)); }
    void hierarchy(const std::string& parent, const std::string& child) override {
        links.emplace_back(parent, child);
    }

    // Returns the first value of the object at that index whose name equals `name` exactly, case
    // included, or null. A bad index throws std::out_of_range from at().
    const AttributeValue* value(std::size_t object, const std::string& name) const {
        for (const auto& v : objects.at(object).values)
            if (v.name == name)
                return &v;
        return nullptr;
    }
};

} // namespace talvek::ingest::test
