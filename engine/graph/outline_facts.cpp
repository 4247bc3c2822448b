#include "graph/outline_facts.hpp"

namespace talvek::graph {
namespace {

// Enough for the kinds a graph may name; a body naming many odd ones just repeats them.
constexpr std::size_t kKnownKinds = 16;

} // namespace

FactText OutlineFacts::keep(std::string_view text) {
    const FactText at{static_cast<std::uint32_t>(texts.size()),
                      static_cast<std::uint32_t>(text.size())};
    texts.append(text);
    return at;
}

FactText OutlineFacts::keep_kind(std::string_view kind) {
    for (const FactText known : kinds_)
        if (text(known) == kind)
            return known;
    const FactText kept = keep(kind);
    if (kinds_.size() < kKnownKinds)
        kinds_.push_back(kept);
    return kept;
}

void set_revision(const Integer& revision, std::int64_t& value, std::uint8_t& flags) {
    value = revision.value;
    flags |= fact_has_revision;
    if (revision.is_unsigned_above_signed)
        flags |= fact_revision_unsigned;
}

std::optional<Integer> revision_of(std::int64_t value, std::uint8_t flags) {
    if (!(flags & fact_has_revision))
        return std::nullopt;
    return Integer{value, (flags & fact_revision_unsigned) != 0};
}

} // namespace talvek::graph
