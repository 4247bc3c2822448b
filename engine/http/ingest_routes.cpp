// Thin adapters over the ingest service: read the body, call the reader, answer JSON.
#include "http/ingest_routes.hpp"

#include "common/clock.hpp"
#include "common/json_input.hpp"
#include "http/body_limits.hpp"
#include "http/json_response.hpp"
#include "ingest/bundled_samples.hpp"
#include "ingest/csv_requirements.hpp"
#include "ingest/import_collector.hpp"
#include "ingest/ingest_jobs.hpp"
#include "ingest/item_json.hpp"
#include "ingest/multipart_file.hpp"
#include "ingest/reqif_export.hpp"
#include "ingest/reqif_reader.hpp"
#include "service/project_presence.hpp"
#include "service/snapshot_records.hpp"
#include "store/project_store.hpp"
#include "users/role.hpp"

#include <fstream>
#include <memory>

namespace talvek::http {
namespace {

using net::Request;
using net::Response;
using service::Failure;
using service::Outcome;
using users::Role;

// Converts the role to its integer value, which is the form routes.add takes as the route's role
// requirement.
int needs(Role role) {
    return static_cast<int>(role);
}

void answer(Response& res, int status, Outcome<nlohmann::json>&& outcome) {
    if (!outcome.ok())
        return send_failure(res, outcome.failure());
    send_json(res, status,
              outcome.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A reader error coded too_large becomes 413, and every other reader error becomes 422. For
// example, a CSV with more rows than max_items fails with 413 only if map_csv reports too_large.
Failure unreadable(const Error& error) {
    return service::failure(error.code == ErrorCode::too_large ? 413 : 422, error.message);
}

// The collector is capped at max_items and receives items as the reader streams the text. The
// answer carries the finished items together with the collector's own object count.
Outcome<nlohmann::json> reqif_items(std::string_view text, std::size_t max_items) {
    ingest::ImportCollector collector(max_items);
    if (auto read = ingest::read_reqif_text(text, collector); !read)
        return unreadable(read.error());
    const auto items = collector.finish();
    return ingest::items_answer(items, collector.objects());
}

// For CSV, the count passed with the items is simply the number of mapped items.
Outcome<nlohmann::json> csv_items(std::string_view text, std::size_t max_items) {
    auto items = ingest::map_csv(text, max_items);
    if (!items)
        return unreadable(items.error());
    return ingest::items_answer(*items, items->size());
}

// The named text field of a JSON body.
Result<std::string> text_field(const std::string& body, const char* field) {
    // Text that is not JSON returns the parser's own error. The route then reports it at ["body",
    // field].
    auto parsed = parse_untrusted_json(body);
    if (!parsed)
        return parsed.error();
    // The body must be an object whose field holds a string. For example, {"xml_content": 5} or a
    // top-level array fails with invalid_input.
    if (!parsed->is_object() || !parsed->contains(field) || !(*parsed)[field].is_string())
        return Result<std::string>::fail(
            ErrorCode::invalid_input, std::string("the body needs a text field '") + field + "'");
    return (*parsed)[field].get<std::string>();
}

template <typename Parse> auto text_route(const char* field, Parse parse, std::size_t max_items) {
    return [field, parse, max_items](Request& req, Response& res) {
        auto text = text_field(req.body, field);
        // Swapping with an empty string releases the body's buffer, which clear() would keep.
        // Without this, the raw body and the extracted text would both stay in memory for the
        // whole parse.
        std::string().swap(req.body);
        if (!text)
            return send_failure(res, service::invalid({{text.error().message,
                                                        nlohmann::json::array({"body", field})}}));
        answer(res, 200, parse(*text, max_items));
    };
}

// Refuses at once what is plainly no ReqIF (not XML, another root, a document type
// declaration); an archive, or a document that fails further in, fails as a job.
std::optional<Failure> sniff(const std::string& path, const ingest::FilePart& part) {
    // Only the start of the file part is read: at most 64 KiB from the part's offset within the
    // spooled file.
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(part.offset));
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(part.length, 64 * 1024)),
                     '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The string is shrunk to what was actually read, so a short or truncated file leaves no
    // trailing NUL bytes.
    head.resize(static_cast<std::size_t>(in.gcount()));
    // An archive cannot be judged from its first bytes, so it is accepted here and left for the
    // job to open.
    if (ingest::looks_like_zip(head))
        return std::nullopt;
    // The sink discards everything it receives. Only whether the reader fails on the head matters.
    struct Ignore : ingest::ReqifSink {
        void header(const ingest::ReqifHeader&) override {}
        void object(ingest::SpecObject&&) override {}
        void relation(ingest::SpecRelation&&) override {}
        void hierarchy(const std::string&, const std::string&) override {}
    } ignore;
    ingest::ReqifReader reader(ignore);
    // The head is flagged as whole only when it covers the entire part. For example, a 200000-byte
    // part gives a 65536-byte head with whole false, so a document cut off at 64 KiB is not
    // treated as truncated.
    const bool whole = head.size() == part.length;
    if (auto read = reader.feed(head.data(), head.size(), whole); !read)
        return service::failure(422, read.error().message);
    return std::nullopt;
}

// The spooled body must be multipart and contain a part named "file"; the boundary comes from
// Content-Type. A missing part is a 422, and a failed sniff is answered before any job starts.
void upload(Request& req, Response& res, ingest::IngestJobs& jobs) {
    auto part = ingest::find_file_part(
        req.body_file, ingest::multipart_boundary(req.header("Content-Type")), "file");
    if (!part)
        return send_failure(res, service::failure(422, part.error().message));
    if (auto refused = sniff(req.body_file, *part))
        return send_failure(res, *refused);
    // The job takes the spooled file and the located part. An accepted job is answered with 202
    // and its JSON, while a failure to start becomes an internal error.
    auto job = jobs.start(std::move(req.body_file), std::move(*part));
    req.body_file.clear(); // the job's file now
    answer(res, 202,
           job ? Outcome<nlohmann::json>(std::move(*job))
               : Outcome<nlohmann::json>(service::internal(job.error())));
}

// An unknown job id gets 404. A known one gets 200 with the job's current status JSON.
void job_status(const std::string& id, Response& res, const ingest::IngestJobs& jobs) {
    auto job = jobs.status(id);
    if (!job)
        return send_failure(res, service::failure(404, "ingest job '" + id + "' does not exist"));
    answer(res, 200, std::move(*job));
}

// The snapshot's graph as a ReqIF file; 404 for a snapshot the project does not hold.
void export_snapshot(store::Database& db, const Request& req, Response& res) {
    const std::string& project_id = req.matches[1];
    const std::string& snapshot_id = req.matches[2];
    if (auto missing = service::missing_project(db, project_id))
        return send_failure(res, *missing);
    auto record = service::snapshot_record(db, project_id, snapshot_id);
    // The project must exist, and the snapshot record must hold a "graph" member. A record without
    // one is answered exactly like a missing snapshot.
    if (!record || !record->contains("graph"))
        return send_failure(res, service::failure(404, "snapshot '" + snapshot_id +
                                                           "' does not exist in this project"));
    const nlohmann::json& graph = (*record)["graph"];
    // The title falls back to the snapshot id when the graph has no graph_id.
    const std::string title = graph.value("graph_id", snapshot_id);
    // The export is stamped with the current UTC time, so two exports of the same snapshot can
    // differ. An export error is answered with 422.
    auto document = ingest::export_reqif(graph, title, utc_now_iso());
    if (!document)
        return send_failure(res, service::failure(422, document.error().message));
    res.status = 200;
    // The download is named after the snapshot id, for example "s1.reqif".
    res.set_header("Content-Disposition", "attachment; filename=\"" + snapshot_id + ".reqif\"");
    res.set_body(std::move(*document), "application/xml; charset=utf-8");
}

} // namespace

void install_ingest_routes(net::Router& routes, RequestGate&, store::Database& db,
                           const ingest::IngestSettings& settings) {
    // The job table is shared: every route lambda that captures it keeps it alive for as long as
    // the router holds that lambda.
    auto jobs = std::make_shared<ingest::IngestJobs>(settings);
    // max_items is copied out because settings may be a default-argument temporary. A lambda that
    // captured settings by reference would dangle after this call returns.
    const std::size_t max_items = settings.max_items;
    const std::string reqif = "/v1/integrations/reqif";
    const std::string project = "/v1/projects/([^/]+)";

    routes.add(
        "GET", reqif + "/sample", kNoBody,
        [max_items](const Request&, Response& res) {
            answer(res, 200, reqif_items(ingest::bundled_reqif_sample(), max_items));
        },
        needs(Role::viewer));
    routes.add(
        "GET", reqif + "/csv-sample", kNoBody,
        [max_items](const Request&, Response& res) {
            answer(res, 200, csv_items(ingest::bundled_csv_sample(), max_items));
        },
        needs(Role::viewer));
    // The text-parse routes use parse_body_bytes as their limit. They do not use the smaller
    // general limit.
    routes.add("POST", reqif + "/parse", settings.parse_body_bytes,
               text_route("xml_content", reqif_items, max_items), needs(Role::viewer));
    routes.add("POST", reqif + "/parse-csv", settings.parse_body_bytes,
               text_route("csv_content", csv_items, max_items), needs(Role::viewer));
    routes.add(
        "GET", reqif + "/template.csv", kNoBody,
        [](const Request&, Response& res) {
            res.status = 200;
            res.set_header("Content-Disposition",
                           "attachment; filename=\"supplier_safety_matrix_template.csv\"");
            res.set_body(std::string(ingest::bundled_csv_template()), "text/csv; charset=utf-8");
        },
        needs(Role::viewer));

    // This route is spooled: the body, up to upload_bytes, arrives as a file in req.body_file
    // rather than in req.body. An editor role is required because an upload starts a job.
    routes.add_spooled(
        "POST", "/v1/ingest/reqif-stream", settings.upload_bytes,
        [jobs](Request& req, Response& res) { upload(req, res, *jobs); }, needs(Role::editor));
    // The project is checked first. Otherwise the upload follows the same path as the unscoped
    // route.
    routes.add_spooled(
        "POST", project + "/ingest/reqif-stream", settings.upload_bytes,
        [jobs, &db](Request& req, Response& res) {
            if (auto missing = service::missing_project(db, req.matches[1]))
                return send_failure(res, *missing);
            upload(req, res, *jobs);
        },
        needs(Role::editor));
    // matches[1] is the project id and matches[2] is the snapshot id.
    routes.add(
        "GET", project + "/snapshots/([^/]+)/reqif", kNoBody,
        [&db](const Request& req, Response& res) { export_snapshot(db, req, res); },
        needs(Role::viewer));
    routes.add(
        "GET", "/v1/ingest/jobs/([^/]+)", kNoBody,
        [jobs](const Request& req, Response& res) { job_status(req.matches[1], res, *jobs); },
        needs(Role::viewer));
    // The job is looked up in the same shared table as the unscoped route. The project id is only
    // checked for existence and does not filter which jobs can be found.
    routes.add(
        "GET", project + "/ingest/jobs/([^/]+)", kNoBody,
        [jobs, &db](const Request& req, Response& res) {
            if (auto missing = service::missing_project(db, req.matches[1]))
                return send_failure(res, *missing);
            job_status(req.matches[2], res, *jobs);
        },
        needs(Role::viewer));
}

} // namespace talvek::http
