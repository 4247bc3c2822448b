// Memory allocator settings for an engine that builds large, short-lived JSON trees and answers
// many small requests from many threads.
#pragma once

namespace talvek::process {

// glibc reads some of its malloc settings only when the program loads, so the first call
// re-executes the engine with them added to GLIBC_TUNABLES. Returns when they are already there
// (the user's own choice included) or the re-execution fails. Must run first in main, before
// anything is read from standard input.
void load_with_malloc_tunables(char** argv);

// One malloc arena that grows in large steps and keeps what it freed. Must run before any
// thread starts.
void tune_allocator();

} // namespace talvek::process
