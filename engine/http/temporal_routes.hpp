// Routes of the temporal evidence jobs of a project: capabilities, the job list, submission,
// one job, its result and its cancellation.
#pragma once

#include "net/router.hpp"
#include "temporal/jobs/temporal_job_service.hpp"

#include <cstddef>

namespace talvek::http {

// Reads are open to every known user; submitting and cancelling need editor or above.
void install_temporal_routes(net::Router& routes, temporal::TemporalJobService& jobs,
                             std::size_t body_limit);

} // namespace talvek::http
