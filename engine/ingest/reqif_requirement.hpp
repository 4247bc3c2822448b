// Reads a requirement out of a spec object's attribute values by their usual names.
#pragma once

#include "ingest/mapping_item.hpp"
#include "ingest/reqif_records.hpp"

namespace talvek::ingest {

// Id from "ReqIF.ForeignID" (else the IDENTIFIER), title from "ReqIF.Name" or
// "ReqIF.ChapterName" and common vendor names (else LONG-NAME), statement from "ReqIF.Text"
// and common names (else the longest other value), ASIL from a name holding "ASIL",
// "integrity" or "verdict". The locator is the IDENTIFIER.
RawRequirement requirement_from_object(const SpecObject& object, const std::string& tool);

} // namespace talvek::ingest
