// What a new snapshot does to the project's sign-offs: every policy is bound to the new
// snapshot; a node whose content changed records the importer as its last editor, and an
// approved one becomes INVALIDATED with a ledger entry.
#pragma once

#include "graph/parsed_canonical.hpp"
#include "store/sqlite_connection.hpp"

#include <string>
#include <string_view>

namespace talvek::signoff {

struct NewSnapshot {
    std::string project_id, snapshot_id, graph_digest;
    std::string_view record;                             // the snapshot record's text
    const std::vector<graph::NodeSpan>* nodes = nullptr; // its graph's nodes in `record`
};

// Runs inside the import's write transaction, so the snapshot and its sign-off consequences
// commit together. `importer_header` is the importing user's id (empty for none).
Status follow_snapshot(store::Connection& c, const NewSnapshot& snapshot,
                       std::string_view importer_header);

} // namespace talvek::signoff
