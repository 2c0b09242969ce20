#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class MatchPlayerBehaviour;
class MatchPlayerData;

// The per-match list of the 20 match player entities, indexed by player id, with this peer's own
// player. Owned by GameplayManager: created at its initialisation, emptied when a round finishes.
class PlayersRegistry {
public:
    // Places in every match.
    static constexpr int MaxPlayers = 20;

    PlayersRegistry();

    // Position = PlayerId (0..19); a place not filled yet, or whose entity was destroyed, reads as none.
    const std::vector<Engine::Ref<MatchPlayerBehaviour>>& Players() const { return _players; }
    // Places holding a live entity.
    int Count() const;
    // The entity at that player id; none when out of range or empty.
    MatchPlayerBehaviour* Get(int playerId) const;

    // The entity this peer controls as its own player; none on the dedicated server.
    MatchPlayerBehaviour* MyPlayer() const { return _myPlayer.Get(); }
    // That entity's record; kept until the next InitializeMyPlayer, also after Dispose.
    MatchPlayerData* MyPlayerData() const { return _myPlayerData.get(); }
    // Raised when the own player has been set up.
    Engine::Event<> OnMyPlayerInitialized;

    // Puts the player at the position of its PlayerId. A player id outside 0..19, or a place
    // already held by another live entity, is logged and the player is not entered.
    void Add(MatchPlayerBehaviour* player);
    // This peer gained control of a human player's entity: it becomes the own player, set up with
    // the signed-in player's name, no kart and 0 points.
    void InitializeMyPlayer(MatchPlayerBehaviour* entity);
    // The first place whose entity is not initialised yet; none (and an error) when all are.
    MatchPlayerBehaviour* GetFreePlayer();
    // Empties the list and forgets the own player.
    void Dispose();

private:
    std::vector<Engine::Ref<MatchPlayerBehaviour>> _players;
    Engine::Ref<MatchPlayerBehaviour> _myPlayer;
    std::shared_ptr<MatchPlayerData> _myPlayerData;
};

}  // namespace Marvane
