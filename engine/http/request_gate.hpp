// Counts requests in flight so shutdown can let them finish before the store closes.
#pragma once

#include <atomic>
#include <chrono>

namespace talvek::http {

class RequestGate {
  public:
    // Scope of one request. Once the gate is closed new requests are not admitted.
    class Pass {
      public:
        explicit Pass(RequestGate& gate);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        bool admitted() const { return admitted_; }

      private:
        RequestGate& gate_;
        bool admitted_;
    };

    void close() { closed_.store(true); }
    // Waits until no admitted request is running or `limit` passes; true when drained.
    bool drain(std::chrono::milliseconds limit);

  private:
    std::atomic<bool> closed_{false};
    std::atomic<int> in_flight_{0};
};

} // namespace talvek::http
