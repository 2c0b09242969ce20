#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Routine.h"

namespace Marvane {

class DataManager;
class GameplayManager;
class MatchPlayerData;

// On the match's authoritative host, every player still in the match gains the static data's
// `autoTrophies` victory points when the start countdown ends and every 5 s after, so staying
// alive scores. Clients see the figures through the replicated player state.
class TrophiesGainController {
public:
    static constexpr float AUTO_AWARD_TROPHIES_INTERVAL = 5.0f;

    ~TrophiesGainController();

    // The end of the round's start countdown: starts the awards on the host of a match that is
    // not the tutorial (the dedicated server always); elsewhere nothing.
    void Init();
    // The round's finish: the awards stop.
    void Dispose();
    void AddTrophiesToAllPlayers(int amount);
    bool IsAwarding() const { return _routine.IsRunning(); }

    // Who plays and whether this process hosts the match; by default the gameplay service's
    // players registry and the network service. Tests give their own.
    std::function<std::vector<MatchPlayerData*>()> PlayersSource;
    std::function<bool()> IsHost;

private:
    Engine::Routine Award(int amount);
    bool MayAward() const;

    GameplayManager* _gameplayManager = nullptr;
    DataManager* _dataManager = nullptr;
    Engine::RoutineHandle _routine;
};

}  // namespace Marvane
