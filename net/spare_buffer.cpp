/*
 * Keeps at most one buffer under a mutex: keep stores a buffer only if it is within the cap and
 * larger than the one already held, and take always removes the held buffer, handing it back
 * emptied only when its capacity covers the request.
 */
#include "net/spare_buffer.hpp"

#include <utility>

namespace talvek::net {

void SpareBuffer::keep(std::string&& buffer) {
    if (buffer.capacity() > max_bytes_)
        return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (buffer.capacity() > kept_.capacity())
        kept_ = std::move(buffer);
}

std::string SpareBuffer::take(std::size_t bytes) {
    std::string taken;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(kept_);
    }
    if (taken.capacity() < bytes)
        return std::string();
    taken.clear();
    return taken;
}

} // namespace talvek::net
