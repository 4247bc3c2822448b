// Memory allocator settings for an engine whose imports and first runs touch tens of megabytes
// of fresh heap.
#pragma once

namespace talvek::process {

// glibc reads its huge page setting only when the program loads, so the call re-executes the
// engine with it added to GLIBC_TUNABLES. Returns when it is already there (the user's own
// choice included) or the re-execution fails. Must run first in main, before anything is read
// from standard input.
void load_with_malloc_tunables(char** argv);

// Gives every buffer of a MiB or more back to the system when it is freed, and has all threads
// share one heap, unless the user's GLIBC_TUNABLES sets either. Must run before the engine's
// threads start.
void return_large_buffers();

} // namespace talvek::process
