// Memory allocator settings for an engine that builds large, short-lived JSON trees.
#pragma once

namespace talvek::process {

// Asks glibc to back its heap with transparent huge pages. That setting is read only when the
// program loads, so the first call re-executes the engine with it in GLIBC_TUNABLES; it returns
// when the setting is already there (or was set by the user) or the re-execution fails.
// Must run first in main, before anything is read from standard input.
void load_with_huge_pages(char** argv);

// One malloc arena that grows in large steps and keeps what it freed. Must run before any
// thread starts.
void tune_allocator();

} // namespace talvek::process
