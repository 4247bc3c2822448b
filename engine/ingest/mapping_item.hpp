// One requirement as exported and the GSN node the mapping rules propose for it.
#pragma once

#include <optional>
#include <string>

namespace talvek::ingest {

struct RawRequirement {
    std::string raw_id;
    std::string tool;      // the exporting tool and version
    std::string type_name; // the tool's artefact type
    std::string title;
    std::string statement;
    std::optional<std::string> asil; // an ASIL, a test verdict or an analysis name
    std::string locator;             // an object id or a CSV row
    // The parent the export names (CSV parent column), with the link type it gives.
    std::string parent_id;
    std::string link_type;
};

struct Connection {
    std::string target_id;
    std::string kind; // supported_by or in_context_of
};

struct MappingItem {
    RawRequirement raw;
    std::string kind; // goal, strategy, solution or context
    double score = 0; // per cent
    std::string rule;
    std::string reason;
    std::optional<Connection> connection;
};

} // namespace talvek::ingest
