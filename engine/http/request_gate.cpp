#include "http/request_gate.hpp"

#include <thread>

namespace talvek::http {

// Count first, then look at the flag: a request that slips past close() is still counted, so
// drain() never misses it.
RequestGate::Pass::Pass(RequestGate& gate) : gate_(gate) {
    gate_.in_flight_.fetch_add(1);
    admitted_ = !gate_.closed_.load();
}

RequestGate::Pass::~Pass() {
    gate_.in_flight_.fetch_sub(1);
}

bool RequestGate::drain(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (in_flight_.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace talvek::http
