#pragma once

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

struct DamageReason {
    DamageReasonId Id = DamageReasonId::Suicide;
    explicit DamageReason(DamageReasonId id) : Id(id) {}
};

// One damage request, from its source or from a received damage event.
struct DamageParameters {
    int Damage = 0;
    // The damage really taken; only the own kart's fatal hit fills it in.
    int ReceivedDamage = 0;
    static constexpr bool ShowFloatingText = true;
    bool AirProjectileHit = false;
    bool IgnoreDamageReduction = false;
    bool IsCriticalHit = false;
    TarnwellKartPhysics::Kart* DamageDealer = nullptr;
    DamageReason Reason;
    PowerupType ProjectyleType = PowerupType::None;

    DamageParameters(int amount, DamageReason reason) : Damage(amount), Reason(reason) {}
};

enum class DamageIgnoredType : int { InvincibilityBuff = 0, InvincibilityWZ = 1, Pizza = 2 };

// A kart's hit points and the damage pipeline every hit goes through. Every peer runs the same
// pipeline on its copy from the same inputs, so the results agree.
class KartHealth {
public:
    KartHealth(TarnwellKartPhysics::Kart* kart, int maximum);

    int MaxValue() const { return _maxValue; }
    int CurrentValue() const { return _currentValue; }
    bool IsAlive() const { return _currentValue > 0; }
    float CurrentPercent() const { return _maxValue > 0 ? _currentValue * 100.0f / _maxValue : 0.0f; }

    // The damage really applied: 0 before the round, for an invincible or dead kart and for
    // what rounds below 1.
    int TakeDamage(DamageParameters& parameters);
    // Takes the owner's value: raises OnChanged, then OnDamage with the difference (any sign).
    void UpdateFromNetwork(int value);
    void TriggerOnChanged();
    void Dispose();

    Engine::Event<TarnwellKartPhysics::Kart*> OnChanged;
    Engine::Event<TarnwellKartPhysics::Kart*, int> OnDamage;
    // Victim and killer (none when nobody dealt the hit).
    Engine::Event<TarnwellKartPhysics::Kart*, TarnwellKartPhysics::Kart*> OnDie;
    Engine::Event<bool, const DamageParameters&> OnDamageExtended;
    Engine::Event<TarnwellKartPhysics::Kart*, DamageIgnoredType> OnDamageIgnored;

private:
    TarnwellKartPhysics::Kart* _kart;
    int _maxValue;
    int _currentValue;
};

}  // namespace Marvane
