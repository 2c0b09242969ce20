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
// kart, made by the kart's set-up except on the match server. The kart's effects component hands
// it its objects at set-up; a switch whose object is missing does nothing.
class KartEffectsController {
public:
    // Seconds the flames' closing animation plays before they are switched off.
    static constexpr float NITRO_OFF_DELAY = 0.5f;

    // The effect objects, from the kart's effects container.
    Engine::Ref<Engine::Animator> monsterWheels;
    Engine::Ref<Engine::Animator> invincibility;
    // The bloodlust particles: the first is the one switched; all of them are fitted to the
    // first bloodlust's duration.
    std::vector<Engine::Ref<Engine::ParticleSystem>> bloodLustPart;
    // Switched off at set-up; kept for the effects that may show it.
    Engine::Ref<Engine::ParticleSystem> explosion;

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
    // Activate or deactivate the invincibility shell and the monster-wheels object.
    void SetInvincibilityState(bool active);
    void SetMonsterWheelsState(bool active);
    // Shows the bloodlust particles for a buff of `duration` seconds. The first call fits the
    // particles' durations and lifetimes to that duration; later calls keep that fit.
    void SetBloodLustState(bool active, float duration);
    // Plays or stops `system` when it exists.
    static void SetState(bool active, Engine::ParticleSystem* system);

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
    void FitBloodLust(float duration);

    std::vector<Engine::Ref<Engine::Animator>> _nitro;
    bool _bloodLustInitialized = false;
    Tweening::SequenceHandle _nitroSequence;
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    Engine::EventToken _nitroFinishedToken = 0;
};

}  // namespace Marvane
