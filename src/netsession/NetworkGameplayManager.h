#pragma once

namespace Marvane {

class NetworkManager;

// The in-match network handler of a session (damage, kills, collisions, buffs, received
// entities). Every role start makes one; this much is its life, the handlers come with the
// networked gameplay events.
class NetworkGameplayManager {
public:
    explicit NetworkGameplayManager(NetworkManager& network) : _network(network) {}
    void Dispose() { _disposed = true; }
    bool Disposed() const { return _disposed; }

private:
    [[maybe_unused]] NetworkManager& _network;
    bool _disposed = false;
};

}  // namespace Marvane
