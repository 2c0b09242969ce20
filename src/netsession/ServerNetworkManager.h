#pragma once

namespace Marvane {

// The host's part of the network service: the match players of a session. Until the match
// runtime lands it only counts the registry set-ups it was asked for.
class ServerNetworkManager {
public:
    // Once per session: the match-player entities and the match-start check.
    void InitPlayersRegistry();
    int PlayersRegistryInits() const { return _playersRegistryInits; }

private:
    int _playersRegistryInits = 0;
};

}  // namespace Marvane
