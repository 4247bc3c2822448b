// The record a project keeps for each source document a snapshot first names.
#pragma once

#include "graph/declared_sources.hpp"

#include <string>
#include <string_view>

namespace talvek::service {

// Replaces `out` with the canonical text of `source`'s registration: written straight as text,
// since a large graph names thousands of sources and each built as a document first cost more
// memory than the import's graph lists beside it.
void write_source_registration(const graph::DeclaredSource& source, std::string_view registered_at,
                               std::string& out);

} // namespace talvek::service
