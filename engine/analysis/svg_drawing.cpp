// The argument as a standalone SVG drawing for audit archives: the canvas layout, GSN shapes per
// node kind, status colours, and the gap scan's findings marked.
#include "analysis/analysis.hpp"
#include "analysis/graph_index.hpp"
#include "analysis/layout.hpp"
#include "analysis/svg_text.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <unordered_set>

namespace talvek::analysis {
namespace {

using nlohmann::json;
using namespace layout_metrics;

// Space kept past the right and bottom edges of the farthest card; an empty drawing is one card
// plus this on each side.
constexpr double margin = 60;
// Column width handed to wrap_words; oval and evidence cards subtract from it below.
constexpr size_t statement_columns = 38;
constexpr size_t statement_lines = 5;

struct Palette {
    const char* stroke;
    const char* label;
};

std::string text_or_empty(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}

// A node without an uncertain value, or with a missing or empty proof status, shows as UNKNOWN.
std::string status_of(const graph::GsnNode& node) {
    const std::string status =
        node.uncertain_value ? text_or_empty(node.uncertain_value->proof_status) : std::string();
    return status.empty() ? "UNKNOWN" : status;
}

// A gap overrides the status colour, and any status other than the three named ones is drawn grey.
Palette palette_for(const std::string& status, bool gap) {
    if (gap)
        return {"#EF4444", "#B91C1C"};
    if (status == "PROVEN")
        return {"#16A34A", "#15803D"};
    if (status == "PARTIAL")
        return {"#D97706", "#B45309"};
    if (status == "UNPROVEN")
        return {"#DC2626", "#B91C1C"};
    return {"#71717A", "#52525B"};
}

// Collects every node id the gap scan names: claims without evidence, both ends of each
// stale-evidence entry, and every member of each support cycle.
std::unordered_set<std::string> gap_set(const graph::GsnGraph& graph) {
    const json report = scan_gaps(graph);
    std::unordered_set<std::string> gaps;
    for (const json& claim : report["claims_without_evidence"])
        gaps.insert(claim["node_id"].get<std::string>());
    for (const json& stale : report["stale_evidence"]) {
        gaps.insert(stale["evidence"]["node_id"].get<std::string>());
        gaps.insert(stale["current_target"]["node_id"].get<std::string>());
    }
    for (const json& cycle : report["support_cycles"])
        for (const json& id : cycle["node_ids"])
            gaps.insert(id.get<std::string>());
    return gaps;
}

// Prints with the stream's default formatting, so a whole coordinate such as 390.0 comes out as
// 390.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The GSN outline of a node kind inside the card box at (x, y).
std::string shape(NodeKind kind, double x, double y, const Palette& palette, bool gap) {
    // Gaps are dashed boldly; an unknown kind is drawn as a plain box with a fine dash.
    const char* dash = gap                         ? " stroke-dasharray=\"8 4\""
                       : kind == NodeKind::unknown ? " stroke-dasharray=\"3 3\""
                                                   : "";
    // Every outline is filled white so it covers the edge lines drawn beneath; gap outlines are
    // also thicker.
    const std::string stroke = std::string(" fill=\"#FFFFFF\" stroke=\"") + palette.stroke +
                               "\" stroke-width=\"" + (gap ? "3" : "2") + "\"" + dash;
    const std::string box = "x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" +
                            number(card_width) + "\" height=\"" + number(card_height) + "\"";
    switch (kind) {
    case NodeKind::goal:
        return "<rect " + box + stroke + "/>";
    case NodeKind::strategy: {
        // The top edge is shifted right by skew and the bottom edge left, staying inside the card
        // box; at x=80 the corners run 98, 340, 322 and 80.
        const double skew = 18;
        return "<polygon points=\"" + number(x + skew) + "," + number(y) + " " +
               number(x + card_width) + "," + number(y) + " " + number(x + card_width - skew) +
               "," + number(y + card_height) + " " + number(x) + "," + number(y + card_height) +
               "\"" + stroke + "/>";
    }
    case NodeKind::solution:
        // A radius of half the card height, 75, makes the short sides fully round.
        return "<rect " + box + " rx=\"" + number(card_height / 2) + "\"" + stroke + "/>";
    case NodeKind::context:
        return "<rect " + box + " rx=\"22\"" + stroke + "/>";
    case NodeKind::assumption:
    case NodeKind::justification:
        // The ellipse fills the card box: centred in it, with radii 130 and 75.
        return "<ellipse cx=\"" + number(x + card_width / 2) + "\" cy=\"" +
               number(y + card_height / 2) + "\" rx=\"" + number(card_width / 2) + "\" ry=\"" +
               number(card_height / 2) + "\"" + stroke + "/>";
    case NodeKind::unknown:
        break;
    }
    // Reached for unknown kinds, and for any value the switch does not name.
    return "<rect " + box + stroke + "/>";
}

std::string card(const GraphIndex& index, int node, const CardPosition& at, bool gap) {
    const graph::GsnNode& model = *index.nodes[static_cast<size_t>(node)];
    const NodeKind kind = index.kinds[static_cast<size_t>(node)];
    const std::string status = status_of(model);
    const Palette palette = palette_for(status, gap);
    // Rounded outlines (evidence, ellipses) need the text kept clear of their curves.
    const bool oval = kind == NodeKind::assumption || kind == NodeKind::justification;
    // Left text inset per outline, with the wrap width below narrowed by 8 and 6 columns for the
    // same two shapes.
    const double inset = oval ? 40 : kind == NodeKind::solution ? 32 : 18;
    const double text_x = at.x + inset;

    std::string out = "<g class=\"gsn-node\" data-node-id=\"" +
                      xml_escape(index.ids[static_cast<size_t>(node)]) + "\" data-kind=\"" +
                      xml_escape(text_or_empty(model.kind)) + "\">";
    out += shape(kind, at.x, at.y, palette, gap);
    out += "<text x=\"" + number(text_x) + "\" y=\"" + number(at.y + 24) +
           "\" font-size=\"13\" font-weight=\"bold\" fill=\"#18181B\">" +
           xml_escape(index.ids[static_cast<size_t>(node)]) + "</text>";
    // Status label right-aligned 16 units inside the card's right edge; a gap shows GAP instead of
    // the status.
    out += "<text x=\"" + number(at.x + card_width - 16) + "\" y=\"" + number(at.y + 24) +
           "\" font-size=\"10\" text-anchor=\"end\" fill=\"" + palette.label + "\">" +
           (gap ? std::string("GAP") : xml_escape(status)) + "</text>";
    // Each line is escaped only after wrapping, so entity text neither counts toward the column
    // width nor gets split across lines.
    const auto lines = wrap_words(xml_characters(text_or_empty(model.statement)),
                                  oval                         ? statement_columns - 8
                                  : kind == NodeKind::solution ? statement_columns - 6
                                                               : statement_columns,
                                  statement_lines);
    // Lines start 46 below the card top and sit 15 apart, so the fifth lands at y+106, clear of
    // the interval line at y+136.
    for (size_t i = 0; i < lines.size(); ++i)
        out += "<text x=\"" + number(text_x) + "\" y=\"" +
               number(at.y + 46 + 15 * static_cast<double>(i)) +
               "\" font-size=\"11\" fill=\"#3F3F46\">" + xml_escape(lines[i]) + "</text>";
    // Printed as [lower, upper] near the card bottom; a missing bound prints as empty text.
    if (model.uncertain_value && model.uncertain_value->interval) {
        const graph::Interval& interval = *model.uncertain_value->interval;
        out += "<text x=\"" + number(text_x) + "\" y=\"" + number(at.y + card_height - 14) +
               "\" font-size=\"10\" fill=\"#52525B\">[" +
               xml_escape(text_or_empty(interval.lower)) + ", " +
               xml_escape(text_or_empty(interval.upper)) + "]</text>";
    }
    return out + "</g>\n";
}

// A cubic curve from the bottom centre of the supported card to the top centre of its support,
// pulled vertically by at least 40; with rows 248 apart the gap is 98, so bend is 49.
std::string support_path(const CardPosition& from, const CardPosition& to) {
    const double x1 = from.x + card_width / 2, y1 = from.y + card_height;
    const double x2 = to.x + card_width / 2, y2 = to.y;
    const double bend = std::max(40.0, std::abs(y2 - y1) / 2);
    return "<path d=\"M" + number(x1) + "," + number(y1) + " C" + number(x1) + "," +
           number(y1 + bend) + " " + number(x2) + "," + number(y2 - bend) + " " + number(x2) + "," +
           number(y2) +
           "\" fill=\"none\" stroke=\"#71717A\" stroke-width=\"2\" "
           "marker-end=\"url(#supported-by)\"/>\n";
}

// Straight dashed line from the owner's right-edge midpoint to the side card's left-edge midpoint.
std::string context_path(const CardPosition& from, const CardPosition& to) {
    return "<path d=\"M" + number(from.x + card_width) + "," + number(from.y + card_height / 2) +
           " L" + number(to.x) + "," + number(to.y + card_height / 2) +
           "\" fill=\"none\" stroke=\"#71717A\" stroke-width=\"2\" stroke-dasharray=\"4 4\" "
           "marker-end=\"url(#in-context-of)\"/>\n";
}

// Arrowheads for the two edge kinds: solid grey for support, white with a grey outline for
// context; refX 10 puts the tip at the path's end.
const char* definitions =
    "<defs>"
    "<marker id=\"supported-by\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" "
    "markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#71717A\"/></marker>"
    "<marker id=\"in-context-of\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"8\" "
    "markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#FFFFFF\" "
    "stroke=\"#71717A\"/></marker>"
    "</defs>\n";

} // namespace

std::string draw_argument_svg(const graph::GsnGraph& graph) {
    const GraphIndex index = index_graph(graph);
    const ArgumentLayout layout = compute_layout(index);
    const std::unordered_set<std::string> gaps = gap_set(graph);

    // Size starts at one card plus margins so an empty graph still yields a valid drawing, then
    // grows to the farthest card; positions already include the layout's own left and top margins.
    double width = 2 * margin + card_width, height = 2 * margin + card_height;
    for (const CardPosition& at : layout.positions) {
        width = std::max(width, at.x + card_width + margin);
        height = std::max(height, at.y + card_height + margin);
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " +
                      number(width) + " " + number(height) +
                      "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
    out += "<title>" + xml_escape(text_or_empty(graph.graph_id)) + "</title>\n";
    out += definitions;
    // Edges go out before nodes so the white-filled cards are painted over the lines' ends.
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#FAFAFA\"/>\n<g class=\"gsn-edges\">\n";
    for (int node = 0; node < index.size(); ++node) {
        // Every support edge is drawn, including those the layout cut to give cycles finite
        // depths.
        for (int slot = index.children.begin(node); slot < index.children.end(node); ++slot)
            out += support_path(layout.positions[static_cast<size_t>(node)],
                                layout.positions[static_cast<size_t>(
                                    index.children.items[static_cast<size_t>(slot)])]);
        for (int slot = index.contexts.begin(node); slot < index.contexts.end(node); ++slot)
            out += context_path(layout.positions[static_cast<size_t>(node)],
                                layout.positions[static_cast<size_t>(
                                    index.contexts.items[static_cast<size_t>(slot)])]);
    }
    out += "</g>\n<g class=\"gsn-nodes\">\n";
    for (int node = 0; node < index.size(); ++node)
        out += card(index, node, layout.positions[static_cast<size_t>(node)],
                    gaps.count(std::string(index.ids[static_cast<size_t>(node)])) > 0);
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace talvek::analysis
