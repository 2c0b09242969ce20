#pragma once

#include <cstdint>

#include "platform/net/NetObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Marvane {

// The transform binding of a state's transform property: its position, rotation and velocity
// cells, and the scene transform it is bound to. Game code binds it once, when the entity is
// attached; from then on the runtime writes the owner's transform into it and moves the
// proxies' transforms from it (smoothed, snapping past the property's snap distance).
class NetworkTransform {
public:
    NetworkTransform(NetObject& state, int property) : _state(&state), _property(property) {}

    // Binds the scene transform; none unbinds.
    void SetTransforms(Engine::Transform* target) {
        _target = target;
        _bound = target;
        ++_bindCount;
    }
    Engine::Transform* Target() const { return _target; }
    // The bound transform while it exists; none once it is destroyed (or when none is bound).
    Engine::Transform* LiveTarget() const { return _bound.Get(); }
    // Counts SetTransforms calls, so the runtime notices a new binding (and snaps a proxy to it).
    std::uint32_t BindCount() const { return _bindCount; }
    const PropertyDescriptor& Settings() const { return _state->Descriptor().Property(_property); }

    Engine::Vector3 Position() const { return Cell(0).Vector; }
    // Marks the property changed when the position differs at all.
    void SetPosition(Engine::Vector3 position);
    Engine::Quaternion Rotation() const { return Cell(1).Rotation; }
    // Marks the property changed when the rotation carries and fails the rotation change test
    // against the rotation last marked.
    void SetRotation(Engine::Quaternion rotation);
    // Kept for the runtime's extrapolation; never sent, never marks.
    Engine::Vector3 Velocity() const { return Cell(2).Vector; }
    void SetVelocity(Engine::Vector3 velocity) { MutableCell(2).Vector = velocity; }

private:
    const ValueCell& Cell(int i) const { return _state->_cells[Settings().FirstCell + i]; }
    ValueCell& MutableCell(int i) { return _state->_cells[Settings().FirstCell + i]; }

    NetObject* _state;
    int _property;
    Engine::Transform* _target = nullptr;
    Engine::Ref<Engine::Transform> _bound;
    std::uint32_t _bindCount = 0;
};

inline void NetworkTransform::SetPosition(Engine::Vector3 position) {
    ValueCell& cell = MutableCell(0);
    bool differs = cell.Vector.x != position.x || cell.Vector.y != position.y || cell.Vector.z != position.z;
    cell.Vector = position;
    if (Settings().TransformPosition) _state->Store(_property, differs);
}

inline void NetworkTransform::SetRotation(Engine::Quaternion rotation) {
    ValueCell& cell = MutableCell(1);
    bool differs = _state->RotationMoved(_property, cell.Rotation, rotation);
    cell.Rotation = rotation;
    if (Settings().TransformRotation) _state->Store(_property, differs);
}

}  // namespace Marvane
