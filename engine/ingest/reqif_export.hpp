// A GSN snapshot written as a ReqIF 1.2 document, so the argument can go back into the
// requirements tool it came from.
#pragma once

#include "core/result.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace talvek::ingest {

// One SPEC-OBJECT per node (attributes "ReqIF.ForeignID" = node id, "ReqIF.Name" = title or
// id, "ReqIF.Text" = statement, "GSN.Kind", "GSN.Revision", and "GSN.Status" and
// "GSN.Interval" when the node declares an uncertain value), one SPEC-RELATION per edge
// typed by its kind (source and target as in the edge), and one SPEC-HIERARCHY per root claim
// following supported_by edges (a node shared by several parents is expanded under the first).
// `created_at` is an ISO 8601 time. Fails with invalid_input when the graph has no node list.
Result<std::string> export_reqif(const nlohmann::json& graph, const std::string& title,
                                 const std::string& created_at);

} // namespace talvek::ingest
