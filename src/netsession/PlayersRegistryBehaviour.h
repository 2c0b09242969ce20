#pragma once

#include <functional>
#include <memory>

#include "netschema/GlobalEventListener.h"
#include "netschema/SpawnableEntityIds.h"

namespace Net {
class Connection;
class NetworkEntity;
class NetworkRuntime;
}  // namespace Net

namespace Marvane {

class ClientProtocolToken;
class GameplayManager;
class IMatchPlayerState;
class INetworkRuntime;
class MatchPlayerBehaviour;
class PlayersRegistry;

// The gameplay scene's component that creates the 20 match player entities on the host, enters
// every attached one into the players registry on every peer, tells the host when a client sees
// all 20, and at match start seats each client on its entity (connection N on place N - 2) and the
// in-app host on the last one.
class PlayersRegistryBehaviour : public GlobalEventListener {
public:
    // The token a connection is seated with; none gives the connection no seat. The dedicated
    // server's host session hands over the token it verified (ticket checked, continent from the
    // check). Without one, a connection is seated with its own connect token (or none).
    using SeatToken = std::function<std::shared_ptr<ClientProtocolToken>(Net::Connection&)>;

    // The entity template of the players (a scene value; the match player entity).
    int playerTemplate = SpawnableEntityIds::MatchPlayerEntity;

    // The enabled registry object that listens to this runtime (any when none is tied to one).
    static PlayersRegistryBehaviour* ForRuntime(const INetworkRuntime* runtime);

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

    // Ties the object to one runtime (tests with several peers in one process); otherwise it
    // serves the network service's runtime.
    void UseRuntime(Net::NetworkRuntime* runtime);
    // The registry the object fills: its own when given one, else the match service's.
    void UseRegistry(PlayersRegistry* registry) { _registryOverride = registry; }
    PlayersRegistry* Registry() const;

    // Host, once per scene: creates the player entities. Does nothing on a client.
    void Init();
    void CreatePlayerEntities();
    // Host, at the match start step: seats every client connection, then the in-app host.
    void AssignControl(const SeatToken& seatToken = {});
    bool IsInited() const { return _isInited; }

    // The entity's match player state; none when its state is of another kind.
    static IMatchPlayerState* GetState(Net::NetworkEntity& entity);

    void EntityAttached(Net::NetworkEntity& entity) override;

protected:
    // This process is the dedicated match server (no own player; every place is a client's or a bot's).
    virtual bool IsDedicatedServer() const;

private:
    void SendReadyEvent();
    Net::NetworkRuntime& Runtime() const;
    // The in-app host's own player's token, from the signed-in player.
    static std::shared_ptr<ClientProtocolToken> OwnPlayerToken();

    Net::NetworkRuntime* _runtime = nullptr;
    PlayersRegistry* _registryOverride = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    bool _isInited = false;
    bool _readySent = false;
};

}  // namespace Marvane
