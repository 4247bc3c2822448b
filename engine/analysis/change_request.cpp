#include "analysis/change_request.hpp"

#include "common/rational.hpp"

namespace talvek::analysis {
namespace {

using nlohmann::json;

Result<ProposedChange> reject(const std::string& message) {
    return Result<ProposedChange>::fail(ErrorCode::invalid_input, message);
}

// Ids and texts from the request are echoed in messages; keep them short.
std::string quoted(const std::string& text) {
    size_t cut = 80;
    if (text.size() <= cut)
        return "\"" + text + "\"";
    // Never split a UTF-8 sequence: back off over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + text.substr(0, cut) + "…\"";
}

const json* member(const json& object, const char* key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const std::string* text_member(const json& object, const char* key) {
    const json* value = member(object, key);
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

Result<mpq_class> read_bound(const json& interval, const char* key) {
    const std::string* text = text_member(interval, key);
    if (text == nullptr)
        return Result<mpq_class>::fail(ErrorCode::invalid_input,
                                       std::string("the replacement interval has "
                                                   "no ") +
                                           key + " bound text");
    auto value = parse_rational(*text);
    if (!value.ok())
        return Result<mpq_class>::fail(ErrorCode::invalid_input,
                                       std::string("the ") + key + " bound " + quoted(*text) +
                                           " is not an integer or a fraction p/q");
    return value;
}

Status read_interval(const json& inner, ProposedChange& change) {
    const json* value = member(inner, "uncertain_value");
    const json* interval = value == nullptr ? nullptr : member(*value, "interval");
    if (interval == nullptr || !interval->is_object())
        return Status::fail(ErrorCode::invalid_input,
                            "the replacement names no uncertain_value interval");
    auto lower = read_bound(*interval, "lower");
    if (!lower.ok())
        return Status(lower.error());
    auto upper = read_bound(*interval, "upper");
    if (!upper.ok())
        return Status(upper.error());
    if (*lower > *upper)
        return Status::fail(ErrorCode::invalid_input,
                            "the replacement interval's lower bound is above "
                            "its upper bound");
    change.lower = *lower;
    change.upper = *upper;
    return ok_status();
}

Status read_claim(const GraphIndex& index, const json& run_request, ProposedChange& change) {
    const json* claim = member(run_request, "claim_id");
    if (claim == nullptr || claim->is_null())
        return ok_status();
    const int node = claim->is_string() ? index.find(claim->get_ref<const std::string&>()) : -1;
    if (node < 0 || index.kinds[static_cast<size_t>(node)] != NodeKind::goal)
        return Status::fail(
            ErrorCode::invalid_input,
            "claim " +
                (claim->is_string() ? quoted(claim->get<std::string>()) : std::string("id")) +
                " is not a goal of the snapshot");
    change.claim = node;
    return ok_status();
}

Status read_evidence(const GraphIndex& index, const json& outer, ProposedChange& change) {
    const std::string* id = text_member(outer, "evidence_id");
    if (id == nullptr)
        return Status::fail(ErrorCode::invalid_input, "the change names no evidence_id");
    const int node = index.find(*id);
    if (node < 0)
        return Status::fail(ErrorCode::invalid_input,
                            "evidence " + quoted(*id) + " is not a node of the snapshot");
    if (index.kinds[static_cast<size_t>(node)] != NodeKind::solution)
        return Status::fail(ErrorCode::invalid_input,
                            "evidence " + quoted(*id) + " is not a solution");
    change.evidence = node;
    return ok_status();
}

} // namespace

std::string change_type_name(ChangeType type) {
    return type == ChangeType::invalidate ? "invalidate" : "replace_uncertain_value";
}

Result<ProposedChange> read_change(const GraphIndex& index, const json& run_request) {
    ProposedChange change;
    if (Status claim = read_claim(index, run_request, change); !claim.ok())
        return Result<ProposedChange>(claim.error());
    const json* outer = member(run_request, "change");
    if (outer == nullptr || !outer->is_object())
        return reject("the request names no change {evidence_id, change}");
    if (Status evidence = read_evidence(index, *outer, change); !evidence.ok())
        return Result<ProposedChange>(evidence.error());

    const json* inner = member(*outer, "change");
    const std::string* type = inner == nullptr ? nullptr : text_member(*inner, "type");
    if (type == nullptr)
        return reject("the change names no type");
    if (*type == "invalidate")
        return change;
    if (*type != "replace_uncertain_value")
        return reject("unknown change type " + quoted(*type) +
                      "; expected invalidate or replace_uncertain_value");
    change.type = ChangeType::replace_uncertain_value;
    if (Status interval = read_interval(*inner, change); !interval.ok())
        return Result<ProposedChange>(interval.error());
    return change;
}

} // namespace talvek::analysis
