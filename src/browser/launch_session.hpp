// Browser window mode's access rule: a one-time launch key, printed in the URL, is traded on
// first load for a session cookie (HttpOnly, SameSite=Strict); the bridge then answers only
// requests that carry that cookie and name the loopback address and port in their Host header.
#pragma once

#include "core/result.hpp"
#include "supervisor/access_token.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace talvek {

class LaunchSession {
  public:
    // Fails only when the random source does.
    static Result<LaunchSession> create(int port, const RandomSource& random = system_random);

    const std::string& launch_key() const { return launch_key_; }
    std::string cookie_name() const;

    // The Set-Cookie value when `key` is the launch key and it was not used yet; nullopt after.
    std::optional<std::string> redeem(std::string_view key);

    // Both checks of the bridge: the Host header and the session cookie in the Cookie header.
    bool host_allowed(std::string_view host_header) const;
    bool cookie_allowed(std::string_view cookie_header) const;

    LaunchSession(LaunchSession&& other) noexcept;

  private:
    LaunchSession(int port, std::string launch_key, std::string session);
    int port_;
    std::string launch_key_;
    std::string session_;
    std::mutex mutex_;
    bool redeemed_ = false;
};

} // namespace talvek
