// Identifiers inside the document are generated ("so-1", "sr-1", ...): node ids need not be
// XML names, and the node id travels as "ReqIF.ForeignID" instead.
#include "ingest/reqif_export.hpp"

#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

namespace talvek::ingest {
namespace {

// Text as XML character data or an attribute value. Line breaks and tabs are written as
// references so attribute values keep them; characters XML cannot carry are dropped.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            // Bytes below 0x20 other than tab and line breaks are dropped. Bytes from 0x80 up pass
            // unchanged, so UTF-8 text survives. Apostrophes stay as they are, since every
            // attribute here is written in double quotes.
            if (static_cast<unsigned char>(c) >= 0x20)
                out.push_back(c);
        }
    }
    return out;
}

// Returns a string as it is and a number in its JSON form (revision 1 gives "1"). Anything else,
// or a missing key, gives an empty text.
std::string text_of(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number())
        return found->dump();
    return {};
}

// Position i becomes the definition id ad-i, and object() writes its values by that position, so
// reordering this list relabels every value.
const char* const kAttributes[] = {"ReqIF.ForeignID", "ReqIF.Name", "ReqIF.Text",  "GSN.Kind",
                                   "GSN.Revision",    "GSN.Status", "GSN.Interval"};

// Builds the document in `out`. `stamp` is the creation time, written unescaped into the header
// and into every LAST-CHANGE.
struct Writer {
    std::string out;
    std::string stamp;

    // Indents two spaces per depth; the indentation is layout only.
    void line(int depth, const std::string& text) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += text;
        out += '\n';
    }

    void value(const std::string& definition, const std::string& text) {
        line(10, "<ATTRIBUTE-VALUE-STRING THE-VALUE=\"" + escaped(text) + "\">");
        line(11, "<DEFINITION>");
        line(12, "<ATTRIBUTE-DEFINITION-STRING-REF>" + definition +
                     "</ATTRIBUTE-DEFINITION-STRING-REF>");
        line(11, "</DEFINITION>");
        line(10, "</ATTRIBUTE-VALUE-STRING>");
    }

    void header(const std::string& title) {
        line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        line(0, "<REQ-IF xmlns=\"http://www.omg.org/spec/ReqIF/20110401/reqif.xsd\">");
        line(1, "<THE-HEADER>");
        line(2, "<REQ-IF-HEADER IDENTIFIER=\"header\">");
        line(3, "<CREATION-TIME>" + stamp + "</CREATION-TIME>");
        line(3, "<REQ-IF-TOOL-ID>Talvek V Studio</REQ-IF-TOOL-ID>");
        line(3, "<REQ-IF-VERSION>1.0</REQ-IF-VERSION>");
        line(3, "<SOURCE-TOOL-ID>Talvek V Studio</SOURCE-TOOL-ID>");
        line(3, "<TITLE>" + escaped(title) + "</TITLE>");
        line(2, "</REQ-IF-HEADER>");
        line(1, "</THE-HEADER>");
    }

    // Declares one text datatype, one object type with a string attribute for each kAttributes
    // entry, the two relation types and the specification type. The ids written here (dt-text,
    // ad-i, type-gsn-node, rt-kind, st-argument) are the ones later elements refer to.
    void types() {
        line(4, "<DATATYPES>");
        line(5, "<DATATYPE-DEFINITION-STRING IDENTIFIER=\"dt-text\" LAST-CHANGE=\"" + stamp +
                    "\" LONG-NAME=\"Text\" MAX-LENGTH=\"1000000\"/>");
        line(4, "</DATATYPES>");
        line(4, "<SPEC-TYPES>");
        line(5, "<SPEC-OBJECT-TYPE IDENTIFIER=\"type-gsn-node\" LAST-CHANGE=\"" + stamp +
                    "\" LONG-NAME=\"GSN node\">");
        line(6, "<SPEC-ATTRIBUTES>");
        for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
            line(7, "<ATTRIBUTE-DEFINITION-STRING IDENTIFIER=\"ad-" + std::to_string(i) +
                        "\" LAST-CHANGE=\"" + stamp + "\" LONG-NAME=\"" + kAttributes[i] + "\">");
            line(8, "<TYPE>");
            line(9, "<DATATYPE-DEFINITION-STRING-REF>dt-text</DATATYPE-DEFINITION-STRING-REF>");
            line(8, "</TYPE>");
            line(7, "</ATTRIBUTE-DEFINITION-STRING>");
        }
        line(6, "</SPEC-ATTRIBUTES>");
        line(5, "</SPEC-OBJECT-TYPE>");
        for (const char* kind : {"supported_by", "in_context_of"})
            line(5, std::string("<SPEC-RELATION-TYPE IDENTIFIER=\"rt-") + kind +
                        "\" LAST-CHANGE=\"" + stamp + "\" LONG-NAME=\"" + kind + "\"/>");
        line(5, "<SPECIFICATION-TYPE IDENTIFIER=\"st-argument\" LAST-CHANGE=\"" + stamp +
                    "\" LONG-NAME=\"GSN argument\"/>");
        line(4, "</SPEC-TYPES>");
    }

    void object(const nlohmann::json& node, const std::string& identifier) {
        line(5, "<SPEC-OBJECT IDENTIFIER=\"" + identifier + "\" LAST-CHANGE=\"" + stamp + "\">");
        line(6, "<VALUES>");
        const std::string id = text_of(node, "id");
        const std::string title = text_of(node, "title");
        // The first five values line up with ad-0 to ad-4. A node without a title uses its id as
        // its name.
        const std::string values[] = {id, title.empty() ? id : title, text_of(node, "statement"),
                                      text_of(node, "kind"), text_of(node, "revision")};
        for (std::size_t i = 0; i < std::size(values); ++i)
            value("ad-" + std::to_string(i), values[i]);
        auto uncertain = node.find("uncertain_value");
        // Status and interval are written only when uncertain_value is an object; an interval with
        // lower 0.1 and upper 0.9 is written as "[0.1, 0.9]".
        if (uncertain != node.end() && uncertain->is_object()) {
            value("ad-5", text_of(*uncertain, "proof_status"));
            auto interval = uncertain->find("interval");
            if (interval != uncertain->end() && interval->is_object())
                value("ad-6",
                      "[" + text_of(*interval, "lower") + ", " + text_of(*interval, "upper") + "]");
        }
        line(6, "</VALUES>");
        line(6, "<TYPE>");
        line(7, "<SPEC-OBJECT-TYPE-REF>type-gsn-node</SPEC-OBJECT-TYPE-REF>");
        line(6, "</TYPE>");
        line(5, "</SPEC-OBJECT>");
    }
};

// The node_id of the edge's source or target object, or empty when that end is missing or is not
// an object.
std::string node_ref(const nlohmann::json& edge, const char* end) {
    auto found = edge.find(end);
    return found != edge.end() && found->is_object() ? text_of(*found, "node_id") : "";
}

} // namespace

Result<std::string> export_reqif(const nlohmann::json& graph, const std::string& title,
                                 const std::string& created_at) {
    // Only a missing or non-array node list fails. Missing or malformed edges export as no
    // relations.
    if (!graph.is_object() || !graph.contains("nodes") || !graph["nodes"].is_array())
        return Result<std::string>::fail(ErrorCode::invalid_input, "the graph has no node list");
    const nlohmann::json& nodes = graph["nodes"];
    const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json& edges =
        graph.contains("edges") && graph["edges"].is_array() ? graph["edges"] : empty;

    Writer w;
    w.stamp = created_at;
    w.header(title);
    w.line(1, "<CORE-CONTENT>");
    w.line(2, "<REQ-IF-CONTENT>");
    w.types();

    // Only ids found here are accepted by the relations and the hierarchy below.
    std::unordered_map<std::string, std::string> identifier; // node id to SPEC-OBJECT id
    w.line(4, "<SPEC-OBJECTS>");
    // Non-object nodes are skipped, and a repeated id keeps its first node, so every SPEC-OBJECT
    // id is unique. Ids are numbered so-1, so-2 and on in order of first appearance.
    for (const auto& node : nodes) {
        if (!node.is_object())
            continue;
        const std::string id = text_of(node, "id");
        if (identifier.count(id) != 0)
            continue;
        identifier[id] = "so-" + std::to_string(identifier.size() + 1);
        w.object(node, identifier[id]);
    }
    w.line(4, "</SPEC-OBJECTS>");

    std::unordered_map<std::string, std::vector<std::string>> children;
    std::set<std::string> supported;
    w.line(4, "<SPEC-RELATIONS>");
    std::size_t relations = 0;
    for (const auto& edge : edges) {
        if (!edge.is_object())
            continue;
        const std::string kind = text_of(edge, "kind");
        const std::string source = node_ref(edge, "source"), target = node_ref(edge, "target");
        // An edge is written only when its kind is one of the two relation types and both ends
        // name exported nodes; other edges are dropped without error.
        if ((kind != "supported_by" && kind != "in_context_of") || identifier.count(source) == 0 ||
            identifier.count(target) == 0)
            continue;
        // Only supported_by builds the tree: it records the target as a child of the source and
        // marks the target as supported. in_context_of edges appear as relations but not in the
        // hierarchy.
        if (kind == "supported_by") {
            children[source].push_back(target);
            supported.insert(target);
        }
        // Relation ids count only the edges actually written.
        w.line(5, "<SPEC-RELATION IDENTIFIER=\"sr-" + std::to_string(++relations) +
                      "\" LAST-CHANGE=\"" + w.stamp + "\">");
        w.line(6, "<SOURCE>");
        w.line(7, "<SPEC-OBJECT-REF>" + identifier[source] + "</SPEC-OBJECT-REF>");
        w.line(6, "</SOURCE>");
        w.line(6, "<TARGET>");
        w.line(7, "<SPEC-OBJECT-REF>" + identifier[target] + "</SPEC-OBJECT-REF>");
        w.line(6, "</TARGET>");
        w.line(6, "<TYPE>");
        w.line(7, "<SPEC-RELATION-TYPE-REF>rt-" + kind + "</SPEC-RELATION-TYPE-REF>");
        w.line(6, "</TYPE>");
        w.line(5, "</SPEC-RELATION>");
    }
    w.line(4, "</SPEC-RELATIONS>");

    w.line(4, "<SPECIFICATIONS>");
    w.line(5, "<SPECIFICATION IDENTIFIER=\"spec-argument\" LAST-CHANGE=\"" + w.stamp +
                  "\" LONG-NAME=\"" + escaped(title) + "\">");
    w.line(6, "<TYPE>");
    w.line(7, "<SPECIFICATION-TYPE-REF>st-argument</SPECIFICATION-TYPE-REF>");
    w.line(6, "</TYPE>");
    // Nodes whose children have already been written once.
    std::set<std::string> expanded;
    std::size_t hierarchies = 0;
    // Iterative depth-first walk: deep arguments must not exhaust the stack.
    struct Open {
        std::string node;
        std::size_t next = 0;
        bool expand = false;
    };
    // Writes the opening of one hierarchy entry and pushes it onto the path. Children are written
    // only on a node's first visit; later visits, from a second parent or around a cycle, become
    // leaves, so the walk always ends.
    auto open_node = [&](std::vector<Open>& path, const std::string& id, int depth) {
        w.line(depth, "<SPEC-HIERARCHY IDENTIFIER=\"sh-" + std::to_string(++hierarchies) +
                          "\" LAST-CHANGE=\"" + w.stamp + "\">");
        w.line(depth + 1, "<OBJECT>");
        w.line(depth + 2, "<SPEC-OBJECT-REF>" + identifier[id] + "</SPEC-OBJECT-REF>");
        w.line(depth + 1, "</OBJECT>");
        const bool expand = expanded.insert(id).second && !children[id].empty();
        if (expand)
            w.line(depth + 1, "<CHILDREN>");
        path.push_back({id, 0, expand});
    };
    // Roots are goals that no supported_by edge points at. A goal inside a cycle is supported and
    // so is not a root: if A is supported by B and B by A, neither is listed.
    std::vector<std::string> roots;
    for (const auto& node : nodes)
        if (node.is_object() && text_of(node, "kind") == "goal" &&
            supported.count(text_of(node, "id")) == 0)
            roots.push_back(text_of(node, "id"));
    // The specification gets a CHILDREN element only when there is at least one root.
    if (!roots.empty())
        w.line(6, "<CHILDREN>");
    for (const std::string& root : roots) {
        std::vector<Open> path;
        open_node(path, root, 7);
        while (!path.empty()) {
            Open& top = path.back();
            // Each level nests two elements (SPEC-HIERARCHY and CHILDREN), so depth grows by 2: a
            // root sits at 7, its children at 9, its grandchildren at 11.
            const int depth = 7 + static_cast<int>(path.size() - 1) * 2;
            // Opens the next unvisited child, then continues at once, because push_back in
            // open_node may move the element that top refers to.
            if (top.expand && top.next < children[top.node].size()) {
                const std::string child = children[top.node][top.next++];
                open_node(path, child, depth + 2);
                continue;
            }
            // All children are done: close CHILDREN if it was opened, close the entry, and step
            // back to the parent.
            if (top.expand)
                w.line(depth + 1, "</CHILDREN>");
            w.line(depth, "</SPEC-HIERARCHY>");
            path.pop_back();
        }
    }
    if (!roots.empty())
        w.line(6, "</CHILDREN>");
    w.line(5, "</SPECIFICATION>");
    w.line(4, "</SPECIFICATIONS>");
    w.line(2, "</REQ-IF-CONTENT>");
    w.line(1, "</CORE-CONTENT>");
    w.line(0, "</REQ-IF>");
    return std::move(w.out);
}

} // namespace talvek::ingest
