#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rendering.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// The switchboard of a kart's effects that other parts of the game turn on and off. One per
// kart, made by the kart's set-up except on the match server. The nitro flames are here now; the
// kart's effects component hands it its objects, and the other effects come with it.
class KartEffectsController {
public:
    // Seconds the flames' closing animation plays before they are switched off.
    static constexpr float NITRO_OFF_DELAY = 0.5f;

    explicit KartEffectsController(TarnwellKartPhysics::Kart* kart);
    ~KartEffectsController();
    KartEffectsController(const KartEffectsController&) = delete;
    KartEffectsController& operator=(const KartEffectsController&) = delete;

    // The flame objects (one per exhaust); they start switched off.
    void InitializeNitro(const std::vector<Engine::Animator*>& nitro);
    void SetNitroActive(bool value);
    // On: the flames burn until the kart's nitro finishes. Off: they play their closing
    // animation and go out shortly after, unless the kart is gone by then.
    void SetNitroState(bool active);
    void NitroFinishedHandler() { SetNitroState(false); }
    // The first flame object is active.
    bool IsNitroActive() const;
    // A wreck's explosion at `position`, to every peer (this one included), reliable and ordered;
    // nothing without a running session.
    static void SendExplosionEvent(Engine::Vector3 position);
    // The explosion effect where a received explosion event says; a scene without effects (the
    // match server) shows nothing.
    static void SpawnExplosionVfx(Engine::Vector3 position);

    // Kills the pending switch-off and leaves the kart's nitro notice; the kart calls it when it
    // is destroyed.
    void Dispose();

private:
    void LeaveNitroFinished();

    std::vector<Engine::Ref<Engine::Animator>> _nitro;
    Tweening::SequenceHandle _nitroSequence;
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    Engine::EventToken _nitroFinishedToken = 0;
};

}  // namespace Marvane
