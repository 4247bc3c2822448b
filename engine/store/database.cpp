#include "store/database.hpp"

#include "store/migrations.hpp"
#include "store/store_check.hpp"

#include <algorithm>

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
    database->fold_log_off_the_writer();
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

// Without its own connection the thread cannot start, and commits fold the log themselves as
// before: slower, never wrong.
void Database::fold_log_off_the_writer() {
    Statement page_size(writer_.handle(), "PRAGMA page_size");
    if (page_size.step() != SQLITE_ROW)
        return;
    auto started = WalCheckpointer::start(path_);
    if (!started)
        return;
    checkpointer_ = std::move(started.value());
    checkpoint_frames_ = static_cast<int>(
        std::max<std::int64_t>(Connection::kWalCheckpointBytes / page_size.integer(0), 4));
    // Replaces SQLite's own fold at the end of a commit.
    sqlite3_wal_hook(writer_.handle(), &Database::after_commit, this);
}

// A quarter of the interval asks the thread, so that small commits rarely find it behind; half
// of it in a log that did not start afresh is folded before the writer goes on, which keeps the
// log inside the interval however commits and folds fall.
int Database::after_commit(void* database, sqlite3* handle, const char*, int frames) {
    auto* self = static_cast<Database*>(database);
    // The pages this commit wrote, counted afresh for each commit.
    int written = 0, highest = 0;
    sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_WRITE, &written, &highest, 1);
    self->checkpointer_->after_commit(frames, written, self->checkpoint_frames_ / 4,
                                      self->checkpoint_frames_ / 2);
    return SQLITE_OK;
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
    if (checkpointer_) {
        sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
        checkpointer_->stop();
    }
    writer_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    writer_.close();
    closed_ = true;
}

} // namespace talvek::store
