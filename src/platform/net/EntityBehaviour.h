#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace Marvane {
class NetObject;
class NetworkState;
}  // namespace Marvane

namespace Net {

class NetworkEntity;
class NetworkRuntime;

template <typename TState = void>
class EntityBehaviour;

// Base of the components on a network entity's object that the runtime calls. When an entity
// attaches, the runtime finds every one of them on the object and its children (inactive ones
// too) and calls them in that order, on the main thread, with that runtime current. All are
// empty: override what you need.
template <>
class EntityBehaviour<void> : public Engine::Component {
public:
    // False keeps the runtime from calling this behaviour (the entity's events included).
    bool invokeCallbacks = true;

    // The entity this behaviour belongs to; none before it attaches.
    NetworkEntity* entity() const { return _entity.get(); }
    // The entity's state (its template's state type); none before it attaches.
    Marvane::NetworkState* networkState() const { return _state; }

    // The entity and its state are set; the initial state is not applied yet on a receiver.
    virtual void Initialized() {}
    // The entity exists on this peer, with its replicated state applied.
    virtual void Attached() {}
    // The entity is gone from this peer (destroyed by its owner, its owner left, or shutdown).
    virtual void Detached() {}
    // Each fixed step on the peer that owns the entity, after the game's fixed-step callbacks.
    virtual void SimulateOwner() {}
    // Each fixed step on the peer that controls the entity, after the owner steps.
    virtual void SimulateController() {}
    virtual void ControlGained() {}
    virtual void ControlLost() {}
    // Reserved for a runtime that paces commands per step; this one executes what has arrived.
    virtual void MissingCommand(Marvane::NetObject* previous) {}
    // Runs a command: on the controller when it is queued, on the owner when it arrives (once
    // each); again on the controller with resetState set when the owner's result corrects it.
    virtual void ExecuteCommand(Marvane::NetObject* command, bool resetState) {}
    // Asked before the owner's result replaces the controller's: true keeps the local result.
    virtual bool LocalAndRemoteResultEqual(Marvane::NetObject* command) { return false; }

private:
    friend class NetworkRuntime;
    std::shared_ptr<NetworkEntity> _entity;
    Marvane::NetworkState* _state = nullptr;
};

// The same, for an entity whose state interface is TState (a state type of the schema or an interface of it).
template <typename TState>
class EntityBehaviour : public EntityBehaviour<void> {
public:
    // The entity's state as TState; none before attach or when the state is of another kind.
    // Behaviours ask for it in every step and command, so the cast is made once per state.
    TState* state() const {
        Marvane::NetworkState* current = networkState();
        if (current != _castFrom) {
            _cast = dynamic_cast<TState*>(current);
            _castFrom = current;
        }
        return _cast;
    }

private:
    mutable Marvane::NetworkState* _castFrom = nullptr;
    mutable TState* _cast = nullptr;
};

}  // namespace Net
