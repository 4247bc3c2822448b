/*
 * Builds the wire JSON for a stored job row: job_json nests the row's flat pin and time columns,
 * and job_entry adds a freshness and the consumer goals kept on the row.
 */
#include "temporal/jobs/job_entry.hpp"

namespace talvek::temporal {
namespace {

using nlohmann::json;

// An empty column means the time is not set yet, so it is sent as null.
json time_or_null(const std::string& text) {
    return text.empty() ? json(nullptr) : json(text);
}

json consumers_of(const TemporalJobRow& row) {
    // Parsed without exceptions: malformed text, or any value that is not an array, becomes an
    // empty list.
    json consumers = json::parse(row.consumers, nullptr, false);
    return consumers.is_array() ? consumers : json::array();
}

} // namespace

json job_json(const TemporalJobRow& row) {
    json job = {
        {"job_id", row.job_id},
        {"generation", row.generation},
        {"state", row.state},
        {"reason_code", row.reason_code},
        {"pin",
         {{"solution",
           {{"node_id", row.pin_node_id},
            {"revision", row.pin_revision},
            {"node_digest", row.pin_node_digest}}},
          {"snapshot",
           {{"snapshot_id", row.pin_snapshot_id}, {"graph_digest", row.pin_graph_digest}}}}},
        {"idempotency_key", row.idempotency_key},
        {"created_at", row.created_at},
        {"started_at", time_or_null(row.started_at)},
        {"finished_at", time_or_null(row.finished_at)},
    };
    // The artifact appears only once a result digest is stored; its id is the job id plus
    // "-result", e.g. "j1-result".
    if (!row.result_digest.empty())
        job["result_artifact"] = {{"artifact_id", row.job_id + "-result"},
                                  {"digest", row.result_digest}};
    return job;
}

json job_entry(const TemporalJobRow& row, const Freshness& freshness) {
    return json{
        {"job", job_json(row)},
        {"applicability", {{"freshness", freshness.freshness}, {"reasons", freshness.reasons}}},
        {"evidence",
         {{"consumers", consumers_of(row)},
          {"attachment_snapshot", {{"snapshot_id", row.pin_snapshot_id}}}}}};
}

} // namespace talvek::temporal
