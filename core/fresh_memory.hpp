// Mapping fresh memory in one call before it is filled. Fresh pages otherwise fault in one at a
// time, and on the virtual machines we run on each fault costs 15-25 µs: most of an engine's
// first run after a restart went to them.
#pragma once

#include <cstddef>
#include <vector>

namespace talvek {

// Maps the whole pages inside [begin, begin + bytes) for writing now. Only a hint: on a kernel
// without the call nothing happens and the pages fault in later as usual.
void populate_for_writing(void* begin, std::size_t bytes);

// Reserves room for `count` items and maps it at once.
template <typename T> void reserve_populated(std::vector<T>& items, std::size_t count) {
    items.reserve(count);
    populate_for_writing(items.data(), items.capacity() * sizeof(T));
}

} // namespace talvek
