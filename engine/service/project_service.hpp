// Projects and their snapshots: the records the studio lists, opens and imports into.
#pragma once

#include "common/json_body.hpp"
#include "service/outcome.hpp"
#include "store/database.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvek::service {

// All answers are JSON texts ready to send.
Outcome<std::string> list_projects(store::Database& db);
Outcome<std::string> create_project(store::Database& db, const nlohmann::json& body);
Outcome<std::string> project_document(store::Database& db, const std::string& project_id);

// Appends a snapshot when `expected_revision` is the project's revision at commit time; the
// check and the revision bump happen in one transaction, so of two imports naming the same
// revision exactly one wins and the other gets 409. `body` is the request's JSON text, dropped
// as soon as the record is written from it; a body that is not JSON is refused as the other
// routes refuse one (422 at "body"). The project's sign-offs follow the new snapshot in the same
// transaction; `importer_header` names the importing user (empty for none).
struct ImportedSnapshot {
    std::string snapshot_id;
    std::string record; // the answer
};
Outcome<ImportedSnapshot> import_snapshot(store::Database& db, const std::string& project_id,
                                          std::string body, std::string_view importer_header = {});

} // namespace talvek::service
