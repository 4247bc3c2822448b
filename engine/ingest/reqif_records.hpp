// What the ReqIF reader hands out while it streams: one spec object, relation or hierarchy
// link at a time, with attribute values already resolved to their definitions' names.
#pragma once

#include <string>
#include <vector>

namespace talvek::ingest {

struct AttributeValue {
    std::string name; // the definition's LONG-NAME ("ReqIF.Text"), or its id when unknown
    std::string text; // XHTML flattened; enumerations as their values' names joined by ", "
};

struct SpecObject {
    std::string identifier;
    std::string long_name;
    std::string type_name; // the SPEC-OBJECT-TYPE's LONG-NAME, or its id when unknown
    std::vector<AttributeValue> values;
};

struct SpecRelation {
    std::string identifier;
    std::string type_name;
    std::string source; // spec object identifiers
    std::string target;
};

struct ReqifHeader {
    std::string tool; // REQ-IF-TOOL-ID, else SOURCE-TOOL-ID
    std::string title;
};

// Receives the reader's events in document order.
class ReqifSink {
  public:
    virtual ~ReqifSink() = default;
    virtual void header(const ReqifHeader& header) = 0;
    virtual void object(SpecObject&& object) = 0;
    virtual void relation(SpecRelation&& relation) = 0;
    // `child` sits under `parent` in a SPEC-HIERARCHY (both spec object identifiers).
    virtual void hierarchy(const std::string& parent, const std::string& child) = 0;
};

} // namespace talvek::ingest
