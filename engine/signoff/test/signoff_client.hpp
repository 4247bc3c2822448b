// Test helpers that act as the studio's personas on a running engine: read a node's sign-off,
// decide on it with the record just read, verify the ledger.
#pragma once

#include "test/api_support.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace talvek::test {

class SignoffClient {
  public:
    SignoffClient(const EngineProcess& engine, std::string project_id);

    // A client with the token and, unless empty, the user header.
    std::unique_ptr<httplib::Client> as(const std::string& user_id) const;

    std::string node_path(const std::string& node_id) const;
    Reply read(const std::string& user, const std::string& node_id) const;
    // Sends `action` with the context and generation of `record` (a SignoffRecord).
    Reply decide(const std::string& user, const std::string& node_id, const std::string& action,
                 const nlohmann::json& record, const std::string& rationale = "") const;
    // Reads the record as `user`, then decides on it.
    Reply act(const std::string& user, const std::string& node_id, const std::string& action,
              const std::string& rationale = "") const;
    Reply verify(const std::string& node_id = "") const;
    Reply manifest(const std::string& node_id) const;
    Reply import(const nlohmann::json& graph, const std::string& user = "usr_admin") const;

    const std::string& project_id() const { return project_id_; }

  private:
    const EngineProcess& engine_;
    std::string project_id_;
};

} // namespace talvek::test
