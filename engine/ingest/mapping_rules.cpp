// Rules are tried in a fixed order and the first that matches wins, so the same export always
// maps the same way. A match on the artefact type scores the rule's full score; a match only
// on the id's prefix, the title or the statement scores less, because those say less.
#include "ingest/mapping_rules.hpp"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace talvek::ingest {
namespace {

// One row of the rule table: the GSN kind and full score it proposes, the keywords looked for
// among words, and the letters an id may begin with.
struct Rule {
    const char* code;
    const char* kind;
    double score;
    const char* reason;
    std::vector<std::string_view> words;                // single words or "two words"
    std::vector<std::string_view> id_starts;            // first token of the id
    // Filled once inside rules(); until then it is empty and any_phrase finds nothing for the
    // rule.
    std::vector<std::vector<std::string>> phrases = {}; // `words`, split once
};

std::vector<std::string> words_of(const std::string& text);

// Table order is the tie-break. A type such as "Test Requirement" hits is_test_solution before
// is_fsr_requirement and becomes a solution at 95, and "Hazard Goal" becomes a context.
const std::vector<Rule>& rules() {
    static std::vector<Rule> table = {
        {"is_context_hazard",
         "context",
         94,
         "Operational Hazard / ODD Constraint Match",
         {"hazard", "context", "odd", "operational design domain", "hara", "assumption",
          "environment"},
         {"haz", "hz", "ctx", "c", "odd", "a"}},
        {"is_test_solution",
         "solution",
         95,
         "Test Case / Verification Benchmark Match",
         {"test", "testcase", "verification", "validation", "evidence", "benchmark", "solution"},
         {"tc", "test", "sn", "ver", "val"}},
        {"is_strategy_rationale",
         "strategy",
         92,
         "Decomposition Strategy Argument",
         {"strategy", "decomposition", "rationale", "argument", "justification"},
         {"strat", "s", "st"}},
        {"is_safety_goal",
         "goal",
         98,
         "ISO 26262 Top-Level Safety Goal Match",
         {"safety goal", "safetygoal", "goal"},
         {"sg", "g"}},
        {"is_fsr_requirement",
         "goal",
         90,
         "Functional Safety Requirement Match",
         {"requirement", "fsr", "ssr", "tsr", "shall"},
         {"fsr", "ssr", "tsr", "req", "sr", "swr", "hsr", "sys"}},
    };
    // Splits each keyword into words exactly once, on the first call; a function-local static is
    // initialised only once even when threads make that first call together.
    static const bool split = [] {
        for (Rule& rule : table)
            for (std::string_view phrase : rule.words)
                rule.phrases.push_back(words_of(std::string(phrase)));
        return true;
    }();
    (void)split;
    return table;
}

// Lower-case words; "SafetyGoal" and "safety_goal" both read "safety goal".
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            words.push_back(std::move(word));
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        // A capital after a lower-case letter starts a new word, so "SafetyGoal" gives safety and
        // goal. "SG1" stays the single word sg1, because capitals after capitals and digits run
        // on.
        const bool camel_break =
            std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(text[i - 1]));
        if (camel_break)
            flush();
        word.push_back(static_cast<char>(std::tolower(c)));
    }
    flush();
    return words;
}

// A keyword matches whole words (a plural "s" allowed), several words in a row.
bool has_parts(const std::vector<std::string>& words, const std::vector<std::string>& parts) {
    // Slides the keyword over every starting position. Each word must equal its part or the part
    // plus s, so "goals" matches goal but "goalpost" does not.
    if (parts.empty() || words.size() < parts.size())
        return false;
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < parts.size() && all; ++k) {
            const std::string& w = words[i + k];
            all = w == parts[k] || w == parts[k] + "s";
        }
        if (all)
            return true;
    }
    return false;
}

bool has_phrase(const std::vector<std::string>& words, std::string_view phrase) {
    return has_parts(words, words_of(std::string(phrase)));
}

bool any_phrase(const std::vector<std::string>& words, const Rule& rule) {
    for (const auto& parts : rule.phrases)
        if (has_parts(words, parts))
            return true;
    return false;
}

// Only the leading letters count: "REQ_12" reads req and "SG-01" reads sg. An id that starts with
// a digit reads as empty and matches no rule.
bool id_starts_with(const std::string& raw_id, const Rule& rule) {
    std::string first;
    for (char c : raw_id) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        first.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    for (std::string_view start : rule.id_starts)
        if (first == start)
            return true;
    return false;
}

// Scores the rule's full score less the penalty and appends where it matched to the reason;
// is_safety_goal found by id prefix gives 98 - 8 = 90.
RoleProposal from(const Rule& rule, double penalty, const char* where) {
    std::string reason = rule.reason;
    if (where != nullptr)
        reason += std::string(" (") + where + ")";
    return {rule.kind, rule.score - penalty, rule.code, std::move(reason)};
}

} // namespace

std::optional<RoleProposal> role_from_type(const std::string& type_name) {
    const auto type_words = words_of(type_name);
    for (const Rule& rule : rules())
        if (any_phrase(type_words, rule))
            return from(rule, 0, nullptr);
    return std::nullopt;
}

// The steps run from strongest to weakest evidence, each with a larger penalty: type 0, id prefix
// 8, title 15, statement 25. Within a step the rule order decides, so a statement with both
// "shall" and "environment" becomes a context at 94 - 25 = 69.
RoleProposal propose_role(const RawRequirement& requirement) {
    if (auto by_type = role_from_type(requirement.type_name))
        return std::move(*by_type);
    for (const Rule& rule : rules())
        if (id_starts_with(requirement.raw_id, rule))
            return from(rule, 8, "matched on the id prefix");
    const auto title_words = words_of(requirement.title);
    for (const Rule& rule : rules())
        if (any_phrase(title_words, rule))
            return from(rule, 15, "matched on the title");
    const auto statement_words = words_of(requirement.statement);
    for (const Rule& rule : rules())
        if (any_phrase(statement_words, rule))
            return from(rule, 25, "matched on the statement");
    // Nothing matched anywhere: the item is proposed as a goal at 50 so that a reviewer sees it.
    return {"goal", 50, "low_score_fallback",
            "No rule matched the type, id, title or statement; proposed as a goal for review"};
}

std::string connection_kind(const std::string& kind, const std::string& link_type) {
    const auto words = words_of(link_type);
    // The link type is checked before the kind, and context before supported. "SupportedBy" gives
    // supported_by for any kind, while an empty link type falls back to the kind.
    if (has_phrase(words, "in context of") || has_phrase(words, "context"))
        return "in_context_of";
    if (has_phrase(words, "supported by") || has_phrase(words, "supports"))
        return "supported_by";
    return kind == "context" ? "in_context_of" : "supported_by";
}

MappingItem map_requirement(RawRequirement requirement) {
    RoleProposal role = propose_role(requirement);
    MappingItem item;
    item.raw = std::move(requirement);
    item.kind = std::move(role.kind);
    item.score = role.score;
    item.rule = std::move(role.rule);
    item.reason = std::move(role.reason);
    return item;
}

} // namespace talvek::ingest
