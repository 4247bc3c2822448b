// The append-only, hash-chained sign-off ledger. Each project's entries form one chain in
// log_id order: an entry's digest is SHA-256 over the previous entry's digest (64 zeros for
// the first) followed by the entry's canonical JSON, so changing, dropping or reordering any
// stored entry breaks the chain at that point.
#pragma once

#include "store/sqlite_connection.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::signoff {

extern const std::string kGenesisDigest;

std::string chain_digest(std::string_view previous_digest, std::string_view entry_text);

struct LedgerRow {
    std::int64_t log_id = 0;
    std::string node_id;
    std::string entry; // canonical JSON, as digested
    std::string previous_digest, entry_digest;
};

// Appends `entry` (an object; its log_id, project_id and node_id are set here) to the project's
// chain. Runs inside the caller's write transaction, so the entry commits with the change it
// records or not at all.
Result<LedgerRow> append_entry(store::Connection& c, const std::string& project_id,
                               const std::string& node_id, nlohmann::json entry);

// The node's entries, oldest first.
Result<std::vector<LedgerRow>> node_entries(store::Connection& c, const std::string& project_id,
                                            const std::string& node_id);

// The project's entries in chain order.
Result<std::vector<LedgerRow>> project_entries(store::Connection& c, const std::string& project_id);

// The stored entry with its two digests, as the history and the manifest show it.
std::string entry_record_text(const LedgerRow& row);

struct ChainCheck {
    bool valid = true;
    std::int64_t total = 0;
    std::string root_digest, latest_digest; // empty for an empty chain
    std::string error_message;
    std::optional<std::int64_t> tampered_log_id; // the first entry found broken
};

// Recomputes the project's whole chain, or only the node's entries (each checked against its
// own text and against the entry just before it in the project's chain).
Result<ChainCheck> verify_chain(store::Connection& c, const std::string& project_id,
                                const std::optional<std::string>& node_id);

} // namespace talvek::signoff
