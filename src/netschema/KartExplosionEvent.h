#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class KartExplosionEvent;

class IKartExplosionEventListener {
public:
    virtual ~IKartExplosionEventListener() = default;
    virtual void OnEvent(const KartExplosionEvent& evnt) = 0;
};

// Where a kart blew up, for the explosion effect.
class KartExplosionEvent final : public NetworkEvent,
                                 public EventForms<KartExplosionEvent, true, true, Engine::Vector3> {
public:
    static constexpr int TypeIdValue = 38;
    enum PropertyIndex : int { PositionProperty };

    KartExplosionEvent();
    static const TypeDescriptor& StaticDescriptor();

    // World position of the kart when it was killed.
    Engine::Vector3 Position() const { return VectorValue(PositionProperty); }
    void SetPosition(Engine::Vector3 value) { SetVectorValue(PositionProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(Engine::Vector3 position);
};

}  // namespace Marvane
