#pragma once

#include "combat/IceCannonSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Collider;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class MatchPlayerBehaviour;

// One freeze area of an ice trail, laid only on the shooter's owning peer and gone after
// `iceLifetime` seconds. Another player's kart inside it is slowed (and the slow told to the
// other peers) and handed to the trail for its trail damage every physics step.
class IceCannonTriggerArea : public Engine::Component {
public:
    Engine::Event<TarnwellKartPhysics::Kart*> OnKartInArea;

    ~IceCannonTriggerArea() override;

    // `owner`: the shooter's match player, whose karts the area leaves alone.
    void Init(const IceCannonSettings& settings, MatchPlayerBehaviour* owner);
    // The slow on `kart` from the round's registry (skipped when it has none) and its event, in
    // any case; the impact sound on the kart.
    void AddDebuff(TarnwellKartPhysics::Kart* kart);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    MatchPlayerBehaviour* Owner() const { return _owner.Get(); }

private:
    // The kart of the touching collider, none for a contact the area ignores.
    TarnwellKartPhysics::Kart* Touching(const Engine::Collider& other) const;
    TarnwellKartPhysics::Kart* OwnerKart() const;
    void PostSlow(TarnwellKartPhysics::Kart* kart, bool isAdded, float duration) const;

    Engine::Ref<MatchPlayerBehaviour> _owner;
    IceCannonSettings _settings;
    GameplayManager* _gameplayManager = nullptr;
    Tweening::SequenceHandle _destroySequence;
};

}  // namespace Marvane
