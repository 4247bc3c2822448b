/*
 * Backs the analysis tests with small builders and readers: records turns test JSON into the
 * engine's graph records by dumping it and reading the text back, fixture and shared_fixture load
 * JSON files from two directories fixed by build macros, graph_of and edge build minimal graphs in
 * which every node, edge and endpoint carries revision 1, and read_zip and xml_error inspect what
 * the engine produces. records and read_zip report a failed read through a gtest expectation and
 * then return an empty result, so the calling test goes on, marked failed.
 */
#include "analysis/test/support.hpp"

#include "graph/graph_reader.hpp"

#include <expat.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <zip.h>

namespace talvek::analysis::test {

// Dumping and re-reading with kAnyDepth puts the JSON through the same text reader a stored graph
// goes through; on a read failure the test is failed and an empty GsnGraph is returned.
graph::GsnGraph records(const nlohmann::json& graph) {
    auto read = graph::read_graph_text(graph.dump(), graph::kAnyDepth);
    EXPECT_TRUE(read.ok()) << "a test graph must be JSON";
    return read ? std::move(*read) : graph::GsnGraph{};
}

using nlohmann::json;

namespace {
// A missing file only fails the expectation; the empty text that follows makes json::parse throw,
// which gtest reports as a failure of the running test.
json read_json(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::stringstream text;
    text << file.rdbuf();
    return json::parse(text.str());
}
} // namespace

json fixture(const std::string& relative_path) {
    // The relative path is joined to the build-supplied directory with a single slash.
    return read_json(std::string(TALVEK_ANALYSIS_FIXTURES) + "/" + relative_path);
}

json shared_fixture(const std::string& relative_path) {
    return read_json(std::string(TALVEK_SHARED_FIXTURES) + "/" + relative_path);
}

json edge(const std::string& id, const std::string& kind, const std::string& source,
          const std::string& target) {
    // The edge and both its endpoints pin revision 1, the same revision graph_of gives each node.
    return json{{"id", id},
                {"revision", 1},
                {"kind", kind},
                {"source", {{"node_id", source}, {"revision", 1}}},
                {"target", {{"node_id", target}, {"revision", 1}}}};
}

json graph_of(const std::vector<std::pair<std::string, std::string>>& nodes,
              const std::vector<std::pair<std::string, std::string>>& supports) {
    json graph = {{"schema_version", "0.5"},
                  {"graph_id", "test"},
                  {"revision", 1},
                  {"nodes", json::array()},
                  {"edges", json::array()}};
    for (const auto& [id, kind] : nodes)
        graph["nodes"].push_back({{"id", id}, {"revision", 1}, {"kind", kind}, {"statement", id}});
    for (const auto& [source, target] : supports)
        graph["edges"].push_back(edge(source + "-" + target, "supported_by", source, target));
    return graph;
}

std::vector<std::string> node_ids(const json& list) {
    std::vector<std::string> ids;
    for (const json& entry : list)
        ids.push_back(entry.at("node_id").get<std::string>());
    return ids;
}

ZipContents read_zip(const std::string& bytes) {
    ZipContents contents;
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip reads the buffer in place without taking it over, so bytes must outlive
    // the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive =
        source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : nullptr;
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    // On open failure the source is freed here because no archive took it over; on success
    // zip_close releases it instead.
    if (archive == nullptr) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return contents;
    }
    // Each entry is read whole into a string sized from its stat; an entry that cannot be opened
    // is skipped and so appears in neither names nor files.
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string data(static_cast<size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            continue;
        EXPECT_EQ(zip_fread(file, data.data(), stat.size), static_cast<zip_int64_t>(stat.size));
        zip_fclose(file);
        // names keeps archive order and any repeated name, while files keeps only the last data
        // stored under each name.
        contents.names.emplace_back(stat.name);
        contents.files[stat.name] = std::move(data);
    }
    zip_close(archive);
    zip_error_fini(&error);
    return contents;
}

std::string xml_error(const std::string& text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // Passing 1 as the final flag makes this single call parse the whole text, so an unclosed
    // element at the end is reported too; the problem reads as the error text followed by its
    // line.
    const bool ok =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    std::string problem = ok ? ""
                             : XML_ErrorString(XML_GetErrorCode(parser)) +
                                   std::string(" at line ") +
                                   std::to_string(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
    return problem;
}

} // namespace talvek::analysis::test
