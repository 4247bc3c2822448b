// Z3 contexts kept between requests: making one costs far more than a whole synthesis.
#pragma once

#include <memory>
#include <z3++.h>

namespace talvek::formal {

// One context for one request at a time; it goes back to the pool when the lease ends.
class ContextLease {
  public:
    ContextLease();
    ~ContextLease();
    ContextLease(const ContextLease&) = delete;
    ContextLease& operator=(const ContextLease&) = delete;
    z3::context& context() { return *context_; }

  private:
    std::unique_ptr<z3::context> context_;
};

} // namespace talvek::formal
