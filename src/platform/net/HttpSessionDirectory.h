#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/ISessionDirectory.h"

namespace Net {

// A session directory behind HTTP (served by the stand-in): "Sessions/Publish",
// "Sessions/Unpublish" and "Sessions/List" under a base address, each a POST of JSON answered by
// the envelope {code, status, data}. Hosts publish with the match server's credential; a client
// lists without one. Results arrive from the HTTP client's poll, never inside the call.
class HttpSessionDirectory final : public ISessionDirectory {
public:
    static constexpr const char CREDENTIAL_HEADER[] = "X-ServerCredential";
    // A match server started by a hosting agent proves with its agent token that it is the
    // server the agent activated for the session it publishes.
    static constexpr const char AGENT_TOKEN_HEADER[] = "X-AgentToken";
    // Sessions of a list reply past this are ignored.
    static constexpr std::size_t MaxListedSessions = 256;
    // An exiting server waits for its unpublish at most this long (seconds).
    static constexpr double UnpublishTimeoutSeconds = 5.0;

    // baseUri ends with "/"; credential may be empty (a client: it can only list); agentToken
    // empty sends no agent-token header.
    HttpSessionDirectory(std::string baseUri, std::string credential, std::string agentToken = {});
    ~HttpSessionDirectory() override;

    void Publish(const SessionInfo& session, PublishDone done) override;
    void Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done = nullptr) override;
    void List(const std::string& region, ListDone done) override;

    // The wire form of a listed session, shared with the stand-in.
    static nlohmann::json ToJson(const SessionInfo& session);
    // None for a shape or value out of range (why in `error`).
    static std::optional<SessionInfo> FromJson(const nlohmann::json& json, std::string& error);

private:
    using Reply = std::function<void(bool ok, const nlohmann::json& data, const std::string& error)>;
    // timeoutSeconds 0 keeps the HTTP client's own limit.
    void Post(const char* path, const nlohmann::json& body, double timeoutSeconds, Reply reply);

    std::string _baseUri;
    std::string _credential;
    std::string _agentToken;
    // Cleared on destruction, so replies arriving later find nobody to call.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Net
