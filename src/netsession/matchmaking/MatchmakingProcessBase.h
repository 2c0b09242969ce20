#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/dto/FunctionResults.h"
#include "platform/engine/Event.h"
#include "platform/json/JsonRecord.h"
#include "platform/net/RegionPinger.h"

namespace Marvane {

using RegionLatency = Net::RegionLatency;
using MatchmakingMember = DTO::MatchmakingMember;
using MatchmakingMatch = DTO::MatchmakingMatch;

// The attributes every matchmaking ticket carries and every match member hands back. Written in
// this member order; read back by name, a missing member keeping its default.
struct MatchmakingPlayerDataModel {
    std::vector<RegionLatency> latencies;
    // 1 on the legacy path; the current one leaves it 0.
    int PlayerCount = 0;
    std::string PlayerName;
    int SelectedKartID = 0;
    int SelectedKartSkinID = 0;
    int SelectedSuitID = 0;
    // Bot roster text of 18 freshly drawn bots; none when a member sent no roster.
    std::optional<std::string> expectedBots;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = MatchmakingPlayerDataModel;
        return std::make_tuple(Field("latencies", &T::latencies), Field("PlayerCount", &T::PlayerCount),
                               Field("PlayerName", &T::PlayerName), Field("SelectedKartID", &T::SelectedKartID),
                               Field("SelectedKartSkinID", &T::SelectedKartSkinID),
                               Field("SelectedSuitID", &T::SelectedSuitID), Field("expectedBots", &T::expectedBots));
    }

    // The JSON object a ticket carries.
    JsonRecords::OrderedJson ToJson() const;
    // Reads a member's attribute object; anything not an object reads as the defaults.
    static MatchmakingPlayerDataModel FromJson(const JsonRecords::Json& json);
    static MatchmakingPlayerDataModel FromJson(const JsonRecords::OrderedJson& json);
};

// One search for a match. The wait screen attaches to the events before Execute and may Cancel;
// on success they come in the order OnMembersGet, OnLogAdded, OnSceneStartedLoading.
class MatchmakingProcessBase {
public:
    // The wait screen's limit for a whole search, seconds.
    static constexpr int MAXIMUM_WAIT_TIME = 120;

    virtual ~MatchmakingProcessBase() = default;

    Engine::Event<> OnSceneStartedLoading;
    Engine::Event<> OnTimeOut;
    Engine::Event<> OnError;
    Engine::Event<const std::string&> OnLogAdded;
    Engine::Event<const std::vector<MatchmakingMember>&> OnMembersGet;

    bool IsSinglePlayer() const { return _isSinglePlayer; }

    virtual void Execute() = 0;
    virtual void Cancel() = 0;

protected:
    bool _isSinglePlayer = false;
};

}  // namespace Marvane
