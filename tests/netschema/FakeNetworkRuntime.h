/*
 * Answers runtime queries from public maps that a test fills or edits directly, so the code under
 * test sees whatever state the test arranged. Entities are keyed by the raw Value of their
 * NetworkId, and controlled players by connection number. Events given to Send stay in Sent until
 * ClearSent or the destructor releases them, so a test must read them before that.
 */
#pragma once

#include <map>
#include <vector>

#include "platform/net/INetworkRuntime.h"
#include "netschema/MatchPlayerState.h"
#include "platform/net/NetworkEvent.h"
#include "netschema/SpawnableEntityIds.h"

namespace MarvaneTest {

// A stand-in for the match runtime: a role, a table of entities and connections, and a send
// queue that keeps what was sent. Installs itself as the current runtime while it lives.
class FakeNetworkRuntime : public Marvane::INetworkRuntime {
public:
    struct Entity {
        bool Attached = true;
        // IsOwner answers from this flag alone, without comparing Owner to Role. AddEntity leaves
        // it false, so a test that needs local ownership sets it itself.
        bool OwnedHere = false;
        Marvane::ConnectionId Owner;  // as the host sees it
        Marvane::ConnectionId Controller;
        int Spawnable = Marvane::SpawnableEntityIds::Kart_Container;
    };

    explicit FakeNetworkRuntime(Marvane::PeerRole role = Marvane::PeerRole::Host) : Role(role) {
        Marvane::SetCurrentNetworkRuntime(this);
    }
    ~FakeNetworkRuntime() override {
        // Uninstalls before releasing the events, and leaves no current runtime rather than an
        // earlier one, so two instances should not overlap.
        Marvane::SetCurrentNetworkRuntime(nullptr);
        ClearSent();
    }

    // A kart (or other entity) created by `connection` with the given counter, owned by it.
    Marvane::NetworkId AddEntity(std::uint32_t connection, std::uint32_t counter,
                                 int spawnable = Marvane::SpawnableEntityIds::Kart_Container) {
        auto id = Marvane::NetworkId::Make(connection, counter);
        Entity e;
        // Connections 0 and 1 get owner 0: AddEntity(3, 7) is owned by 3, AddEntity(1, 7) by 0.
        e.Owner = Marvane::ConnectionId{connection >= 2 ? connection : 0u};
        e.Spawnable = spawnable;
        Entities[id.Value] = e;
        return id;
    }
    void ClearSent() {
        // Drops one reference for each Send call, so an event must arrive with a reference that
        // this queue may consume.
        for (auto* e : Sent) e->Release();
        Sent.clear();
    }

    Marvane::PeerRole LocalRole() const override { return Role; }
    bool IsAttached(Marvane::NetworkId id) const override {
        auto it = Entities.find(id.Value);
        return it != Entities.end() && it->second.Attached;
    }
    bool IsOwner(Marvane::NetworkId id) const override {
        auto it = Entities.find(id.Value);
        return it != Entities.end() && it->second.OwnedHere;
    }
    Marvane::ConnectionId OwnerConnection(Marvane::NetworkId id) const override {
        auto it = Entities.find(id.Value);
        return it == Entities.end() ? Marvane::ConnectionId{} : it->second.Owner;
    }
    Marvane::ConnectionId ControllerConnection(Marvane::NetworkId id) const override {
        auto it = Entities.find(id.Value);
        return it == Entities.end() ? Marvane::ConnectionId{} : it->second.Controller;
    }
    int SpawnableId(Marvane::NetworkId id) const override {
        auto it = Entities.find(id.Value);
        return it == Entities.end() ? 0 : it->second.Spawnable;
    }
    bool OwnsAttachedEntityOf(Marvane::ConnectionId connection, int spawnable) const override {
        for (const auto& [id, e] : Entities) {
            if (e.Attached && e.Owner == connection && e.Spawnable == spawnable) return true;
        }
        return false;
    }
    const Marvane::NetworkState* ControlledState(Marvane::ConnectionId connection, int stateTypeId) const override {
        auto it = ControlledPlayers.find(connection.Number);
        // A state of another type counts as no state. The map's pointers are borrowed and must be
        // non-null and outlive their entries.
        if (it == ControlledPlayers.end() || it->second->TypeId() != stateTypeId) return nullptr;
        return it->second;
    }
    Marvane::NetObject* NewInstance(const Marvane::TypeDescriptor& type) override {
        // This flag wins over GiveInstanceOf, which in turn replaces the requested type, so a test
        // can provoke a missing or a mismatched instance.
        if (GiveNoInstance) return nullptr;
        if (GiveInstanceOf != nullptr) return GiveInstanceOf->Take();
        return type.Take();
    }
    void Send(Marvane::NetworkEvent* evnt) override { Sent.push_back(evnt); }

    Marvane::PeerRole Role;
    std::map<std::uint64_t, Entity> Entities;
    std::map<std::uint32_t, const Marvane::MatchPlayerState*> ControlledPlayers;
    std::vector<Marvane::NetworkEvent*> Sent;
    bool GiveNoInstance = false;
    const Marvane::TypeDescriptor* GiveInstanceOf = nullptr;
};

}  // namespace MarvaneTest
