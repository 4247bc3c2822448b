#include "service/project_service.hpp"

#include "common/canonical_json.hpp"
#include "common/clock.hpp"
#include "common/digest.hpp"
#include "core/fresh_memory.hpp"
#include "core/random.hpp"
#include "graph/declared_sources.hpp"
#include "graph/direct_import.hpp"
#include "graph/graph_validation.hpp"
#include "graph/parsed_canonical.hpp"
#include "service/snapshot_outline.hpp"
#include "service/source_registration.hpp"
#include "signoff/snapshot_followup.hpp"
#include "store/project_store.hpp"
#include "store/run_store.hpp"

#include <future>
#include <set>

namespace talvek::service {
namespace {

using nlohmann::json;

const std::set<std::string> kSectors = {"automotive", "aerospace", "robotics", "general"};

json project_record(const store::ProjectRow& row) {
    return {{"schema_version", "talvek-project/0.1"},
            {"project_id", row.project_id},
            {"title", row.title},
            {"sector", row.sector},
            {"created_at", row.created_at}};
}

std::string join_records(const std::vector<std::string>& records) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i)
            out += ',';
        out += records[i];
    }
    return out + "]";
}

struct ProjectParts {
    store::ProjectRow project;
    std::vector<std::string> sources, snapshots, runs;
};

// Stored records are spliced in as text: a project with large graphs is never re-parsed.
std::string document_text(const ProjectParts& parts) {
    return "{\"schema_version\":\"talvek-project-document/0.1\",\"project\":" +
           canonical_json(project_record(parts.project)) +
           ",\"revision\":" + std::to_string(parts.project.revision) +
           ",\"sources\":" + join_records(parts.sources) +
           ",\"snapshots\":" + join_records(parts.snapshots) +
           ",\"runs\":" + join_records(parts.runs) + "}";
}

std::vector<graph::Issue> check_new_project(const json& body) {
    std::vector<graph::Issue> issues;
    if (!body.is_object())
        return {{"the body must be a JSON object", json::array({"body"})}};
    const auto title = body.find("title");
    if (title == body.end() || !title->is_string() ||
        title->get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos)
        issues.push_back({"'title' must be a non-empty text", json::array({"body", "title"})});
    const auto sector = body.find("sector");
    if (sector != body.end() &&
        (!sector->is_string() || !kSectors.count(sector->get<std::string>())))
        issues.push_back({"'sector' must be automotive, aerospace, robotics or general",
                          json::array({"body", "sector"})});
    return issues;
}

using simdjson::dom::element;

// The member of that name; a name given twice means its last value, as when parsing into a map.
std::optional<element> member(element object, std::string_view key) {
    std::optional<element> found;
    for (auto m : object_of(object))
        if (m.key == key)
            found = m.value;
    return found;
}

// The expected revision when it is a positive integer.
std::optional<std::int64_t> expected_revision(element body) {
    const auto expected = member(body, "expected_revision");
    if (!expected)
        return std::nullopt;
    std::int64_t value = 0;
    if (expected->get_int64().get(value) != simdjson::SUCCESS || value < 1)
        return std::nullopt;
    return value;
}

std::vector<graph::Issue> check_import(element body) {
    if (!body.is_object())
        return {{"the body must be a JSON object", json::array({"body"})}};
    std::vector<graph::Issue> issues;
    if (!expected_revision(body))
        issues.push_back({"'expected_revision' must be a positive integer",
                          json::array({"body", "expected_revision"})});
    const auto graph = member(body, "graph");
    if (!graph) {
        issues.push_back({"'graph' is required", json::array({"body", "graph"})});
    } else {
        auto graph_issues = graph::validate_graph(*graph, json::array({"body", "graph"}));
        issues.insert(issues.end(), graph_issues.begin(), graph_issues.end());
    }
    return issues;
}

// Room for the record's head beside a graph as large as the body. Each declared source adds
// 23 bytes to the head and takes at least 31 in the body (a 50k-node graph declares 17,000);
// room reserved and never written costs no memory.
std::size_t record_room(std::size_t body_bytes) {
    return body_bytes + body_bytes / 31 * 23 + 1024;
}

struct PreparedSnapshot {
    std::string snapshot_id;
    std::string graph_digest;
    std::string record;
    std::vector<graph::NodeSpan> nodes;         // where each node sits in `record`
    graph::OutlineFacts outline;                // one node fact per span
    std::vector<graph::DeclaredSource> sources; // registered with the project if new to it
    std::string recorded_at;                    // also the new sources' registration time
};

// The record's head up to its graph, with a placeholder where the graph's digest goes.
struct SnapshotHead {
    std::string text;
    std::size_t digest_at = 0;
};

// The source ids are written as text: a graph may name tens of thousands.
SnapshotHead snapshot_head(PreparedSnapshot& prepared, const std::string& project_id,
                           std::vector<graph::DeclaredSource> sources) {
    prepared.snapshot_id = random_id("snap-");
    prepared.recorded_at = utc_now_iso();
    prepared.sources = std::move(sources);
    const std::string placeholder(64, '0');
    const json head = {{"schema_version", "talvek-snapshot/0.1"},
                       {"snapshot_id", prepared.snapshot_id},
                       {"project_id", project_id},
                       {"graph_digest", placeholder},
                       {"recorded_at", prepared.recorded_at},
                       {"origin", "imported_candidate"}};
    SnapshotHead out{canonical_json(head), 0};
    out.digest_at = out.text.find("\"graph_digest\":\"" + placeholder) + 16;
    out.text.pop_back(); // drop '}': the source ids, last in member order, and the graph follow
    out.text.append(",\"source_ids\":[");
    for (std::size_t i = 0; i < prepared.sources.size(); ++i) {
        if (i)
            out.text.push_back(',');
        append_canonical_text(prepared.sources[i].source_id, out.text);
    }
    out.text.append("],\"graph\":");
    return out;
}

// Digests the graph text that follows the head in the record and closes the record.
void seal_record(PreparedSnapshot& prepared, const SnapshotHead& head) {
    auto& record = prepared.record;
    prepared.graph_digest = sha256_hex(std::string_view(record).substr(head.text.size()));
    record.replace(head.digest_at, prepared.graph_digest.size(), prepared.graph_digest);
    record.push_back('}');
}

// A graph without a schema version (or with an empty one) is stored as version 0.5.
constexpr std::string_view kDefaultSchema = "0.5";

// Written from the parsed body itself: building the graph's records first cost more time and
// memory than the record (50k-node import: peak 7.9x -> 6.9x the body, 303 -> 125 MiB after ten).
PreparedSnapshot prepare_snapshot(const std::string& project_id, element graph,
                                  std::size_t graph_bytes_hint) {
    PreparedSnapshot prepared;
    const SnapshotHead head = snapshot_head(prepared, project_id, graph::declared_sources(graph));
    // The record is written once, in place: the head with a placeholder digest, then the
    // graph's canonical text, whose digest then replaces the placeholder. Copying a graph of
    // tens of megabytes from one buffer to the next would cost more than writing it.
    auto& record = prepared.record;
    record.reserve(head.text.size() + graph_bytes_hint + graph_bytes_hint / 16 + 64);
    record.append(head.text);
    prepared.nodes =
        graph::append_canonical_graph(graph, record, kDefaultSchema, &prepared.outline);
    seal_record(prepared, head);
    return prepared;
}

// Read straight from the body text when it is plainly a valid import, with no parse tree
// (50k-node import: peak 107-109 -> 69-71 MiB). The graph's canonical text is never longer than
// the body, so the record is written into one buffer and its head put in front afterwards.
std::optional<std::pair<std::int64_t, PreparedSnapshot>>
prepare_directly(const std::string& project_id, std::string& body) {
    PreparedSnapshot prepared;
    prepared.record.reserve(record_room(body.size()));
    populate_for_writing(prepared.record.data(), body.size());
    auto read = graph::read_import_directly(body, prepared.record, kDefaultSchema);
    if (!read)
        return std::nullopt;
    std::string().swap(body); // everything needed is in the record and the lists now
    const SnapshotHead head = snapshot_head(prepared, project_id, std::move(read->sources));
    prepared.record.insert(0, head.text);
    for (graph::NodeSpan& span : read->nodes) {
        span.begin += head.text.size();
        span.end += head.text.size();
    }
    prepared.nodes = std::move(read->nodes);
    prepared.outline = std::move(read->outline);
    seal_record(prepared, head);
    return std::pair{read->expected_revision, std::move(prepared)};
}

using PreparedImport = std::pair<std::int64_t, PreparedSnapshot>; // expected revision, snapshot

// Anything the direct reading does not take is parsed in full, which also names its problems.
Outcome<PreparedImport> prepare_import(const std::string& project_id, std::string& body) {
    if (auto direct = prepare_directly(project_id, body))
        return std::move(*direct);
    const std::size_t body_bytes = body.size();
    auto parsed = parse_json_body(body);
    if (!parsed)
        return invalid({{parsed.error().message, json::array({"body"})}});
    std::string().swap(body); // the parsed tape holds its own copy of every text
    if (auto issues = check_import(parsed->root); !issues.empty())
        return invalid(issues);
    const std::int64_t expected = *expected_revision(parsed->root);
    return PreparedImport{expected,
                          prepare_snapshot(project_id, *member(parsed->root, "graph"), body_bytes)};
}

Status register_sources(store::Connection& c, const std::string& project_id,
                        const PreparedSnapshot& snapshot) {
    std::size_t next = 0;
    return store::register_sources(c, project_id, [&](std::string& id, std::string& record) {
        if (next == snapshot.sources.size())
            return false;
        const graph::DeclaredSource& source = snapshot.sources[next++];
        id = source.source_id;
        write_source_registration(source, snapshot.recorded_at, record);
        return true;
    });
}

} // namespace

Outcome<std::string> list_projects(store::Database& db) {
    auto rows = db.read<std::vector<store::ProjectRow>>(
        [](store::Connection& c) { return store::list_projects(c); });
    if (!rows)
        return internal(rows.error());
    std::string out = "[";
    for (std::size_t i = 0; i < rows->size(); ++i) {
        if (i)
            out += ',';
        out += canonical_json(project_record((*rows)[i]));
    }
    return out + "]";
}

Outcome<std::string> create_project(store::Database& db, const json& body) {
    if (auto issues = check_new_project(body); !issues.empty())
        return invalid(issues);
    ProjectParts parts;
    parts.project.project_id = random_id("proj-", 6);
    parts.project.title = body["title"].get<std::string>();
    parts.project.sector = body.value("sector", std::string("general"));
    parts.project.created_at = utc_now_iso();
    parts.project.revision = 1;
    auto stored = db.write<Unit>(
        [&](store::Connection& c) { return store::insert_project(c, parts.project); });
    if (!stored)
        return internal(stored.error());
    return document_text(parts);
}

Outcome<std::string> project_document(store::Database& db, const std::string& project_id) {
    auto parts = db.read<std::optional<ProjectParts>>(
        [&](store::Connection& c) -> Result<std::optional<ProjectParts>> {
            auto project = store::find_project(c, project_id);
            if (!project)
                return project.error();
            if (!*project)
                return std::optional<ProjectParts>();
            ProjectParts found;
            found.project = **project;
            auto sources = store::source_records(c, project_id);
            auto snapshots = store::snapshot_records(c, project_id);
            auto runs = store::run_records(c, project_id);
            if (!sources)
                return sources.error();
            if (!snapshots)
                return snapshots.error();
            if (!runs)
                return runs.error();
            found.sources = std::move(*sources);
            found.snapshots = std::move(*snapshots);
            found.runs = std::move(*runs);
            return std::optional<ProjectParts>(std::move(found));
        });
    if (!parts)
        return internal(parts.error());
    if (!*parts)
        return failure(404, "project '" + project_id + "' does not exist");
    return document_text(**parts);
}

Outcome<ImportedSnapshot> import_snapshot(store::Database& db, const std::string& project_id,
                                          std::string body, std::string_view importer_header) {
    auto prepared = prepare_import(project_id, body);
    if (!prepared.ok())
        return prepared.failure();
    std::string().swap(body); // the record holds everything now; give the body back before writing
    const std::int64_t expected = prepared.value().first;
    PreparedSnapshot& snapshot = prepared.value().second;
    // Worked out on the second core while the transaction registers the sources; nothing
    // changes what it reads until it is taken.
    auto outline = std::async(std::launch::async, [&snapshot] {
        return analysis::outline_of(snapshot.outline, snapshot.nodes);
    });

    auto stored = db.write<Unit>([&](store::Connection& c) -> Status {
        auto project = store::find_project(c, project_id);
        if (!project)
            return project.error();
        if (!*project)
            return make_error(ErrorCode::not_found, "project '" + project_id + "' does not exist");
        if ((*project)->revision != expected)
            return make_error(ErrorCode::conflict, "expected revision " + std::to_string(expected) +
                                                       " but the project is at revision " +
                                                       std::to_string((*project)->revision));
        if (auto s = register_sources(c, project_id, snapshot); !s)
            return s;
        // The facts and the sources have done their work: their room goes to the copy of the
        // record SQLite makes to insert it, the import's highest point of memory.
        const Result<std::string> outline_bytes = outline.get();
        snapshot.outline = graph::OutlineFacts();
        std::vector<graph::DeclaredSource>().swap(snapshot.sources);
        if (auto s = store::insert_snapshot(c, project_id, snapshot.snapshot_id,
                                            snapshot.graph_digest, snapshot.record);
            !s)
            return s;
        if (auto s = keep_outline(c, project_id, snapshot.snapshot_id, outline_bytes); !s)
            return s;
        const signoff::NewSnapshot followed{project_id, snapshot.snapshot_id, snapshot.graph_digest,
                                            snapshot.record, &snapshot.nodes};
        if (auto s = signoff::follow_snapshot(c, followed, importer_header); !s)
            return s;
        return store::set_revision(c, project_id, expected + 1);
    });
    if (!stored)
        return refusal(stored.error());
    return ImportedSnapshot{std::move(snapshot.snapshot_id), std::move(snapshot.record)};
}

} // namespace talvek::service
