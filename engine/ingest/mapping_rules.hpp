// The deterministic rules that give a requirement its GSN role, score and reason. The rules
// and their scores are listed in engine/ingest/README.md.
#pragma once

#include "ingest/mapping_item.hpp"

#include <optional>
#include <string>

namespace talvek::ingest {

struct RoleProposal {
    std::string kind;
    double score = 0;
    std::string rule;
    std::string reason;
};

RoleProposal propose_role(const RawRequirement& requirement);

// The role when the artefact type alone decides it (the first step of propose_role).
std::optional<RoleProposal> role_from_type(const std::string& type_name);

// The connection kind to a parent: contexts hang off their parent by in_context_of, every
// other role by supported_by, unless the export's link type names one of the two.
std::string connection_kind(const std::string& kind, const std::string& link_type);

// The item with its role; the connection is the caller's (it needs the whole export).
MappingItem map_requirement(RawRequirement requirement);

} // namespace talvek::ingest
