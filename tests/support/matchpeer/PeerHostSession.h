#pragma once

// The host session of the match test peer's server: the dedicated server's own session object,
// which says on the peer's output whom it seats and whom it reports gone, with the test's load
// limit.

#include <functional>
#include <string>
#include <utility>

#include "netsession/ClientProtocolToken.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"

namespace MarvaneTest {

class PeerHostSession final : public Marvane::ServerNetworkManager {
public:
    using Say = std::function<void(const std::string&)>;

    PeerHostSession(Marvane::NetworkManager* network, float loadLimit, Say say)
        : ServerNetworkManager(network), _loadLimit(loadLimit), _say(std::move(say)) {}

protected:
    void ReportPlayerDisconnected(const std::string& backendId) override {
        _say("REPORTED " + backendId);
        ServerNetworkManager::ReportPlayerDisconnected(backendId);
    }
    void CreatePlayerEntities() override {
        _say("ENTITIES");
        ServerNetworkManager::CreatePlayerEntities();
    }
    void AssignControl() override {
        ServerNetworkManager::AssignControl();
        for (auto& connection : Runtime().Connections()) {
            auto seat = SeatToken(*connection);
            if (!seat) continue;
            _say("SEAT " + std::to_string(connection->Id().Number) + " " +
                 (seat->backendId.empty() ? std::string("unverified") : seat->backendId));
        }
    }
    float MatchStartLimit() const override { return _loadLimit; }

private:
    float _loadLimit;
    Say _say;
};

}  // namespace MarvaneTest
