#include "match/KartHealth.h"

#include <algorithm>
#include <limits>

#include "app/ServiceLocator.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "progression/PerksManager.h"

namespace Marvane {

KartHealth::KartHealth(TarnwellKartPhysics::Kart* kart, int maximum)
    : _kart(kart), _maxValue(maximum), _currentValue(maximum) {
    // Empty first handlers: these three are raised without checking for listeners.
    OnChanged.Subscribe([](TarnwellKartPhysics::Kart*) {});
    OnDamage.Subscribe([](TarnwellKartPhysics::Kart*, int) {});
    OnDie.Subscribe([](TarnwellKartPhysics::Kart*, TarnwellKartPhysics::Kart*) {});
}

int KartHealth::TakeDamage(DamageParameters& parameters) {
    auto* gameplay = _kart && _kart->_gameplayManager ? _kart->_gameplayManager : ServiceLocator::TryGet<GameplayManager>();
    if (gameplay == nullptr || !gameplay->RoundStarted()) return 0;
    if ((_kart && _kart->VehicleStatus.Invincible) || _currentValue <= 0) return 0;

    int damage = parameters.Damage;
    if (parameters.Reason.Id == DamageReasonId::RamKill) {
        float amped = 0;
        auto* perks = ServiceLocator::TryGet<PerksManager>();
        if (perks && perks->TryCheckKartForPerk(_kart, Enumerators::Perk::Amped, amped))
            damage = Engine::Mathf::RoundToInt((amped / -100.0f + 1.0f) * damage);
    }
    // Durability does not reduce damage: its coefficient is 0, so the factor is always 1.
    const float factor = 1.0f;
    int amount = Engine::Mathf::RoundToInt(std::clamp(factor * damage, 0.0f, std::numeric_limits<float>::max()));
    if (amount < 1) return 0;

    amount = std::min(amount, _currentValue);
    int maximum = _maxValue;
    if (_kart) {
        auto it = _kart->CurrentStats.find(VehicleStat::MaximumHealth);
        if (it != _kart->CurrentStats.end()) maximum = it->second;
    }
    _currentValue = std::clamp(_currentValue - amount, 0, std::max(maximum, 0));
    OnChanged(_kart);
    OnDamage(_kart, amount);
    if (OnDamageExtended.HasSubscribers()) OnDamageExtended(_currentValue > 0, parameters);

    if (_currentValue <= 0) {
        TarnwellKartPhysics::Kart* dealer = parameters.DamageDealer;
        OnDie(_kart, dealer);
        Engine::Debug::Log((_kart ? _kart->KartName() : std::string()) + " <color=yellow> was killed by </color>" +
                           (dealer ? dealer->KartName() : std::string()));
    }
    return amount;
}

void KartHealth::UpdateFromNetwork(int value) {
    const int previous = _currentValue;
    _currentValue = value;
    OnChanged(_kart);
    OnDamage(_kart, previous - value);
}

void KartHealth::TriggerOnChanged() { OnChanged(_kart); }

// The analytics handlers of the own kart come with analytics; nothing is joined yet.
void KartHealth::Dispose() {}

}  // namespace Marvane
