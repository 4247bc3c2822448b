// The store on disk: private to its user, refused untouched when damaged or too new, a bounded
// write-ahead log, and a full disk named as such.
#include "test/api_support.hpp"
#include "common/digest.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace talvek::test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Returns the permission bits together with the setuid, setgid and sticky bits (mask 07777), or 0
// when stat fails, so a missing path reads as mode 0 rather than throwing. For example, a file
// created 0644 gives 0644, and callers test the group and other bits with & 077.
unsigned mode_of(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Reads the whole file as raw bytes; a path that cannot be opened yields an empty string rather
// than an error.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The hex SHA-256 of the file's bytes, taken before and after an engine start to show that the
// start wrote nothing into the store.
std::string file_digest(const std::string& path) {
    return talvek::sha256_hex(file_bytes(path));
}

// Opens the database read-write without SQLITE_OPEN_CREATE, so a missing file is not created and
// "cannot open" is returned instead. Only one step of the statement runs, so only the first row's
// first column is reported.
std::string sqlite_answer(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        const int rc = sqlite3_step(statement);
        answer = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                 : rc == SQLITE_DONE ? "done"
                                     : sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    // Called even when the open failed, because sqlite3_open_v2 can hand back a handle on failure
    // that still has to be released.
    sqlite3_close(db);
    return answer;
}

// A store with a project and a few snapshots, shut down cleanly so it is one file.
void fill_store(const std::string& dir, int snapshots) {
    // The project starts with no snapshot, so the first import expects revision 1. The loop
    // counter then matches the expected_revision of each later import, 1 through `snapshots`.
    auto engine = EngineProcess::launch(dir);
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const Reply created = post(*client, "/v1/projects", {{"title", "Filled"}});
    ASSERT_EQ(created.status, 201);
    const std::string project = created.body["project"]["project_id"];
    for (int revision = 1; revision <= snapshots; ++revision) {
        const Reply imported = post(
            *client, "/v1/projects/" + project + "/snapshots",
            {{"expected_revision", revision}, {"graph", reference_graph("openpilot-aeb-asil-d")}});
        ASSERT_EQ(imported.status, 201) << imported.raw;
    }
    // The test needs exit code 0 within 5 seconds before it returns, because callers then read or
    // alter talvek.db directly and no engine may still hold it.
    engine->send_line("shutdown");
    ASSERT_EQ(engine->wait_exit(std::chrono::seconds(5)).code, 0);
}

// exit_code stays 0 when the engine served instead of refusing, so a test's EXPECT_NE on it
// catches that case.
struct Refusal {
    int exit_code = 0;
    json failure_line; // the engine's one line on standard output
    std::string stderr_text;
};

// Builds the engine from a JSON settings line (data folder and a fresh random token) rather than
// through launch, so that a start that fails is observable. Readiness within 10 seconds counts as
// serving. Otherwise the engine is given up to 5 seconds to exit, and -1 marks a process that did
// not exit on its own.
Refusal start_expecting_refusal(const std::string& dir) {
    EngineProcess engine(json{{"data_dir", dir}, {"token", random_token()}}.dump());
    Refusal refusal;
    if (engine.wait_ready(std::chrono::seconds(10)))
        return refusal; // it served: exit_code 0 says so
    const ExitStatus status = engine.wait_exit(std::chrono::seconds(5));
    refusal.exit_code = status.exited ? status.code : -1;
    // Parsing with exceptions off means that output which is not JSON yields a discarded value
    // here instead of throwing.
    refusal.failure_line = json::parse(engine.stdout_text(), nullptr, false);
    refusal.stderr_text = status.stderr_text;
    return refusal;
}

} // namespace

TEST(EngineStore, DataFolderAndEveryFileArePrivate) {
    TempDir root;
    // Both new and new/projects are missing, so the engine has to create two levels of folders;
    // the check at the end of the test covers the parent.
    const std::string fresh = root.path() + "/new/projects";
    const std::string old = root.path() + "/old";
    // The explicit chmod after mkdir sets 0755 regardless of the umask, so the folder really
    // starts readable by others.
    ASSERT_EQ(mkdir(old.c_str(), 0755), 0);
    chmod(old.c_str(), 0755);
    fill_store(old, 1);
    // Widening the folder and database again after the fill means the engine must tighten an
    // existing store on start, not only create private new ones.
    chmod(old.c_str(), 0755);
    chmod((old + "/talvek.db").c_str(), 0644); // as an older engine left them

    for (const std::string& dir : {fresh, old}) {
        auto engine = EngineProcess::launch(dir);
        ASSERT_TRUE(engine) << dir;
        ASSERT_EQ(post(*engine->client(), "/v1/projects", {{"title", "Private"}}).status, 201);
        EXPECT_EQ(mode_of(dir), 0700u) << dir;
        int files = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            ++files;
            // & 077 isolates the group and other bits, and each of them must be clear.
            EXPECT_EQ(mode_of(entry.path()) & 077, 0u) << entry.path();
        }
        EXPECT_GE(files, 3) << "database, WAL and shared memory file in " << dir;
    }
    EXPECT_EQ(mode_of(root.path() + "/new"), 0700u) << "parents the engine makes are private too";
}

TEST(EngineStore, RefusesADamagedStoreWithoutWritingIntoIt) {
    TempDir dir;
    fill_store(dir.path(), 6);
    const std::string db = dir.path() + "/talvek.db";
    // The file must exceed 3 × 65536 = 196608 bytes. The 65536-byte overwrite starts at size/2 and
    // ends within the file whenever size ≥ 131072, so the file size stays unchanged, which the
    // loop below checks.
    const auto size = fs::file_size(db);
    ASSERT_GT(size, 3u * 65536u) << "the garbage must land inside the file";
    {
        // A fixed seed gives the same damage on every run.
        std::mt19937 random(7);
        std::string garbage(64 * 1024, '\0');
        for (auto& byte : garbage)
            byte = static_cast<char>(random());
        // Opening with both in and out keeps the existing contents, whereas out alone would
        // truncate the file.
        std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size / 2));
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // Confirms that SQLite itself sees the damage, so the refusal is tested against a store that
    // is really broken.
    ASSERT_NE(sqlite_answer(db, "PRAGMA integrity_check"), "ok") << "the fixture must be damaged";
    const std::string before = file_digest(db);

    // The engine is started twice, so a first refused start cannot leave the file altered in a way
    // that a second start would then accept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Refusal refusal = start_expecting_refusal(dir.path());
        EXPECT_NE(refusal.exit_code, 0) << "a damaged store must not be served";
        EXPECT_EQ(refusal.failure_line.value("event", ""), "failed");
        EXPECT_EQ(refusal.failure_line.value("reason", ""), "store_damaged");
        EXPECT_EQ(refusal.failure_line.value("path", ""), db);
        EXPECT_NE(refusal.stderr_text.find(db), std::string::npos) << refusal.stderr_text;
        EXPECT_NE(refusal.stderr_text.find("damaged"), std::string::npos) << refusal.stderr_text;
        EXPECT_EQ(file_digest(db), before) << "the damaged file was written into";
        EXPECT_EQ(fs::file_size(db), size);
    }
}

TEST(EngineStore, RefusesAStoreFromANewerSchemaWithoutWritingIntoIt) {
    TempDir dir;
    fill_store(dir.path(), 1);
    const std::string db = dir.path() + "/talvek.db";
    // The assignment returns no row, hence "done". The value 999 has to reappear in the engine's
    // stderr further down.
    ASSERT_EQ(sqlite_answer(db, "PRAGMA user_version=999"), "done");
    const std::string before = file_digest(db);

    const Refusal refusal = start_expecting_refusal(dir.path());
    EXPECT_NE(refusal.exit_code, 0);
    EXPECT_EQ(refusal.failure_line.value("reason", ""), "store_newer_version");
    EXPECT_EQ(refusal.failure_line.value("path", ""), db);
    EXPECT_NE(refusal.stderr_text.find("999"), std::string::npos) << refusal.stderr_text;
    EXPECT_EQ(file_digest(db), before);
}

TEST(EngineStore, WriteAheadLogStaysBoundedOverManyImports) {
    TempDir dir;
    auto engine = EngineProcess::launch(dir.path());
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const Reply created = post(*client, "/v1/projects", {{"title", "Busy"}});
    ASSERT_EQ(created.status, 201);
    const std::string project = created.body["project"]["project_id"];
    const json graph = reference_graph("pump-review");
    // SQLite names the write-ahead log after the database with a "-wal" suffix.
    const std::string wal = dir.path() + "/talvek.db-wal";
    std::uintmax_t largest = 0;
    for (int revision = 1; revision <= 300; ++revision) {
        const Reply imported = post(*client, "/v1/projects/" + project + "/snapshots",
                                    {{"expected_revision", revision}, {"graph", graph}});
        ASSERT_EQ(imported.status, 201) << imported.raw;
        std::error_code ec;
        // The log is sampled after each of the 300 imports, and the peak is kept.
        largest = std::max(largest, fs::file_size(wal, ec));
    }
    // The checkpoint interval plus one transaction's pages; unbounded it reached 64 MiB.
    EXPECT_LE(largest, 10u * 1024 * 1024) << "largest WAL seen: " << largest;
    // A nonzero peak shows that the write-ahead log file was in use at all.
    EXPECT_GT(largest, 0u);
}

TEST(EngineStore, FullDiskAnswersWithItsCause) {
    TempDir dir;
    const std::string mount_point = dir.path() + "/small";
    fs::create_directory(mount_point);
    // Mounting needs privileges; without them the test is skipped rather than failed.
    if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=5m,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a 5 MiB tmpfs here (" << std::strerror(errno)
                     << "); the full-disk answer is not checked";
    // This guard is declared after the mount and before the engine. The engine is destroyed first,
    // and the tmpfs is then detached on every way out of the test, including a failed ASSERT.
    // MNT_DETACH still detaches while files are open.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{mount_point};

    const std::string data = mount_point + "/projects";
    auto engine = EngineProcess::launch(data);
    ASSERT_TRUE(engine);
    auto client = engine->client();
    const Reply created = post(*client, "/v1/projects", {{"title", "Full"}});
    ASSERT_EQ(created.status, 201);
    const std::string project = created.body["project"]["project_id"];
    json graph = reference_graph("openpilot-aeb-asil-d");
    // Each import a little different so nothing is shared between records.
    Reply refused;
    // Declared outside the loop so that after the break it holds the expected_revision of the
    // refused import.
    int revision = 1;
    for (; revision <= 1000; ++revision) {
        graph["graph_id"] = "full-" + std::to_string(revision);
        const Reply imported = post(*client, "/v1/projects/" + project + "/snapshots",
                                    {{"expected_revision", revision}, {"graph", graph}});
        if (imported.status != 201) {
            refused = imported;
            break;
        }
    }
    // A loop that runs out leaves revision at 1001.
    ASSERT_LE(revision, 1000) << "5 MiB never filled up";
    EXPECT_EQ(refused.status, 507) << refused.raw;
    EXPECT_EQ(refused.body.value("detail", ""), "disk full");
    // What was stored stays readable, and the engine keeps serving.
    const Reply document = get(*client, "/v1/projects/" + project);
    ASSERT_EQ(document.status, 200);
    // The first import expects revision 1 and each success raises the revision by one. If the
    // import expecting revision 40 is refused, 39 imports succeeded and the project reads revision
    // 40.
    EXPECT_EQ(document.body["revision"], revision);
}
