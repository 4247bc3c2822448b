/*
 * Implements the launch session. create draws two independent random values, the launch key and
 * the session value, each hex-encoded. redeem hands out the cookie once, under the mutex, and
 * every later call fails. host_allowed and cookie_allowed are the bridge's per-request checks, and
 * they read only fields fixed at creation.
 */
#include "browser/launch_session.hpp"

#include "core/constant_time.hpp"
#include "core/hex.hpp"

namespace talvek {

static Result<std::string> random_hex(const RandomSource& random) {
    RandomBytes bytes{};
    Status filled = random(bytes);
    if (!filled)
        return filled.error();
    return to_hex(bytes.data(), bytes.size());
}

Result<LaunchSession> LaunchSession::create(int port, const RandomSource& random) {
    Result<std::string> key = random_hex(random);
    if (!key)
        return key.error();
    Result<std::string> session = random_hex(random);
    if (!session)
        return session.error();
    return LaunchSession(port, key.value(), session.value());
}

LaunchSession::LaunchSession(int port, std::string launch_key, std::string session)
    : port_(port), launch_key_(std::move(launch_key)), session_(std::move(session)) {}

// The redeemed flag is carried over, while mutex_ is default-constructed, since a std::mutex
// cannot be moved.
LaunchSession::LaunchSession(LaunchSession&& other) noexcept
    : port_(other.port_), launch_key_(std::move(other.launch_key_)),
      session_(std::move(other.session_)), redeemed_(other.redeemed_) {}

// Cookies do not keep ports apart; the port in the name does.
std::string LaunchSession::cookie_name() const {
    return "talvek_host_" + std::to_string(port_);
}

std::optional<std::string> LaunchSession::redeem(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The constant-time comparison keeps the time taken independent of where the key first
    // differs.
    if (redeemed_ || !constant_time_equal(key, launch_key_))
        return std::nullopt;
    redeemed_ = true;
    return cookie_name() + "=" + session_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool LaunchSession::host_allowed(std::string_view host_header) const {
    return host_header == "127.0.0.1:" + std::to_string(port_);
}

bool LaunchSession::cookie_allowed(std::string_view cookie_header) const {
    const std::string name = cookie_name() + "=";
    bool allowed = false;
    std::size_t at = 0;
    // Every ';'-separated pair is checked, so the session cookie is found whether it comes first
    // or after other cookies; "a=1; talvek_host_8080=<session>" passes on port 8080.
    while (at < cookie_header.size()) {
        std::size_t end = cookie_header.find(';', at);
        std::string_view pair = cookie_header.substr(
            at, end == std::string_view::npos ? std::string_view::npos : end - at);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        while (!pair.empty() && pair.back() == ' ')
            pair.remove_suffix(1);
        if (pair.compare(0, name.size(), name) == 0 &&
            constant_time_equal(pair.substr(name.size()), session_))
            allowed = true;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return allowed;
}

} // namespace talvek
