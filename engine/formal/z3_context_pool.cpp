/*
 * Keeps up to four idle Z3 contexts behind one mutex. A lease takes the most recently returned
 * context or builds a new one, outside the lock. On destruction the lease hands the context back,
 * unless four are already idle, in which case the context is destroyed with the lease.
 */
#include "formal/z3_context_pool.hpp"

#include <mutex>
#include <vector>

namespace talvek::formal {
namespace {

constexpr std::size_t kMaxIdle = 4;

std::mutex& pool_mutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<std::unique_ptr<z3::context>>& idle_contexts() {
    static auto* idle = new std::vector<std::unique_ptr<z3::context>>();
    return *idle;
}

} // namespace

ContextLease::ContextLease() {
    {
        std::lock_guard<std::mutex> lock(pool_mutex());
        auto& idle = idle_contexts();
        if (!idle.empty()) {
            context_ = std::move(idle.back());
            idle.pop_back();
        }
    }
    if (!context_)
        context_ = std::make_unique<z3::context>();
}

ContextLease::~ContextLease() {
    std::lock_guard<std::mutex> lock(pool_mutex());
    auto& idle = idle_contexts();
    if (idle.size() < kMaxIdle)
        idle.push_back(std::move(context_));
}

} // namespace talvek::formal
