// manifest.json of an audit archive: what was exported, under which rules, with the snapshot's
// true counts and a digest of every other file in the archive.
#pragma once

#include "analysis/analysis.hpp"
#include "analysis/zip_writer.hpp"

#include <string>
#include <vector>

namespace talvek::analysis {

// Counts of the snapshot's argument, as the manifest states them.
struct ArgumentSummary {
    int goals = 0;
    int strategies = 0;
    int solutions = 0;
    int nodes = 0;
    int edges = 0;
    bool acyclic = true; // no supported_by cycle
};

ArgumentSummary summarize(const graph::GsnGraph& graph);

// The manifest text, indented by two spaces, keys in a fixed order. `files` are the archive's
// other entries; `summary` that of the snapshot's graph; `exported_at` an ISO 8601 UTC time.
std::string manifest_text(const AuditInput& input, const std::vector<ZipEntry>& files,
                          const ArgumentSummary& summary, const std::string& exported_at,
                          size_t ledger_entries);

} // namespace talvek::analysis
