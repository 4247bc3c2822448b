// Pinning jobs straight from a snapshot's stored record: one pass over the text picks each
// node's id, kind, revision and own text, and the supported_by links, where building every
// node's records first cost a submission most of its time after a restart (50k nodes, loaded
// machine: first submission after a start 264-289 -> 143-149 ms). Nodes stay in text order and
// a pin looks its id up by a scan: indexing every id cost the first submission more than the
// scans of all later ones save.
#pragma once

#include "temporal/jobs/job_pin.hpp"

#include <memory>
#include <simdjson.h>
#include <variant>
#include <vector>

namespace talvek::temporal {

class PinnableRecord {
  public:
    // Reads a stored snapshot record (its graph written as canonical text, so a node's text is
    // what its content digest covers). Null when the record cannot be read.
    static std::shared_ptr<const PinnableRecord> read(simdjson::padded_string record);

    // The solution `node_id` at `revision`, or the problem, placed at body.solution. A repeated
    // id means its last node.
    std::variant<PinnedSolution, graph::Issue> pin(const std::string& node_id,
                                                   std::int64_t revision) const;

    // What a pin reads of a node besides its id and kind.
    struct NodeText {
        std::string_view text;
        std::int64_t revision = 1; // a node without a revision counts as 1
    };

  private:
    PinnableRecord() = default;

    simdjson::padded_string record_;
    simdjson::ondemand::parser parser_; // holds the escaped ids and kinds, unescaped
    ArgumentLinks links_;
    std::vector<NodeText> node_texts_; // one for each of links_.nodes, at the same place
};

} // namespace talvek::temporal
