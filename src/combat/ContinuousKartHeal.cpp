/*
 * Heals a kart in steps for as long as it goes undamaged. The constructor listens to the kart's
 * health and starts the routine; each survived hit restarts it, so the initial DELAY has to pass
 * again, and a fatal hit or the destructor ends it through Dispose.
 */
#include "combat/ContinuousKartHeal.h"

#include "app/Utilities.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

namespace {
Engine::Routine HealRoutine(Engine::Ref<TarnwellKartPhysics::Kart> kart, float healAmount) {
    co_await Engine::WaitForSeconds(ContinuousKartHeal::DELAY);
    while (true) {
        // Looked up anew each round, since the kart may be destroyed during a wait. An inactive or
        // dead kart only skips the round.
        TarnwellKartPhysics::Kart* target = kart.Get();
        if (target != nullptr && target->gameObject()->activeInHierarchy() && target->Health && target->Health->IsAlive()) {
            // Compared afterwards because a heal may leave the value unchanged, for example at
            // full health, and then no window is opened.
            const int before = target->Health->CurrentValue();
            target->Health->Heal(healAmount);
            // On the host, a client's kart healed here as its owner heals it.
            if (target->Health->CurrentValue() > before)
                KartStateGuard::OpenForHostCopy(target, KartStateGuard::WindowKind::Heal);
        }
        co_await Engine::WaitForSeconds(ContinuousKartHeal::FREQUENCY);
    }
}
}  // namespace

ContinuousKartHeal::ContinuousKartHeal(TarnwellKartPhysics::Kart* kart, float healAmount) : _kart(kart), _healAmount(healAmount) {
    if (kart != nullptr && kart->Health) {
        _health = kart->Health.get();
        _damageToken = _health->OnDamageExtended.Subscribe(
            [this](bool isAlive, const DamageParameters& parameters) { DamageReceived(isAlive, parameters); }, this);
    }
    StartHeal();
}

ContinuousKartHeal::~ContinuousKartHeal() { Dispose(); }

void ContinuousKartHeal::StartHeal() { _continuousHeal = Utilities::StartCoroutine(HealRoutine(_kart, _healAmount)); }

void ContinuousKartHeal::StopHeal() {
    if (_continuousHeal.IsRunning()) _continuousHeal = Utilities::KillCoroutine(_continuousHeal);
}

void ContinuousKartHeal::DamageReceived(bool isAlive, const DamageParameters&) {
    if (!isAlive) {
        // Final for this object: it no longer listens, so a later revival does not restart the
        // heal.
        Dispose();
        return;
    }
    StopHeal();
    StartHeal();
}

void ContinuousKartHeal::Dispose() {
    // Only while the kart still holds the health this heal listens to.
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    // _health is a bare pointer, so it is compared with the kart's current health before it is
    // used. The zeroed token makes a second Dispose harmless.
    if (_damageToken != 0 && kart != nullptr && kart->Health.get() == _health) _health->OnDamageExtended.Unsubscribe(_damageToken);
    _damageToken = 0;
    _health = nullptr;
    StopHeal();
}

}  // namespace Marvane
