// A client that sends what the studio's web view sends with every engine call: the token, the
// acting user, the app's origin and the browser's own Accept, Accept-Encoding, Accept-Language
// and User-Agent, so the engine answers a benchmark as it answers the studio.
#pragma once

#include "test/engine_process.hpp"

#include <memory>

namespace talvek::bench {

inline std::unique_ptr<httplib::Client> studio_client(const test::EngineProcess& engine) {
    auto client = engine.client();
    client->set_keep_alive(true);
    client->set_default_headers(
        {{"X-Talvek-Token", engine.token()},
         {"X-Talvek-User-Id", "usr_engineer"},
         {"Origin", "talvek://app"},
         {"Accept", "application/json, text/plain, */*"},
         {"Accept-Encoding", "gzip, deflate, br"},
         {"Accept-Language", "en-US"},
         {"User-Agent",
          "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)"}});
    return client;
}

} // namespace talvek::bench
