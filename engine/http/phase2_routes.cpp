// Thin adapter: parse and check the body, run the model, answer the digested document.
#include "http/phase2_routes.hpp"

#include "common/json_input.hpp"
#include "http/json_response.hpp"
#include "phase2/phase2_request.hpp"
#include "phase2/servo_model.hpp"
#include "phase2/telemetry_document.hpp"
#include "service/outcome.hpp"
#include "users/role.hpp"

namespace talvek::http {

// Installs a single POST route. Body text that is not JSON is refused at "body", and request-shape
// issues are sent as they are before the model runs.
void install_phase2_routes(net::Router& routes, std::size_t body_limit) {
    routes.add(
        "POST", "/api/v1/cyberphysical/phase2/simulate", body_limit,
        [](net::Request& req, net::Response& res) {
            auto parsed = parse_untrusted_json(req.body);
            if (!parsed)
                return send_failure(res, service::invalid({{parsed.error().message,
                                                            nlohmann::json::array({"body"})}}));
            const phase2::ParsedPhase2Request request = phase2::parse_phase2_request(*parsed);
            if (!request.request)
                return send_failure(res, service::invalid(request.issues));
            // The simulation result is turned into a document body plus its digest. The digest
            // travels as a header beside the body, and the body is moved, not copied, into the
            // response.
            phase2::TelemetryResponse answer =
                phase2::telemetry_response(phase2::simulate_servo(*request.request));
            res.set_header(phase2::kDigestHeader, answer.digest);
            res.status = 200;
            res.set_body(std::move(answer.body), "application/json");
        },
        static_cast<int>(users::Role::viewer));
}

} // namespace talvek::http
