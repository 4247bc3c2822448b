// The sample export and supplier matrix served by the sample endpoints (parsed by the same
// readers as any upload) and the supplier CSV template offered for download.
#pragma once

#include <string_view>

namespace talvek::ingest {

std::string_view bundled_reqif_sample();
std::string_view bundled_csv_sample();
std::string_view bundled_csv_template();

} // namespace talvek::ingest
