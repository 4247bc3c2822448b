/*
 * Writes one source registration as canonical JSON text directly, appending members in sorted key
 * order and escaping each string through append_canonical_text.
 */
#include "service/source_registration.hpp"

#include "common/canonical_json.hpp"

namespace talvek::service {

// Members in canonical (sorted) order.
void write_source_registration(const graph::DeclaredSource& source, std::string_view registered_at,
                               std::string& out) {
    // The member order provenance, reference (document_id, system), registered_at, source_id is
    // sorted; any added member must be placed by that same order.
    out.assign(R"({"provenance":"declared_reference_only","reference":{"document_id":)");
    append_canonical_text(source.document_id, out);
    out.append(R"(,"system":)");
    append_canonical_text(source.system, out);
    out.append(R"(},"registered_at":)");
    append_canonical_text(registered_at, out);
    out.append(R"(,"source_id":)");
    append_canonical_text(source.source_id, out);
    out.push_back('}');
}

} // namespace talvek::service
