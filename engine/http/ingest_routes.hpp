// Routes of the requirements ingest: samples, text parses, streamed uploads parsed as jobs,
// and the supplier CSV template.
#pragma once

#include "http/request_gate.hpp"
#include "ingest/ingest_settings.hpp"
#include "net/router.hpp"
#include "store/database.hpp"

namespace talvek::http {

// Uploads are spooled to temporary files and parsed on job threads that end (cancelled if
// need be) when the routes are destroyed with the server.
void install_ingest_routes(net::Router& routes, RequestGate& gate, store::Database& db,
                           const ingest::IngestSettings& settings = {});

} // namespace talvek::http
