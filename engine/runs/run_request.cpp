/*
 * Checks the envelope of a run request and gathers every problem rather than stopping at the
 * first. Reader records issues, each a message and a location path such as
 * ["body","snapshot","graph_digest"], and its lookups return null or empty text on a problem so
 * checking can go on. parse_run_request checks the snapshot ids, the operation and, for operations
 * other than gaps, claim_id; simulate_change also reads the nested change. A request is returned
 * only when no issue was recorded.
 */
#include "runs/run_request.hpp"

namespace talvek::runs {
namespace {

using nlohmann::json;

class Reader {
  public:
    std::vector<graph::Issue> issues;

    // Records 'is required' when the key is absent and 'must be an object' when it holds something
    // else; otherwise it returns a pointer into owner, valid as long as owner is.
    const json* object_at(const json& owner, const char* key, const json& loc) {
        const auto it = owner.find(key);
        if (it == owner.end()) {
            issues.push_back({std::string("'") + key + "' is required", with(loc, key)});
            return nullptr;
        }
        if (!it->is_object()) {
            issues.push_back({std::string("'") + key + "' must be an object", with(loc, key)});
            return nullptr;
        }
        return &*it;
    }

    // An empty result means failure; an empty text is itself rejected, so it cannot be confused
    // with a real value.
    std::string text_at(const json& owner, const char* key, const json& loc) {
        const auto it = owner.find(key);
        if (it == owner.end()) {
            issues.push_back({std::string("'") + key + "' is required", with(loc, key)});
        } else if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            issues.push_back(
                {std::string("'") + key + "' must be a non-empty text", with(loc, key)});
        } else {
            return it->get<std::string>();
        }
        return {};
    }

    // loc is taken by value, so the caller's path is unchanged: with(["body"], "operation") gives
    // ["body","operation"].
    static json with(json loc, const char* key) {
        loc.push_back(key);
        return loc;
    }
};

// An absent or non-text value gives nullopt and records no issue.
std::optional<std::string> text_or_none(const json& owner, const char* key) {
    const auto it = owner.find(key);
    if (it == owner.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool operation_from_name(const std::string& name, Operation& out) {
    if (name == "gaps")
        out = Operation::gaps;
    else if (name == "simulate_change")
        out = Operation::simulate_change;
    else if (name == "audit_export")
        out = Operation::audit_export;
    else
        return false;
    return true;
}

void read_change(Reader& r, const json& body, RunRequest& request) {
    const json loc = json::array({"body", "change"});
    const json* outer = r.object_at(body, "change", json::array({"body"}));
    if (!outer)
        return;
    request.change.evidence_id = r.text_at(*outer, "evidence_id", loc);
    const json* inner = r.object_at(*outer, "change", loc);
    if (!inner)
        return;
    const json inner_loc = Reader::with(loc, "change");
    const std::string type = r.text_at(*inner, "type", inner_loc);
    // An empty type already has an issue from text_at, so only a non-empty unknown name adds one
    // here.
    if (!type.empty() && type != "invalidate" && type != "replace_uncertain_value") {
        r.issues.push_back({"'type' must be invalidate or replace_uncertain_value",
                            Reader::with(inner_loc, "type")});
        return;
    }
    // invalidate, or a missing type, stops here, leaving the change type at its default.
    if (type != "replace_uncertain_value")
        return;
    request.change.type = analysis::ChangeType::replace_uncertain_value;
    const json value_loc = Reader::with(inner_loc, "uncertain_value");
    const json* value = r.object_at(*inner, "uncertain_value", inner_loc);
    // interval is looked up only when uncertain_value is an object, so one missing level gives one
    // issue.
    const json* interval = value ? r.object_at(*value, "interval", value_loc) : nullptr;
    if (interval == nullptr)
        return;
    // Bounds that are not texts are judged with the graph: a rejected run, not a 422.
    request.change.lower = text_or_none(*interval, "lower");
    request.change.upper = text_or_none(*interval, "upper");
}

} // namespace

ParsedRunRequest parse_run_request(const json& body) {
    ParsedRunRequest parsed;
    Reader r;
    if (!body.is_object()) {
        parsed.issues.push_back({"the run request must be a JSON object", json::array({"body"})});
        return parsed;
    }
    RunRequest request;
    request.body = body;
    const json body_loc = json::array({"body"});
    if (const json* snapshot = r.object_at(body, "snapshot", body_loc)) {
        const json loc = json::array({"body", "snapshot"});
        request.snapshot_id = r.text_at(*snapshot, "snapshot_id", loc);
        request.graph_digest = r.text_at(*snapshot, "graph_digest", loc);
    }
    request.operation_name = r.text_at(body, "operation", body_loc);
    // An unknown operation skips the claim_id check, so the caller sees only the operation issue.
    if (!request.operation_name.empty() &&
        !operation_from_name(request.operation_name, request.operation)) {
        r.issues.push_back({"'operation' must be gaps, simulate_change or audit_export",
                            json::array({"body", "operation"})});
    } else if (!request.operation_name.empty() && request.operation != Operation::gaps) {
        // Only simulate_change and audit_export need claim_id; it is also copied into the change.
        request.claim_id = r.text_at(body, "claim_id", body_loc);
        request.change.claim_id = request.claim_id;
        if (request.operation == Operation::simulate_change)
            read_change(r, body, request);
    }
    // Issues from every field are returned together, and the request is dropped, so issues is
    // non-empty exactly when request is empty.
    if (!r.issues.empty()) {
        parsed.issues = std::move(r.issues);
        return parsed;
    }
    parsed.request = std::move(request);
    return parsed;
}

} // namespace talvek::runs
