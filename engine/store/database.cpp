#include "database.hpp"

#include "migrations.hpp"
#include "store_check.hpp"

namespace talvek::store {

Result<std::unique_ptr<Database>> Database::open(const std::string& path) {
    // Before any connection that could write: a damaged file must stay exactly as it was.
    if (auto checked = check_existing_store(path, latest_schema_version()); !checked)
        return checked.error();
    auto writer = Connection::open(path);
    if (!writer)
        return writer.error();
    if (auto migrated = migrate(writer.value()); !migrated)
        return migrated.error();
    Statement page_size(writer->handle(), "PRAGMA page_size");
    if (page_size.step() != SQLITE_ROW)
        return writer->last_error("read page size");
    const std::int64_t page_bytes = page_size.integer(0);
    auto checkpoints = Connection::open(path);
    if (!checkpoints)
        return checkpoints.error();
    std::unique_ptr<Database> db(new Database(path, std::move(writer.value())));
    db->start_checkpointer(std::move(checkpoints.value()), page_bytes);
    return db;
}

Database::~Database() {
    stop_checkpointer();
}

void Database::start_checkpointer(Connection connection, std::int64_t page_size) {
    page_size_ = page_size > 0 ? page_size : 65536;
    // Replaces SQLite's own checkpoint after commit, which runs on the committing thread.
    sqlite3_wal_hook(writer_.handle(), &Database::on_commit, this);
    checkpointer_ = std::thread([this, checkpoints = std::move(connection)]() mutable {
        std::unique_lock<std::mutex> lock(checkpoint_mutex_);
        while (true) {
            checkpoint_wanted_.wait(lock, [this] { return checkpoint_due_ || checkpointer_stop_; });
            if (checkpointer_stop_)
                return;
            checkpoint_due_ = false;
            lock.unlock();
            // PASSIVE never blocks readers or the writer; what it cannot copy now, a later
            // commit asks for again.
            sqlite3_wal_checkpoint_v2(checkpoints.handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                      nullptr, nullptr);
            lock.lock();
        }
    });
}

int Database::on_commit(void* self, sqlite3*, const char*, int frames) {
    auto* db = static_cast<Database*>(self);
    if (static_cast<std::int64_t>(frames) * db->page_size_ < Connection::kWalCheckpointBytes)
        return SQLITE_OK;
    {
        std::lock_guard<std::mutex> lock(db->checkpoint_mutex_);
        db->checkpoint_due_ = true;
    }
    db->checkpoint_wanted_.notify_one();
    return SQLITE_OK;
}

void Database::stop_checkpointer() {
    {
        std::lock_guard<std::mutex> lock(checkpoint_mutex_);
        checkpointer_stop_ = true;
    }
    checkpoint_wanted_.notify_one();
    if (checkpointer_.joinable())
        checkpointer_.join();
}

Result<std::unique_ptr<Connection>> Database::acquire_reader() {
    {
        std::lock_guard<std::mutex> lock(readers_mutex_);
        if (readers_closed_)
            return Error{"store_closed", "the store is shut down"};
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
    stop_checkpointer();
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
