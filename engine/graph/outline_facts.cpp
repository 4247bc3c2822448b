#include "graph/outline_facts.hpp"

#include <algorithm>

namespace talvek::graph {
namespace {

constexpr int kBlockBits = 18; // 256 KiB blocks
constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kBlockBits);
// Enough for the kinds a graph may name; a body naming many odd ones just repeats them.
constexpr std::size_t kKnownKinds = 16;

} // namespace

EdgeKind edge_kind_of(std::string_view kind) {
    if (kind == "supported_by")
        return EdgeKind::supported_by;
    if (kind == "in_context_of")
        return EdgeKind::in_context_of;
    return EdgeKind::other;
}

// A text longer than a block gets a block of its own.
bool OutlineFacts::keep(std::string_view text, FactText& at) {
    // Strictly below a block's end, so a place never reaches into the block bits.
    if (blocks_.empty() || blocks_.back().size() + text.size() >= kBlockSize) {
        if (blocks_.size() == kMaxBlocks || text.size() > UINT32_MAX)
            return overflowed = true, false;
        blocks_.emplace_back().reserve(std::max(kBlockSize, text.size()));
    }
    std::string& block = blocks_.back();
    at = {static_cast<std::uint32_t>(((blocks_.size() - 1) << kBlockBits) | block.size()),
          static_cast<std::uint32_t>(text.size())};
    block.append(text);
    return true;
}

bool OutlineFacts::keep_kind(std::string_view kind, FactText& at) {
    for (const FactText known : kinds_)
        if (text(known) == kind)
            return at = known, true;
    if (!keep(kind, at))
        return false;
    if (kinds_.size() < kKnownKinds)
        kinds_.push_back(at);
    return true;
}

std::string_view OutlineFacts::text(FactText at) const {
    return std::string_view(blocks_[at.at >> kBlockBits])
        .substr(at.at & (kBlockSize - 1), at.length);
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
