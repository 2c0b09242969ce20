#pragma once

#include <string>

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
    // what rounds below 1. A fatal hit with a dealer other than the kart itself is classified as
    // a kill before OnDie; one of its own credits it nothing.
    int TakeDamage(DamageParameters& parameters);
    // Heals `percentage` of the effective maximum (the product cut to a whole number).
    int Heal(float percentage);
    // Never above the construction maximum when the effective one is reached, never negative;
    // works on a kart at 0 and outside the round. Returns what was added.
    int Heal(int amount);
    // After a buff changed the maximum-health stat: the stat is recomputed and the health keeps
    // its share of the maximum.
    void UpdateMaximumHealth();
    // The kart carries a pizza shield with a slice left.
    bool HasPizzaProtection() const;
    // The kart is the local player's own (the spectator's target joins with spectating).
    bool IsSpectated() const;
    // Takes the owner's value: raises OnChanged, then OnDamage with the difference (any sign).
    void UpdateFromNetwork(int value);
    // The owner's word of its kart's death reached a copy that was still alive when it came (the
    // host's copy of a client's kart): the death is raised here as one with no killer. Nothing
    // outside the round or for a kart that is not at 0.
    void DieByOwnersWord();
    void TriggerOnChanged();
    void Dispose();

    Engine::Event<TarnwellKartPhysics::Kart*> OnChanged;
    Engine::Event<TarnwellKartPhysics::Kart*, int> OnDamage;
    // Victim and killer (none when nobody dealt the hit).
    Engine::Event<TarnwellKartPhysics::Kart*, TarnwellKartPhysics::Kart*> OnDie;
    Engine::Event<bool, const DamageParameters&> OnDamageExtended;
    Engine::Event<TarnwellKartPhysics::Kart*, DamageIgnoredType> OnDamageIgnored;

private:
    int EffectiveMaximum() const;
    void CountDamageProgress(const DamageParameters& parameters, int amount) const;
    void CountKillProgress(const DamageParameters& parameters) const;
    void ScheduleClassicLeaderboard() const;

    TarnwellKartPhysics::Kart* _kart;
    int _maxValue;
    int _currentValue;
};

}  // namespace Marvane
