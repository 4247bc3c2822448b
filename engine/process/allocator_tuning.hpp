// Memory allocator settings for an engine whose imports and first runs touch a few hundred
// megabytes of fresh heap.
#pragma once

namespace talvek::process {

// glibc reads these malloc settings only when the program loads, so the call re-executes the
// engine with them added to GLIBC_TUNABLES. Returns when they are already there (the user's own
// choice included) or the re-execution fails. Must run first in main, before anything is read
// from standard input.
void load_with_malloc_tunables(char** argv);

} // namespace talvek::process
