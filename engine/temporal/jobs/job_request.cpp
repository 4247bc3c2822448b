/*
 * Parses a job submission body in a fixed order (snapshot, solution, generation, idempotency key,
 * input), stopping at the first problem and placing it by a loc path that starts at "body". The
 * digest is built from the parsed fields, so extra body members and the key do not change it.
 * input_issue maps a JSON pointer from the checker onto the same loc form.
 */
#include "temporal/jobs/job_request.hpp"

#include "common/digest.hpp"

#include <optional>

namespace talvek::temporal {
namespace {

using nlohmann::json;

// Keys come from the studio as random UUIDs; the bound keeps a hostile one from bloating rows.
constexpr std::size_t kMaxKeyBytes = 200;
// Both limits count bytes, not characters.
constexpr std::size_t kMaxIdBytes = 512;

graph::Issue issue(const std::string& msg, json loc) {
    return graph::Issue{msg, std::move(loc)};
}

// Missing, non-string and empty values share one message; out is written only when the value
// passes.
std::optional<graph::Issue> text_at(const json& object, const char* key, std::size_t max_bytes,
                                    const json& loc, std::string& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string() ||
        found->get_ref<const std::string&>().empty())
        return issue(std::string("'") + key + "' must be a non-empty text", loc);
    if (found->get_ref<const std::string&>().size() > max_bytes)
        return issue(std::string("'") + key + "' is too long", loc);
    out = found->get<std::string>();
    return std::nullopt;
}

std::optional<graph::Issue> whole_at(const json& object, const char* key, std::int64_t min,
                                     const json& loc, std::int64_t& out) {
    const auto found = object.find(key);
    // Floats fail is_number_integer; unsigned values above INT64_MAX are refused before
    // conversion. E.g. revision 0 fails with min 1, generation -1 fails with min 0.
    if (found == object.end() || !found->is_number_integer() ||
        (found->is_number_unsigned() && found->get<std::uint64_t>() > INT64_MAX) ||
        found->get<std::int64_t>() < min)
        return issue(std::string("'") + key + "' must be a whole number of at least " +
                         std::to_string(min),
                     loc);
    out = found->get<std::int64_t>();
    return std::nullopt;
}

// Only checks presence and type; the caller indexes the member afterwards.
std::optional<graph::Issue> object_at(const json& body, const char* key) {
    const auto found = body.find(key);
    if (found == body.end() || !found->is_object())
        return issue(std::string("'") + key + "' must be an object", json::array({"body", key}));
    return std::nullopt;
}

std::optional<graph::Issue> read_pin(const json& body, JobRequest& request) {
    // Each object is checked before its fields, so a missing snapshot is reported rather than a
    // missing snapshot_id.
    if (auto problem = object_at(body, "snapshot"))
        return problem;
    const json& snapshot = body["snapshot"];
    if (auto p = text_at(snapshot, "snapshot_id", kMaxIdBytes,
                         json::array({"body", "snapshot", "snapshot_id"}), request.snapshot_id))
        return p;
    if (auto p = text_at(snapshot, "graph_digest", kMaxIdBytes,
                         json::array({"body", "snapshot", "graph_digest"}), request.graph_digest))
        return p;
    if (auto problem = object_at(body, "solution"))
        return problem;
    const json& solution = body["solution"];
    if (auto p = text_at(solution, "node_id", kMaxIdBytes,
                         json::array({"body", "solution", "node_id"}), request.node_id))
        return p;
    return whole_at(solution, "revision", 1, json::array({"body", "solution", "revision"}),
                    request.revision);
}

} // namespace

std::variant<JobRequest, graph::Issue> parse_job_request(const json& body) {
    // A non-object body is refused before any field is read.
    if (!body.is_object())
        return issue("the body must be an object", json::array({"body"}));
    JobRequest request;
    if (auto problem = read_pin(body, request))
        return *problem;
    if (auto p = whole_at(body, "generation", 0, json::array({"body", "generation"}),
                          request.generation))
        return *p;
    if (auto p = text_at(body, "idempotency_key", kMaxKeyBytes,
                         json::array({"body", "idempotency_key"}), request.idempotency_key))
        return *p;
    if (auto problem = object_at(body, "input"))
        return *problem;
    // The input is kept whole; beyond being an object, it is not checked here.
    request.input = body["input"];
    request.request_digest = json_digest(
        json{{"snapshot",
              {{"snapshot_id", request.snapshot_id}, {"graph_digest", request.graph_digest}}},
             {"solution", {{"node_id", request.node_id}, {"revision", request.revision}}},
             {"generation", request.generation},
             {"input", request.input}});
    return request;
}

graph::Issue input_issue(const std::string& pointer, const std::string& message) {
    json loc = json::array({"body", "input"});
    // "/a/0/b~1c" -> "a", 0, "b/c": a pointer's tokens, indexes as numbers.
    std::size_t at = 0;
    // The loop needs a leading '/': an empty pointer, the document root, leaves loc as body,
    // input.
    while (at < pointer.size() && pointer[at] == '/') {
        const std::size_t next = pointer.find('/', at + 1);
        std::string token =
            pointer.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // Replaces two characters, "~1" with "/" and any other "~x" with "~", then steps past the
        // result, so "~01" becomes "~1", not "/".
        for (std::size_t i = 0; (i = token.find('~', i)) != std::string::npos; ++i)
            token.replace(i, 2, i + 1 < token.size() && token[i + 1] == '1' ? "/" : "~");
        // Only all-digit tokens under ten digits become numbers, which keeps stoul in range;
        // "12345678901" stays text.
        const bool index = !token.empty() && token.size() < 10 &&
                           token.find_first_not_of("0123456789") == std::string::npos;
        loc.push_back(index ? json(std::stoul(token)) : json(token));
        // When no further '/' exists, the loop ends after this token.
        at = next == std::string::npos ? pointer.size() : next;
    }
    return issue(message, std::move(loc));
}

} // namespace talvek::temporal
