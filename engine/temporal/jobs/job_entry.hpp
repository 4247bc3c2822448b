// The wire form of a temporal job: the job itself, and the entry the lists and polls answer
// (job, applicability against the current snapshot, and the goals that rest on its evidence).
#pragma once

#include "temporal/jobs/job_pin.hpp"
#include "temporal/jobs/temporal_job_store.hpp"

#include <nlohmann/json.hpp>

namespace talvek::temporal {

nlohmann::json job_json(const TemporalJobRow& row);
nlohmann::json job_entry(const TemporalJobRow& row, const Freshness& freshness);

} // namespace talvek::temporal
