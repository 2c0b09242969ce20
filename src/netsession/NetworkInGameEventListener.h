#pragma once

#include "netschema/GlobalEventListener.h"

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

class GameplayManager;
class KartManager;
class DataManager;
class MatchPlayerBehaviour;

// The one receiver of the match's global events in every gameplay scene, on every peer: it calls
// the part that acts on an event, or re-raises the event on the network service. It holds no
// match state of its own.
class NetworkInGameEventListener : public GlobalEventListener {
public:
    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // Ties the listener to one runtime (tests with several peers in one process).
    void UseRuntime(Net::NetworkRuntime* runtime);

    void OnEvent(const MatchStarted& evnt) override;
    void OnEvent(const ClientReadyEvent& evnt) override;
    void OnEvent(const ClientLeaveEvent& evnt) override;
    void OnEvent(const PlayerStaticValuesInitialized& evnt) override;
    void OnEvent(const PlayerKartChanged& evnt) override;
    // Re-raised on the network service for the in-match handlers.
    void OnEvent(const DamageEvent& evnt) override;
    void OnEvent(const KillEvent& evnt) override;
    void OnEvent(const CollisionEvent& evnt) override;
    void OnEvent(const BuffEvent& evnt) override;
    void OnEvent(const CalendarEventObjectCreated& evnt) override;
    void OnEvent(const CalendarEventObjectCollected& evnt) override;
    void OnEvent(const KartExplosionEvent& evnt) override;
    // The kart entity must be here: otherwise an error line and nothing more.
    void OnEvent(const PowerupPickedUp& evnt) override;
    // The station events reach the station controller; a leave event only for a kart this peer
    // does not own.
    void OnEvent(const WZStationSlotWasUsed& evnt) override;
    void OnEvent(const WZStationSlotWasSetted& evnt) override;
    void OnEvent(const WZStationSlotWasCreated& evnt) override;
    void OnEvent(const WZStationLeaveEvent& evnt) override;
    // A client: the host's final ranking replaces the local one, then the match ends with it.
    void OnEvent(const MatchEnded& evnt) override;
    // The objectives of the scene: a client follows the host's objective, the host answers a
    // client's focus refresh, and the client takes the answer.
    void OnEvent(const ObjectiveChanged& evnt) override;
    void OnEvent(const ClientFocusRestored& evnt) override;
    void OnEvent(const RefreshObjectiveData& evnt) override;

private:
    // The match player the event names: the first registry entry whose record has that player
    // id. None, with the error "Player with {id} is null!", when the registry holds none.
    MatchPlayerBehaviour* FindPlayer(int playerId) const;
    Net::NetworkRuntime* Runtime() const;

    GameplayManager* _gameplayManager = nullptr;
    KartManager* _kartManager = nullptr;
    DataManager* _dataManager = nullptr;
    Net::NetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
