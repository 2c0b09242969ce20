/*
 * Keeps the match players in a vector whose index is the player id. The vector grows as Add fills
 * places, so its size is the highest place entered plus one and can exceed the number of live
 * players, which Count gives. A place whose entity is gone reads as none and can be filled again.
 */
#include "netsession/PlayersRegistry.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/Log.h"

namespace Marvane {

// Ids stay below MaxPlayers, so with this reserve the later resizes never reallocate.
PlayersRegistry::PlayersRegistry() { _players.reserve(MaxPlayers); }

int PlayersRegistry::Count() const {
    int count = 0;
    for (const auto& player : _players) count += player ? 1 : 0;
    return count;
}

MatchPlayerBehaviour* PlayersRegistry::Get(int playerId) const {
    if (playerId < 0 || playerId >= static_cast<int>(_players.size())) return nullptr;
    return _players[static_cast<std::size_t>(playerId)].Get();
}

// The host's entities arrive in creation order, so the place is the next one; a place further on
// (another delivery order) is kept open for the entities still to come.
void PlayersRegistry::Add(MatchPlayerBehaviour* player) {
    if (player == nullptr) return;
    int id = player->Data().PlayerId;
    if (id < 0 || id >= MaxPlayers) {
        Engine::Debug::LogError("Match player with PlayerId = " + std::to_string(id) + " has no place in the registry");
        return;
    }
    auto index = static_cast<std::size_t>(id);
    // Player id 5 arriving first makes six places, with 0 to 4 empty until their entities come.
    if (_players.size() <= index) _players.resize(index + 1);
    MatchPlayerBehaviour* present = _players[index].Get();
    // Entering the same player twice changes nothing and is no error.
    if (present == player) return;
    if (present != nullptr) {
        Engine::Debug::LogError("Registry place " + std::to_string(id) + " is already taken");
        return;
    }
    _players[index] = player;
}

void PlayersRegistry::InitializeMyPlayer(MatchPlayerBehaviour* entity) {
    Engine::Debug::Log("<color=orange>Initializing My Player</color>");
    _myPlayer = entity;
    // A null entity clears the own player but leaves the earlier record, and the event is not
    // raised.
    if (entity == nullptr) {
        Engine::Debug::LogError("MY PLAYER IS NULL!!!!");
        return;
    }
    _myPlayerData = entity->SharedData();
    std::string name;
    if (auto* data = OptionalService<DataManager>(); data && data->CurrentUser())
        name = PlayerNameValidation::ShownName(data->CurrentUser()->Name, data->CurrentUser()->backendPlayerId);
    entity->Initialize(name, nullptr, 0);
    OnMyPlayerInitialized.Raise();
}

MatchPlayerBehaviour* PlayersRegistry::GetFreePlayer() {
    // Goes in player id order and skips empty places. Nothing is reserved: the same player is
    // returned again until it is initialised.
    for (const auto& player : _players) {
        if (player && !player->IsInitialized()) return player.Get();
    }
    Engine::Debug::LogError("No free MatchPlayerBehaviour entities left!");
    return nullptr;
}

void PlayersRegistry::Dispose() {
    _players.clear();
    _myPlayer.Reset();
}

}  // namespace Marvane
