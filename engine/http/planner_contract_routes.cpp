// Thin adapters: read the JSON body, call the scanner or the contract check, answer JSON.
#include "http/planner_contract_routes.hpp"

#include "common/json_input.hpp"
#include "formal/contract_check.hpp"
#include "formal/contract_json.hpp"
#include "formal/contract_request.hpp"
#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "integrations/cpp_scan.hpp"
#include "service/project_presence.hpp"
#include "store/project_store.hpp"
#include "users/role.hpp"

#include <algorithm>

namespace talvek::http {
namespace {

using net::Request;
using net::Response;
using nlohmann::json;
using service::Outcome;

// JSON escaping can double a source's size; a little more covers the rest of the body.
constexpr std::size_t kScanBodyLimit = 2 * integrations::kMaxScanSourceBytes + 64 * 1024;

// This is the integer form of the viewer role, used so that every known user may call these
// routes.
const int kEveryUser = static_cast<int>(users::Role::viewer);

// Failures keep their own status; success is always 200 with compact JSON and invalid UTF-8
// replaced.
void answer(Response& res, Outcome<json>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, 200, outcome.value().dump(-1, ' ', false, json::error_handler_t::replace));
}

// Body text that is not JSON is refused at ["body"] before the handler runs. Otherwise the handler
// receives the request and the parsed value.
template <typename Handler> auto json_route(Handler handler) {
    return [handler](Request& req, Response& res) {
        auto parsed = parse_untrusted_json(req.body);
        if (!parsed)
            return send_failure(
                res, service::invalid({{parsed.error().message, json::array({"body"})}}));
        answer(res, handler(req, *parsed));
    };
}

// A scanner error coded too_large becomes 413. Any other scanner error is a validation failure
// located at ["body", "cpp_code"].
Outcome<json> scanned(Result<json>&& result) {
    if (result)
        return std::move(*result);
    if (result.code() == ErrorCode::too_large)
        return service::failure(413, result.error().message);
    return service::invalid({{result.error().message, json::array({"body", "cpp_code"})}});
}

// Request-shape issues are refused first. Only a well-formed request reaches the scanner, and its
// result goes through scanned.
Outcome<json> scan(const json& body) {
    auto parsed = integrations::parse_scan_request(body);
    if (!parsed.request)
        return service::invalid(parsed.issues);
    return scanned(
        integrations::scan_cpp_source(parsed.request->cpp_code, parsed.request->file_name));
}

// The check result is serialized together with the request it was computed from.
Outcome<json> verify(const json& body) {
    auto parsed = formal::parse_contracts_request(body);
    if (!parsed.request)
        return service::invalid(parsed.issues);
    return formal::contracts_json(*parsed.request, formal::check_contracts(*parsed.request));
}

} // namespace

void install_planner_contract_routes(net::Router& routes, RequestGate&, store::Database& db,
                                     std::size_t body_limit) {
    routes.add(
        "GET", "/v1/integrations/autoware/cpp-sample", kNoBody,
        [](const Request&, Response& res) {
            // The bundled header goes through the same scanner and error mapping as an uploaded
            // source, so this route needs no body.
            answer(res,
                   scanned(integrations::scan_cpp_source(integrations::bundled_planner_header(),
                                                         integrations::kBundledHeaderName)));
        },
        kEveryUser);
    // The limit is the larger of the two, so a small general body_limit never falls below what a
    // maximal source needs once it is JSON-escaped.
    routes.add("POST", "/v1/integrations/autoware/scan-cpp", std::max(body_limit, kScanBodyLimit),
               json_route([](const Request&, const json& body) { return scan(body); }), kEveryUser);
    routes.add("POST", "/v1/formal/verify-contracts", body_limit,
               json_route([](const Request&, const json& body) { return verify(body); }),
               kEveryUser);
    routes.add("POST", "/v1/projects/([^/]+)/formal/verify-contracts", body_limit,
               json_route([&db](const Request& req, const json& body) -> Outcome<json> {
                   // The project id from matches[1] must name an existing project. After that the
                   // check is the same as the unscoped route.
                   if (auto missing = service::missing_project(db, req.matches[1]))
                       return *missing;
                   return verify(body);
               }),
               kEveryUser);
}

} // namespace talvek::http
