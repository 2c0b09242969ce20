#pragma once

#include "platform/hosting/IHostingAgent.h"

namespace Hosting {

// The agent of a process no agent runs: a phone, an in-app host. No configuration, no initial
// players, no connection info; every call does nothing and no notice ever comes.
class NoHostingAgent final : public IHostingAgent {
public:
    void Start() override {}
    const std::map<std::string, std::string>* ConfigurationSettings() const override { return nullptr; }
    std::optional<std::vector<std::string>> InitialPlayers() const override { return std::nullopt; }
    void SetDebugging(bool) override {}
    void ReadyForPlayers() override {}
    std::optional<ConnectionInfo> GameServerConnectionInfo() const override { return std::nullopt; }
    void UpdateConnectedPlayers(const std::vector<ConnectedPlayer>&) override {}
};

}  // namespace Hosting
