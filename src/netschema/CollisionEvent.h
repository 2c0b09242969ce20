#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class CollisionEvent;

class ICollisionEventListener {
public:
    virtual ~ICollisionEventListener() = default;
    virtual void OnEvent(const CollisionEvent& evnt) = 0;
};

// A kart's collision, for the other peers' sounds.
class CollisionEvent final : public NetworkEvent, public EventForms<CollisionEvent, true, true, int, NetworkId, int> {
public:
    static constexpr int TypeIdValue = 24;
    enum PropertyIndex : int { TypeProperty, SourceProperty, RelativeVelocityMagnitudeProperty };

    CollisionEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Collision type: 0 another kart, 1 a wall or obstacle; 0..10.
    int Type() const { return IntValue(TypeProperty); }
    void SetType(int value) { SetIntValue(TypeProperty, value); }
    // The kart that collided.
    NetworkId Source() const { return IdValue(SourceProperty); }
    void SetSource(NetworkId value) { SetIdValue(SourceProperty, value); }
    // Length of the contact's relative velocity, rounded; 0..100.
    int RelativeVelocityMagnitude() const { return IntValue(RelativeVelocityMagnitudeProperty); }
    void SetRelativeVelocityMagnitude(int value) { SetIntValue(RelativeVelocityMagnitudeProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(int type, NetworkId source, int relativeVelocityMagnitude);
};

}  // namespace Marvane
