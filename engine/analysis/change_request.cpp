/*
 * Turns a ChangeRequest's ids and bound texts into node positions and exact rationals, or fails
 * with invalid_input and a message that quotes the offending text. resolve_change checks the claim
 * first, then the evidence, then the interval, and it checks the interval only for
 * replace_uncertain_value. The first failure is returned and the later parts are not read. Each
 * helper writes its part into the one ProposedChange passed down, so a failed result never carries
 * a half-filled change.
 */
#include "analysis/change_request.hpp"

#include "common/rational.hpp"

namespace talvek::analysis {
namespace {

// Ids and texts from the request are echoed in messages; keep them short.
std::string quoted(const std::string& text) {
    // Texts of up to 80 bytes are quoted whole. Longer ones are cut at byte 80 or earlier and end
    // in an ellipsis. Example: if byte 79 starts a two-byte character, byte 80 is a continuation
    // byte (10xxxxxx), so cut backs off to 79 and the quote keeps bytes 0 to 78.
    size_t cut = 80;
    if (text.size() <= cut)
        return "\"" + text + "\"";
    // Never split a UTF-8 sequence: back off over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + text.substr(0, cut) + "…\"";
}

// A missing text and an unparsable text both fail. `key` only names which bound appears in the
// message.
Result<mpq_class> read_bound(const std::optional<std::string>& text, const char* key) {
    if (!text)
        return Result<mpq_class>::fail(ErrorCode::invalid_input,
                                       std::string("the replacement interval has no ") + key +
                                           " bound text");
    auto value = parse_rational(*text);
    if (!value.ok())
        return Result<mpq_class>::fail(ErrorCode::invalid_input,
                                       std::string("the ") + key + " bound " + quoted(*text) +
                                           " is not an integer or a fraction p/q");
    return value;
}

Status read_interval(const ChangeRequest& request, ProposedChange& change) {
    auto lower = read_bound(request.lower, "lower");
    if (!lower.ok())
        return Status(lower.error());
    auto upper = read_bound(request.upper, "upper");
    if (!upper.ok())
        return Status(upper.error());
    // The comparison is exact, and equal bounds pass, so a point interval such as 1/2 to 1/2 is
    // accepted.
    if (*lower > *upper)
        return Status::fail(ErrorCode::invalid_input,
                            "the replacement interval's lower bound is above its upper bound");
    // The change is written only once both bounds have parsed and are in order.
    change.lower = *lower;
    change.upper = *upper;
    return ok_status();
}

Status read_claim(const GraphIndex& index, const ChangeRequest& request, ProposedChange& change) {
    if (request.claim_id.empty())
        return ok_status();
    // The negative check comes before the kinds lookup, so an unknown id never indexes out of
    // range.
    const int node = index.find(request.claim_id);
    if (node < 0 || index.kinds[static_cast<size_t>(node)] != NodeKind::goal)
        return Status::fail(ErrorCode::invalid_input,
                            "claim " + quoted(request.claim_id) + " is not a goal of the snapshot");
    change.claim = node;
    return ok_status();
}

Status read_evidence(const GraphIndex& index, const ChangeRequest& request,
                     ProposedChange& change) {
    // Unlike the claim, the evidence is not optional. Its id is always looked up, and an unknown
    // node and a wrong kind each get their own message.
    const int node = index.find(request.evidence_id);
    if (node < 0)
        return Status::fail(ErrorCode::invalid_input, "evidence " + quoted(request.evidence_id) +
                                                          " is not a node of the snapshot");
    if (index.kinds[static_cast<size_t>(node)] != NodeKind::solution)
        return Status::fail(ErrorCode::invalid_input,
                            "evidence " + quoted(request.evidence_id) + " is not a solution");
    change.evidence = node;
    return ok_status();
}

} // namespace

std::string change_type_name(ChangeType type) {
    // Any type other than invalidate is named replace_uncertain_value.
    return type == ChangeType::invalidate ? "invalidate" : "replace_uncertain_value";
}

Result<ProposedChange> resolve_change(const GraphIndex& index, const ChangeRequest& request) {
    ProposedChange change;
    change.type = request.type;
    // The order of checks decides which error the user sees when several parts are wrong.
    if (Status claim = read_claim(index, request, change); !claim.ok())
        return Result<ProposedChange>(claim.error());
    if (Status evidence = read_evidence(index, request, change); !evidence.ok())
        return Result<ProposedChange>(evidence.error());
    // For invalidate the bounds are never read, and lower and upper keep their default value of
    // zero.
    if (request.type == ChangeType::replace_uncertain_value)
        if (Status interval = read_interval(request, change); !interval.ok())
            return Result<ProposedChange>(interval.error());
    return change;
}

} // namespace talvek::analysis
