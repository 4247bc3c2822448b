#include "store/database.hpp"

#include "store/migrations.hpp"
#include "store/store_check.hpp"

namespace talvek::store {

namespace {

// SQLite counts every allocation under one process-wide lock unless told not to; the engine
// never reads those counts, and the threads of a busy server would queue on that lock. Only
// possible before SQLite's first use, which in the engine is the store's opening.
void stop_allocation_counting() {
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

} // namespace

Result<std::unique_ptr<Database>> Database::open(const std::string& path) {
    stop_allocation_counting();
    // Before any connection that could write: a damaged file must stay exactly as it was.
    if (auto checked = check_existing_store(path, latest_schema_version()); !checked)
        return checked.error();
    auto writer = Connection::open(path);
    if (!writer)
        return writer.error();
    if (auto migrated = migrate(writer.value()); !migrated)
        return migrated.error();
    auto database = std::unique_ptr<Database>(new Database(path, std::move(writer.value())));
    database->open_first_reader();
    return database;
}

void Database::open_write_ahead_log() {
    write<bool>([](Connection& c) -> Result<bool> {
        if (auto rewritten =
                c.exec("PRAGMA user_version=" + std::to_string(latest_schema_version()));
            !rewritten)
            return rewritten.error();
        return true;
    });
}

// Opened before the engine reports ready: the first request would otherwise open it and load the
// schema itself. A failure here leaves that to the first request, which reports it.
void Database::open_first_reader() {
    auto opened = Connection::open(path_);
    if (!opened || !opened.value().exec("SELECT count(*) FROM sqlite_master"))
        return;
    idle_readers_.push_back(std::make_unique<Connection>(std::move(opened.value())));
}

Result<std::unique_ptr<Connection>> Database::acquire_reader() {
    {
        std::lock_guard<std::mutex> lock(readers_mutex_);
        if (readers_closed_)
            return Error{ErrorCode::store_closed, "the store is shut down"};
        if (!idle_readers_.empty()) {
            auto connection = std::move(idle_readers_.back());
            idle_readers_.pop_back();
            return connection;
        }
    }
    auto opened = Connection::open(path_);
    if (!opened)
        return opened.error();
    return std::make_unique<Connection>(std::move(opened.value()));
}

void Database::release_reader(std::unique_ptr<Connection> connection) {
    std::lock_guard<std::mutex> lock(readers_mutex_);
    if (!readers_closed_)
        idle_readers_.push_back(std::move(connection));
}

void Database::checkpoint_and_close() {
    {
        std::lock_guard<std::mutex> lock(readers_mutex_);
        readers_closed_ = true;
        idle_readers_.clear();
    }
    std::lock_guard<std::mutex> lock(writer_mutex_);
    if (closed_)
        return;
    writer_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    writer_.close();
    closed_ = true;
}

} // namespace talvek::store
