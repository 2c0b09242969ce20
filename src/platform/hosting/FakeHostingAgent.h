#pragma once

#include "platform/hosting/IHostingAgent.h"

namespace Hosting {

// An agent under a test's control: the test sets the configuration, the initial players and the
// connection info, raises the notices itself and reads back what the server told the agent.
class FakeHostingAgent final : public IHostingAgent {
public:
    std::optional<std::map<std::string, std::string>> Configuration;
    std::optional<std::vector<std::string>> Players;
    std::optional<ConnectionInfo> Info;
    // When the agent last answered, as LastAnswerTime tells it; none: it never goes quiet.
    std::optional<double> LastAnswer;

    int Starts = 0;
    int ReadyCalls = 0;
    std::optional<bool> Debugging;
    // Every list the server sent, in order.
    std::vector<std::vector<ConnectedPlayer>> ConnectedPlayerUpdates;

    void Start() override { ++Starts; }
    const std::map<std::string, std::string>* ConfigurationSettings() const override {
        return Configuration ? &*Configuration : nullptr;
    }
    std::optional<std::vector<std::string>> InitialPlayers() const override { return Players; }
    void SetDebugging(bool debugging) override { Debugging = debugging; }
    void ReadyForPlayers() override { ++ReadyCalls; }
    std::optional<ConnectionInfo> GameServerConnectionInfo() const override { return Info; }
    void UpdateConnectedPlayers(const std::vector<ConnectedPlayer>& players) override {
        ConnectedPlayerUpdates.push_back(players);
    }
    std::optional<double> LastAnswerTime() const override { return LastAnswer; }
};

}  // namespace Hosting
