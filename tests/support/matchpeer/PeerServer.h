/*
 * Runs the inherited session rules on a runtime the test passes in, answering their questions
 * about scene, bots and round from plain members. The overrides set a flag, store the roster or
 * emit a text line, and a test can follow progress through the two public flags and those lines.
 */
#pragma once

// A bare host session for the match tests on the simulated network: the dedicated server's rules
// and the real backend calls (ticket checks, PlayerDisconnected), with the scene and the seating
// kept out of the test, so those hooks say what they would do through `say`.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "netsession/ServerNetworkManager.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"

namespace MarvaneTest {

class PeerServer final : public Marvane::ServerNetworkManager {
public:
    using Say = std::function<void(const std::string&)>;

    // The runtime is kept by reference and must outlive this session; `say` must hold a callable,
    // since an empty std::function throws when called.
    PeerServer(Net::NetworkRuntime& runtime, float loadLimit, Say say)
        : _runtime(runtime), _loadLimit(loadLimit), _say(std::move(say)) {}

    bool sceneRequested = false;
    bool roundStarted = false;

protected:
    Net::NetworkRuntime& Runtime() override { return _runtime; }
    bool IsDedicatedServer() const override { return true; }
    bool IsHeadless() const override { return true; }
    void ReportPlayerDisconnected(const std::string& backendId) override {
        _say("REPORTED " + backendId);
        ServerNetworkManager::ReportPlayerDisconnected(backendId);
    }
    // Calls `done` before returning, so the continuation runs inside the caller's own call, with
    // no frame in between.
    void RefreshTitleData(std::function<void()> done) override { done(); }
    Marvane::SceneName ChooseGameplayScene() override { return Marvane::SceneName::BiomeCity; }
    void LoadGameplayScene(Marvane::SceneName) override { sceneRequested = true; }
    bool SceneIsLoading() const override { return false; }
    std::string ExpectedBots() const override { return _roster; }
    void SetExpectedBots(const std::string& roster) override { _roster = roster; }
    // Leaves the roster alone: ExpectedBots keeps giving the last value set, or an empty string
    // before the first.
    void DrawFreshRoster() override {}
    void CreatePlayerEntities() override { _say("ENTITIES"); }
    void AssignControl() override {
        for (auto& connection : _runtime.Connections()) {
            // A connection without a seat token gets no line; one numbered 3 whose token has an
            // empty backend id gives "SEAT 3 unverified".
            auto seat = SeatToken(*connection);
            if (!seat) continue;
            _say("SEAT " + std::to_string(connection->Id().Number) + " " +
                 (seat->backendId.empty() ? std::string("unverified") : seat->backendId));
        }
    }
    std::optional<Marvane::LeftPlayerInfo> MarkPlayerLeft(Marvane::ConnectionId) override { return std::nullopt; }
    bool RoundStarted() const override { return roundStarted; }
    bool IsTutorial() const override { return false; }
    float MatchStartLimit() const override { return _loadLimit; }
    std::string ActiveEventsText() override { return ""; }
    void StartOwnRound() override { roundStarted = true; }

private:
    Net::NetworkRuntime& _runtime;
    float _loadLimit;
    Say _say;
    std::string _roster;
};

}  // namespace MarvaneTest
