// The ReqIF export of every reference argument: valid against the ReqIF 1.2 schema, and read
// back by the engine's own reader into the same nodes and relations.
#include "ingest/reqif_export.hpp"
#include "ingest/reqif_reader.hpp"
#include "recording_sink.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace talvek::ingest {
namespace {

using nlohmann::json;

// json::parse throws on a missing or malformed file, which fails the test that called it.
json load(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Every graph of the layout golden file: the reference projects and the edge cases.
std::vector<std::pair<std::string, json>> reference_graphs() {
    const std::string fixtures = TALVEK_FIXTURES;
    std::vector<std::pair<std::string, json>> graphs;
    const json golden = load(fixtures + "/layout/golden.json");
    // A case either embeds its graph or names a graph_file relative to the fixtures directory.
    for (const json& c : golden["cases"]) {
        if (c.contains("graph"))
            graphs.emplace_back(c["name"], c["graph"]);
        else
            graphs.emplace_back(c["name"],
                                load(fixtures + "/" + c["graph_file"].get<std::string>()));
    }
    return graphs;
}

// Missing keys give "" and non-strings give their JSON text. Bounds 0.9 and 1 therefore make the
// interval "[0.9, 1]", the form GSN.Interval is expected to hold.
std::string text(const json& object, const char* key) {
    if (!object.contains(key))
        return {};
    return object[key].is_string() ? object[key].get<std::string>() : object[key].dump();
}

using NodeRow = std::tuple<std::string, std::string, std::string, std::string, std::string>;
using EdgeRow = std::tuple<std::string, std::string, std::string>;

// Nodes and edges are compared as multisets, so their order is free but duplicates still count.
TEST(ReqifExport, EveryReferenceArgumentRoundTripsThroughTheReader) {
    const auto graphs = reference_graphs();
    // At least eight graphs, so an empty golden file cannot pass by having nothing to check.
    ASSERT_GE(graphs.size(), 8u);
    for (const auto& [name, graph] : graphs) {
        auto exported = export_reqif(graph, name, "2025-01-01T00:00:00.000Z");
        ASSERT_TRUE(exported) << name;
        test::RecordingSink sink;
        ASSERT_TRUE(read_reqif_text(*exported, sink)) << name;

        std::multiset<NodeRow> expected_nodes, read_nodes;
        for (const json& node : graph["nodes"]) {
            std::string status, interval;
            // Nodes without uncertain_value expect an empty status and interval, matching how the
            // value lambda reads an absent attribute.
            if (node.contains("uncertain_value")) {
                const json& u = node["uncertain_value"];
                status = text(u, "proof_status");
                interval =
                    "[" + text(u["interval"], "lower") + ", " + text(u["interval"], "upper") + "]";
            }
            expected_nodes.insert(
                {text(node, "id"), text(node, "kind"), text(node, "statement"), status, interval});
        }
        // Relations name spec object identifiers, so this maps each identifier back to the node id
        // carried in ReqIF.ForeignID before the edges are compared.
        std::map<std::string, std::string> id_of;
        for (std::size_t i = 0; i < sink.objects.size(); ++i) {
            auto value = [&](const char* n) {
                const AttributeValue* v = sink.value(i, n);
                return v ? v->text : std::string();
            };
            id_of[sink.objects[i].identifier] = value("ReqIF.ForeignID");
            read_nodes.insert({value("ReqIF.ForeignID"), value("GSN.Kind"), value("ReqIF.Text"),
                               value("GSN.Status"), value("GSN.Interval")});
        }
        EXPECT_EQ(read_nodes, expected_nodes) << name;

        std::multiset<EdgeRow> expected_edges, read_edges;
        for (const json& edge : graph["edges"])
            expected_edges.insert(EdgeRow(text(edge["source"], "node_id"),
                                          text(edge["target"], "node_id"), text(edge, "kind")));
        // An identifier missing from id_of reads as "" through operator[] and then shows up as a
        // mismatched edge.
        for (const SpecRelation& r : sink.relations)
            read_edges.insert({id_of[r.source], id_of[r.target], r.type_name});
        EXPECT_EQ(read_edges, expected_edges) << name;
        EXPECT_EQ(sink.headers.at(0).tool, "Talvek V Studio");
    }
}

// Nodes become so-1 to so-4 in graph order. Only the supported_by edges form the hierarchy, so C1,
// reached by an in_context_of edge, gets no link. The cycle stops where S1 repeats.
TEST(ReqifExport, TheHierarchyStartsAtRootClaimsAndSurvivesCycles) {
    const json graph = {{"nodes",
                         {{{"id", "G1"}, {"kind", "goal"}, {"statement", "top"}},
                          {{"id", "S1"}, {"kind", "strategy"}, {"statement", "split"}},
                          {{"id", "G2"}, {"kind", "goal"}, {"statement", "loops back"}},
                          {{"id", "C1"}, {"kind", "context"}, {"statement", "odd"}}}},
                        {"edges",
                         {{{"id", "e1"},
                           {"kind", "supported_by"},
                           {"source", {{"node_id", "G1"}}},
                           {"target", {{"node_id", "S1"}}}},
                          {{"id", "e2"},
                           {"kind", "supported_by"},
                           {"source", {{"node_id", "S1"}}},
                           {"target", {{"node_id", "G2"}}}},
                          {{"id", "e3"},
                           {"kind", "supported_by"},
                           {"source", {{"node_id", "G2"}}},
                           {"target", {{"node_id", "S1"}}}},
                          {{"id", "e4"},
                           {"kind", "in_context_of"},
                           {"source", {{"node_id", "G1"}}},
                           {"target", {{"node_id", "C1"}}}}}}};
    auto exported = export_reqif(graph, "cycle", "2025-01-01T00:00:00.000Z");
    ASSERT_TRUE(exported);
    test::RecordingSink sink;
    ASSERT_TRUE(read_reqif_text(*exported, sink));
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& [parent, child] : sink.links)
        links.emplace_back(parent, child);
    // G1 > S1 > G2 > S1 (already expanded, so a leaf there).
    EXPECT_EQ(links, (std::vector<std::pair<std::string, std::string>>{
                         {"so-1", "so-2"}, {"so-2", "so-3"}, {"so-3", "so-2"}}));
}

// Each export goes to a temp file, then one Python run with xmlschema validates all of them
// against the ReqIF schema. validate raises on the first invalid file, which makes the exit status
// non-zero.
TEST(ReqifExport, PassesTheReqif12Schema) {
    const std::string dir = ::testing::TempDir() + "/reqif-export";
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    const auto graphs = reference_graphs();
    ASSERT_GE(graphs.size(), 8u);
    for (const auto& [name, graph] : graphs) {
        auto exported =
            export_reqif(graph, name + " <&> \"quoted\"\nline", "2025-01-01T00:00:00.000Z");
        ASSERT_TRUE(exported) << name;
        files.push_back(dir + "/" + name + ".reqif");
        std::ofstream(files.back()) << *exported;
    }
    std::ostringstream script;
    script << "import sys, xmlschema\n"
           << "schema = xmlschema.XMLSchema(sys.argv[1])\n"
           << "for path in sys.argv[2:]:\n"
           << "    schema.validate(path)\n";
    std::ofstream(dir + "/validate.py") << script.str();
    std::string command =
        "/usr/bin/python3 " + dir + "/validate.py " + TALVEK_FIXTURES + "/reqif-schema/reqif.xsd";
    for (const std::string& file : files)
        command += " '" + file + "'";
    // Output goes to a log that is printed only when the status is not 0.
    command += " > " + dir + "/validate.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(dir + "/validate.log");
    std::ostringstream output;
    output << log.rdbuf();
    EXPECT_EQ(status, 0) << output.str();
}

} // namespace
} // namespace talvek::ingest
