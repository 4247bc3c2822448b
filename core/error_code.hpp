// The kinds of failure host and engine tell apart. Code branches on these, never on messages.
#pragma once

namespace talvek {

enum class ErrorCode {
    invalid_input,      // refused input: a bad rational, change request or start line
    invalid_json,       // not JSON, or JSON holding a NUL byte
    too_deep,           // JSON nested past the limit
    too_large,          // over a size limit
    incomplete,         // a request body that could not be read to its end
    not_found,          // no such record or document
    conflict,           // a stale revision
    limit_exceeded,     // work that would exceed a bound (impact of a huge change)
    store,              // the database failed
    store_closed,       // the database is shut down
    store_version,      // the database is newer than this program
    store_full,         // the disk holding the database is full
    store_read_only,    // the database file cannot be written
    store_damaged,      // the database file fails its integrity check
    random_unavailable, // the kernel gave no randomness
    data_folder,        // the data folder cannot be named or created
    engine_start,       // the engine process could not be started or spoken to
    bind,               // a listener or the process-lifetime binding failed
    display,            // no display or toolkit
    web_view,           // the web view module cannot be loaded
    window,             // a window operation that cannot be done
    corrupt,            // stored bytes that do not decode
    internal,           // a fault of the program itself
};

// A stable lowercase name for logs and test output.
const char* error_code_name(ErrorCode code);

} // namespace talvek
