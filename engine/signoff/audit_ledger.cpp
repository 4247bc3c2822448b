/*
 * Stores and checks a per-project hash chain of ledger entries in SQLite. append_entry takes the
 * next log_id, which is numbered across all projects, and finds the project's latest digest below
 * it. It then stamps the id, project and node into the entry, digests the canonical text together
 * with that previous digest, and inserts the row. verify_chain walks the rows in log_id order,
 * recomputing each digest and each link, and note records the first fault while still counting
 * rows and tracking the root and latest digests.
 */
#include "signoff/audit_ledger.hpp"

#include "common/canonical_json.hpp"
#include "common/digest.hpp"

namespace talvek::signoff {

// Sixty-four zero characters, the hex length of a SHA-256 digest, stand in as the previous digest
// of a project's first entry.
const std::string kGenesisDigest(64, '0');

namespace {

using nlohmann::json;

// Returns the project's digest at the highest log_id strictly below before_log_id, or the genesis
// digest when there is none. Because ids are numbered across projects, the project's previous
// entry is not simply before_log_id minus one.
Result<std::string> last_digest_before(store::Connection& c, const std::string& project_id,
                                       std::int64_t before_log_id) {
    store::Statement q(c.handle(), "SELECT entry_digest FROM audit_ledger WHERE project_id = ? "
                                   "AND log_id < ? ORDER BY log_id DESC LIMIT 1");
    if (!q.prepared())
        return c.last_error("prepare ledger head query");
    q.bind(1, project_id).bind(2, before_log_id);
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return kGenesisDigest;
    if (rc != SQLITE_ROW)
        return c.last_error("read ledger head");
    return q.text(0);
}

Result<std::int64_t> next_log_id(store::Connection& c) {
    // Rows are never deleted, so the largest id only grows.
    store::Statement q(c.handle(), "SELECT COALESCE(MAX(log_id), 0) + 1 FROM audit_ledger");
    if (!q.prepared() || q.step() != SQLITE_ROW)
        return c.last_error("read next ledger id");
    return q.integer(0);
}

// Whether canonical `text` has the top-level member `member` ("\"key\":value"). Inside a
// canonical string every quote is escaped, so `{"key":` or `,"key":` only stands where the
// member itself does, and the character after the value ends it.
bool has_member(std::string_view text, std::string_view member) {
    // Every occurrence is tried in turn. For member "log_id":7, the text {"log_id":7,"x":1}
    // matches through its '{' before and ',' after, while {"log_id":70} is rejected by the '0'
    // that follows.
    for (auto at = text.find(member); at != std::string_view::npos;
         at = text.find(member, at + 1)) {
        const std::size_t after = at + member.size();
        if (at > 0 && (text[at - 1] == '{' || text[at - 1] == ',') && after < text.size() &&
            (text[after] == ',' || text[after] == '}'))
            return true;
    }
    return false;
}

// The stored text must be the entry its row claims to be. Searched, not parsed: parsing every
// entry tripled the time to verify a chain of 100,000 (bench/signoff_ledger_bench.cpp).
bool entry_matches_row(const LedgerRow& row, const std::string& project_id) {
    // Values are written here exactly as the canonical form writes them, so each search string
    // matches the stored member byte for byte.
    return has_member(row.entry, "\"log_id\":" + std::to_string(row.log_id)) &&
           has_member(row.entry, "\"project_id\":" + canonical_json(project_id)) &&
           has_member(row.entry, "\"node_id\":" + canonical_json(row.node_id));
}

// Empty when the row holds up; otherwise what is wrong with it.
std::string row_fault(const LedgerRow& row, const std::string& expected_previous,
                      const std::string& project_id) {
    const std::string id = "#" + std::to_string(row.log_id);
    // The checks run link first, then digest, then content, and the first one that fails gives the
    // returned message.
    if (row.previous_digest != expected_previous)
        return "ledger entry " + id + " does not follow the entry before it in the chain";
    if (chain_digest(row.previous_digest, row.entry) != row.entry_digest)
        return "ledger entry " + id + " does not match its recorded digest";
    if (!entry_matches_row(row, project_id))
        return "ledger entry " + id + " does not name its own id, project and node";
    return {};
}

// Every caller's SELECT must list its columns in this order: log_id, node_id, entry,
// previous_digest, entry_digest.
LedgerRow row_from(const store::Statement& q) {
    return LedgerRow{q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4)};
}

Result<std::vector<LedgerRow>> collect_rows(store::Connection& c, store::Statement& q) {
    std::vector<LedgerRow> out;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        out.push_back(row_from(q));
    if (rc != SQLITE_DONE)
        return c.last_error("read ledger");
    return out;
}

void note(ChainCheck& check, const LedgerRow& row, std::string fault) {
    // The first row sets root_digest whether or not it is valid, and every row moves latest_digest
    // and total forward.
    if (check.total == 0)
        check.root_digest = row.entry_digest;
    check.latest_digest = row.entry_digest;
    ++check.total;
    // Only the first fault is kept; later faulty rows are still counted but leave the message and
    // id unchanged.
    if (!fault.empty() && check.valid) {
        check.valid = false;
        check.error_message = std::move(fault);
        check.tampered_log_id = row.log_id;
    }
}

} // namespace

std::string chain_digest(std::string_view previous_digest, std::string_view entry_text) {
    std::string bytes;
    // The digest input is the previous digest's text followed directly by the entry text, with no
    // separator; a first entry hashes 64 '0' characters followed by its JSON.
    bytes.reserve(previous_digest.size() + entry_text.size());
    bytes.append(previous_digest).append(entry_text);
    return sha256_hex(bytes);
}

Result<LedgerRow> append_entry(store::Connection& c, const std::string& project_id,
                               const std::string& node_id, json entry) {
    // The id read here and the insert below must share the caller's write transaction, or two
    // appends could both read the same largest log_id.
    auto log_id = next_log_id(c);
    if (!log_id)
        return log_id.error();
    auto previous = last_digest_before(c, project_id, *log_id);
    if (!previous)
        return previous.error();
    // These three members are set last and overwrite any the caller supplied, so the stored text
    // always names its own row, which entry_matches_row checks later.
    entry["log_id"] = *log_id;
    entry["project_id"] = project_id;
    entry["node_id"] = node_id;
    LedgerRow row{*log_id, node_id, canonical_json(entry), std::move(*previous), {}};
    row.entry_digest = chain_digest(row.previous_digest, row.entry);
    store::Statement insert(c.handle(),
                            "INSERT INTO audit_ledger(log_id, project_id, node_id, entry, "
                            "previous_digest, entry_digest) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, row.log_id).bind(2, project_id).bind(3, node_id).bind(4, row.entry);
    insert.bind(5, row.previous_digest).bind(6, row.entry_digest);
    if (!insert.prepared() || insert.step() != SQLITE_DONE)
        return c.last_error("append ledger entry");
    return row;
}

Result<std::vector<LedgerRow>> node_entries(store::Connection& c, const std::string& project_id,
                                            const std::string& node_id) {
    store::Statement q(c.handle(), "SELECT log_id, node_id, entry, previous_digest, entry_digest "
                                   "FROM audit_ledger WHERE project_id = ? AND node_id = ? "
                                   "ORDER BY log_id");
    if (!q.prepared())
        return c.last_error("prepare ledger query");
    q.bind(1, project_id).bind(2, node_id);
    return collect_rows(c, q);
}

Result<std::vector<LedgerRow>> project_entries(store::Connection& c,
                                               const std::string& project_id) {
    store::Statement q(c.handle(), "SELECT log_id, node_id, entry, previous_digest, entry_digest "
                                   "FROM audit_ledger WHERE project_id = ? ORDER BY log_id");
    if (!q.prepared())
        return c.last_error("prepare ledger query");
    q.bind(1, project_id);
    return collect_rows(c, q);
}

std::string entry_record_text(const LedgerRow& row) {
    // The entry is a canonical object: its closing brace makes room for the digests.
    std::string text = row.entry;
    // A text that is not an object cannot take the digests, so only the log_id is shown.
    if (text.size() < 2 || text.back() != '}')
        return "{\"log_id\":" + std::to_string(row.log_id) + "}";
    text.pop_back();
    // For example, {"a":1} becomes {"a":1,"previous_digest":"…","entry_digest":"…"}, with the
    // digests appended as they are stored.
    text += ",\"previous_digest\":\"" + row.previous_digest + "\",\"entry_digest\":\"" +
            row.entry_digest + "\"}";
    return text;
}

Result<ChainCheck> verify_chain(store::Connection& c, const std::string& project_id,
                                const std::optional<std::string>& node_id) {
    const std::string select = "SELECT log_id, node_id, entry, previous_digest, entry_digest "
                               "FROM audit_ledger WHERE project_id = ?";
    store::Statement q(c.handle(), node_id ? select + " AND node_id = ? ORDER BY log_id"
                                           : select + " ORDER BY log_id");
    if (!q.prepared())
        return c.last_error("prepare ledger scan");
    q.bind(1, project_id);
    if (node_id)
        q.bind(2, *node_id);
    ChainCheck check;
    // In a whole-project scan, each row's expected previous digest is the digest of the row read
    // just before it, beginning from genesis.
    std::string expected_previous = kGenesisDigest;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        const LedgerRow row = row_from(q);
        if (node_id) {
            // The node's entries are spread through the project's chain.
            auto before = last_digest_before(c, project_id, row.log_id);
            if (!before)
                return before.error();
            expected_previous = std::move(*before);
        }
        // Once a fault has been found, later rows skip the checks and are only counted.
        note(check, row, check.valid ? row_fault(row, expected_previous, project_id) : "");
        expected_previous = row.entry_digest;
    }
    if (rc != SQLITE_DONE)
        return c.last_error("scan ledger");
    return check;
}

} // namespace talvek::signoff
