#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class KartHealth;
struct DamageParameters;

// The firefighter's slow heal: from 5 s after the kart's last hit it heals a percentage of the
// kart's maximum health every second. Not a buff: it never enters the buff controller. It ends for
// good at the kart's death or destruction.
class ContinuousKartHeal {
public:
    // Seconds without a hit before the healing starts, and between two heals.
    static constexpr float DELAY = 5.0f;
    static constexpr float FREQUENCY = 1.0f;

    // `healAmount` is the percentage of the current maximum health healed each second.
    ContinuousKartHeal(TarnwellKartPhysics::Kart* kart, float healAmount);
    ~ContinuousKartHeal();
    ContinuousKartHeal(const ContinuousKartHeal&) = delete;
    ContinuousKartHeal& operator=(const ContinuousKartHeal&) = delete;

    float HealAmount() const { return _healAmount; }
    bool IsHealing() const { return _continuousHeal.IsRunning(); }

    // The routine runs on the application root, so it does not depend on the kart object's life.
    void StartHeal();
    void StopHeal();
    // A hit: a fatal one ends the heal; any other starts the 5 s pause again.
    void DamageReceived(bool isAlive, const DamageParameters& parameters);
    void Dispose();

private:
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    KartHealth* _health = nullptr;
    Engine::EventToken _damageToken = 0;
    Engine::RoutineHandle _continuousHeal;
    float _healAmount;
};

}  // namespace Marvane
