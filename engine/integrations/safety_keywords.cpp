/*
 * Scores how strongly a planner variable's name and documentation point at one of five evidence
 * nodes, using a fixed table of weighted word stems. name_words and prose_words turn the name and
 * the doc comment into lower-case words. count then adds each matching term's weight into a shared
 * Tally: full weight for the name, half for prose. match_safety reads that Tally to choose the
 * evidence, add up a clamped score, take the bound direction from the heaviest term of the chosen
 * evidence, and build the keyword list and rationale. Word order, then table order, decides which
 * of two equal-weight terms is listed first.
 */
#include "integrations/safety_keywords.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace talvek::integrations {
namespace {

// Which side of its value a term guards: with lower the rationale calls a smaller value weaker,
// with upper a larger one. Only evidence-less terms carry none, and they never equal the chosen
// evidence, so none never decides the direction.
enum class Bound { lower, upper, none };

// One row of the keyword table. count records each row by its label, at most once per call, so the
// two velocity rows add at most one velocity weight from the name and one from the prose.
struct Term {
    std::string_view label;    // what the user sees as the matched term
    std::string_view stem;     // a word matches when it starts with the stem (or equals it)
    bool exact;                // short terms must be the whole word
    std::string_view evidence; // empty: adds to the score but names no evidence
    // Points toward the score. Prose matches get half, rounded down by integer division, so a 25
    // becomes 12.
    int weight;
    Bound bound;
};

constexpr std::string_view kDecel = "Sn-DECEL-LIMIT";
constexpr std::string_view kRadar = "Sn-RADAR";
constexpr std::string_view kLatency = "Sn-CAN-LATENCY";
constexpr std::string_view kFriction = "Sn-FRICTION";
constexpr std::string_view kCamera = "Sn-CAM";

// Every evidence id used in these rows has an entry in themes(), which the at() call in
// match_safety relies on. Stems are prefixes unless exact, so "dist" matches "distance" and "brak"
// matches both "brake" and "braking".
constexpr std::array<Term, 36> kTerms{{
    {"decel", "decel", false, kDecel, 35, Bound::lower},
    {"brake", "brak", false, kDecel, 30, Bound::lower},
    {"margin", "margin", false, kDecel, 30, Bound::lower},
    {"clearance", "clearance", false, kDecel, 25, Bound::lower},
    {"distance", "dist", false, kDecel, 25, Bound::lower},
    {"acceleration", "acc", false, kDecel, 20, Bound::upper},
    {"stop", "stop", false, kDecel, 15, Bound::lower},
    {"buffer", "buffer", false, kDecel, 15, Bound::lower},
    {"gap", "gap", true, kDecel, 15, Bound::lower},
    {"jerk", "jerk", false, kDecel, 15, Bound::upper},
    {"velocity", "velocity", false, kDecel, 20, Bound::upper},
    {"velocity", "vel", true, kDecel, 20, Bound::upper},
    {"speed", "speed", false, kDecel, 20, Bound::upper},
    {"ttc", "ttc", true, kDecel, 20, Bound::lower},
    {"radar", "radar", false, kRadar, 30, Bound::lower},
    {"lidar", "lidar", false, kRadar, 30, Bound::lower},
    {"detection", "detect", false, kRadar, 25, Bound::lower},
    {"lookahead", "lookahead", false, kRadar, 20, Bound::lower},
    {"search", "search", false, kRadar, 15, Bound::lower},
    {"range", "range", false, kRadar, 15, Bound::lower},
    {"obstacle", "obstacle", false, kRadar, 10, Bound::lower},
    {"latency", "laten", false, kLatency, 35, Bound::upper},
    {"delay", "delay", false, kLatency, 30, Bound::upper},
    {"timeout", "timeout", false, kLatency, 30, Bound::upper},
    {"hysteresis", "hysteresis", false, kLatency, 20, Bound::upper},
    {"can", "can", true, kLatency, 15, Bound::upper},
    {"comm", "comm", false, kLatency, 15, Bound::upper},
    {"ms", "ms", true, kLatency, 10, Bound::upper},
    {"friction", "friction", false, kFriction, 35, Bound::lower},
    {"mu", "mu", true, kFriction, 25, Bound::lower},
    {"camera", "camera", false, kCamera, 30, Bound::lower},
    {"fps", "fps", true, kCamera, 25, Bound::lower},
    {"threshold", "threshold", false, {}, 10, Bound::none},
    {"limit", "limit", false, {}, 10, Bound::none},
    {"safety", "safe", false, {}, 10, Bound::none},
    {"emergency", "emergency", false, {}, 10, Bound::none},
}};

// Phrase per evidence id for the rationale sentence; built once on first use and shared by every
// later call.
const std::map<std::string_view, std::string_view>& themes() {
    static const std::map<std::string_view, std::string_view> text{
        {kDecel, "the braking envelope (stopping distance and deceleration authority)"},
        {kRadar, "the obstacle detection range"},
        {kLatency, "the command latency budget"},
        {kFriction, "the road friction assumption"},
        {kCamera, "the camera perception rate"}};
    return text;
}

// rfind with start position 0 can only find the stem at the very beginning, so "stopping" matches
// the stem "stop", while exact terms such as "gap" need the whole word.
bool matches(const Term& term, const std::string& word) {
    return term.exact ? word == term.stem : word.rfind(term.stem, 0) == 0;
}

// Words of a comment, lower-cased. "can" in prose is the verb; only "CAN" names the bus.
std::vector<std::string> prose_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    std::string original;
    // The appended space makes the last word flush like any other. Any non-letter, digits
    // included, ends a word, so "[m/s^2]" yields "m" and "s".
    for (char ch : text + " ") {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalpha(c)) {
            word += static_cast<char>(std::tolower(c));
            original += ch;
        } else if (!word.empty()) {
            // original holds the same letters in their source case, so only the spelling CAN
            // survives; "Can" and "can" are dropped before term matching.
            if (word != "can" || original == "CAN")
                words.push_back(word);
            word.clear();
            original.clear();
        }
    }
    return words;
}

// Any of these substrings adds 5 to the score. "[m" alone already matches tags such as [m], [m/s]
// and [m/s^2].
bool has_unit_tag(const std::string& doc) {
    return doc.find("[m") != std::string::npos || doc.find("[s]") != std::string::npos ||
           doc.find("[ms]") != std::string::npos || doc.find("[deg") != std::string::npos;
}

// Filled by both count calls for one variable and read by match_safety only after both have run.
struct Tally {
    std::map<std::string_view, int> per_evidence;
    std::map<std::string_view, int> named;         // from the name alone: it decides the evidence
    std::vector<std::pair<const Term*, int>> hits; // term and the weight it brought
    // Sum of the evidence-less terms. It is added to the score but can never create a match on its
    // own.
    int generic = 0;
};

// divisor is 1 for the name and 2 for prose. name marks the call whose weights also go into named.
void count(Tally& tally, const std::vector<std::string>& words, int divisor, bool name) {
    // A fresh set per call, so a term found in the name is counted again, at half weight, when the
    // documentation has it too, while a repeated word within one text counts once.
    std::set<std::string_view> seen;
    for (const auto& word : words)
        for (const Term& term : kTerms) {
            // Each word is tried against every term, so one word can hit several labels. Hits
            // therefore follow word order first, then table order.
            if (!matches(term, word) || !seen.insert(term.label).second)
                continue;
            const int weight = term.weight / divisor;
            if (term.evidence.empty())
                tally.generic += weight;
            else
                tally.per_evidence[term.evidence] += weight;
            if (name && !term.evidence.empty())
                tally.named[term.evidence] += weight;
            tally.hits.emplace_back(&term, weight);
        }
}

} // namespace

// Splits on any non-alphanumeric character, before an upper-case letter that follows a lower-case
// one, and wherever a run of digits starts or stops. A run of capitals stays one word, so
// "HTTPTimeout" gives "httptimeout".
std::vector<std::string> name_words(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        const bool upper = std::isupper(c) != 0;
        const bool after_lower = i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        const bool digit_edge =
            i > 0 &&
            (std::isdigit(c) != 0) != (std::isdigit(static_cast<unsigned char>(name[i - 1])) != 0);
        if ((upper && after_lower) || digit_edge)
            flush();
        word += static_cast<char>(std::tolower(c));
    }
    flush();
    // kMaxDecel and m_margin: the prefix letter is not a word of the name.
    if (words.size() > 1 && (words.front() == "k" || words.front() == "m"))
        words.erase(words.begin());
    return words;
}

// Example: "stop_distance_margin" documented as "[m] Critical minimum forward stopping margin"
// gets 15+25+30 from the name and 7+15 from "stopping" and "margin" in prose. Sn-DECEL-LIMIT then
// totals 92, and the [m] tag adds 5 for a score of 97.
std::optional<SafetyMatch> match_safety(const CppVariable& variable) {
    Tally tally;
    count(tally, name_words(variable.name), 1, true);
    count(tally, prose_words(variable.doc_comment), 2, false);
    // When only generic terms matched, or none, there is nothing to point at, so there is no match
    // whatever the generic total.
    if (tally.per_evidence.empty())
        return std::nullopt;
    // The name's own terms choose the evidence; the documentation only breaks ties or stands in
    // for a name without safety terms.
    auto rank = [&](std::string_view evidence) {
        const auto named = tally.named.find(evidence);
        return std::make_pair(named == tally.named.end() ? 0 : named->second,
                              tally.per_evidence.at(evidence));
    };
    // max_element returns the first of equal maxima and the map is ordered by id, so a full tie
    // goes to the alphabetically earliest id.
    const auto best = std::max_element(
        tally.per_evidence.begin(), tally.per_evidence.end(),
        [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    SafetyMatch match;
    match.evidence_id = std::string(best->first);
    // Only the chosen evidence's total counts. Example: "comm_latency_threshold_ms" with "[ms] CAN
    // bus command latency budget" reaches 96 for latency, plus 10 generic and 5 for the tag,
    // giving 111, which the clamp cuts to 100.
    int score = best->second + tally.generic + (variable.is_ros_param ? 10 : 0) +
                (has_unit_tag(variable.doc_comment) ? 5 : 0);
    match.score = std::clamp(score, 0, 100);

    // The heaviest term of the chosen evidence decides the direction; the name outweighs prose.
    std::stable_sort(tally.hits.begin(), tally.hits.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    Bound bound = Bound::lower;
    bool bound_set = false;
    for (const auto& [term, weight] : tally.hits) {
        // Keywords keep first-seen order after sorting and skip repeated labels, so a term hit in
        // both name and prose is listed once.
        if (std::find(match.keywords.begin(), match.keywords.end(), term->label) ==
            match.keywords.end())
            match.keywords.emplace_back(term->label);
        // Only the first, and so heaviest, hit of the chosen evidence sets the bound. Hits of
        // other evidences and generic terms are passed over.
        if (!bound_set && term->evidence == best->first) {
            bound = term->bound;
            bound_set = true;
        }
    }
    match.direction = bound == Bound::upper ? "upper_bound" : "lower_bound";
    std::string terms;
    // At most four keywords are quoted in the rationale, even when more were found.
    for (std::size_t i = 0; i < match.keywords.size() && i < 4; ++i)
        terms += (i == 0 ? "'" : ", '") + match.keywords[i] + "'";
    match.rationale = "Safety terms " + terms + " tie '" + variable.name + "' to " +
                      std::string(themes().at(best->first)) + "; a " +
                      (bound == Bound::upper ? "larger" : "smaller") +
                      " value would weaken Evidence " + match.evidence_id + ".";
    return match;
}

} // namespace talvek::integrations
