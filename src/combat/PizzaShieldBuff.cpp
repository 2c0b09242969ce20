/*
 * Counts the shield's slices, mirrors the count on the weapon model and regrows slices through a
 * chain of one-shot timers. UseCharge takes a slice and starts the chain if it is idle;
 * OnRegenerated returns one and starts the next timer until the shield is full. Apply has to come
 * first, because it finds the model parts that the count is shown on. The object must be owned by
 * a shared_ptr, since the timer reaches it through weak_from_this.
 */
#include "combat/PizzaShieldBuff.h"

#include "app/Utilities.h"
#include "combat/ItemFamilies.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"

namespace Marvane {

PizzaShieldBuff::PizzaShieldBuff(int slicesAmount, float sliceRegenerageTime)
    : SlicesAmount(slicesAmount), _totalSlicesAmount(slicesAmount), _sliceRegenerageTime(sliceRegenerageTime) {}

PizzaShieldBuff::~PizzaShieldBuff() { _currentRecharge = Utilities::KillSequence(_currentRecharge); }

void PizzaShieldBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _target = target;
    _onDisposeAction = std::move(onDisposeAction);
    // The weapon model is placed before the buff is added.
    Engine::GameObject* weapon = _target && _target->Weapon ? _target->Weapon->WeaponObject.Get() : nullptr;
    if (weapon != nullptr) {
        _weaponPartsHolder = weapon->GetComponentInChildren<WeaponPartsHolder>(true);
        _absorbtionVfx = weapon->GetComponentInChildren<Engine::ParticleSystem>(true);
    }
    if (!_weaponPartsHolder) Engine::Debug::LogError("weaponPartsHolder == null");
}

bool PizzaShieldBuff::UseCharge() {
    if (SlicesAmount <= 0) return false;
    --SlicesAmount;
    UpdateCharges(_weaponPartsHolder.Get());
    // Hits at 0 and 3 seconds with a period of 5 bring slices back at 5 and 10 seconds, not at 5
    // and 8.
    if (!_currentRecharge || !_currentRecharge->IsActive()) StartRegenerationTimer();
    if (Engine::ParticleSystem* vfx = _absorbtionVfx.Get()) {
        vfx->Stop();
        vfx->Play();
    } else {
        Engine::Debug::LogWarning("Pizza Absorbtion vfx not found! Target: " +
                                  (_target ? _target->KartName() : std::string("null")));
    }
    return true;
}

void PizzaShieldBuff::UpdateCharges(WeaponPartsHolder* holder) const {
    if (holder == nullptr) return;
    const auto& children = holder->Children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]) children[i]->gameObject()->SetActive(static_cast<int>(i) < SlicesAmount);
}

// Slices come back one per period, counted from the first loss of a full shield; a hit while the
// timer runs does not restart it.
void PizzaShieldBuff::StartRegenerationTimer() {
    // Held weakly, so a pending timer does not keep a removed buff alive.
    std::weak_ptr<PizzaShieldBuff> weak = weak_from_this();
    _currentRecharge = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->OnRegenerated();
        },
        _sliceRegenerageTime);
}

void PizzaShieldBuff::OnRegenerated() {
    _currentRecharge = nullptr;
    if (SlicesAmount >= _totalSlicesAmount) return;
    ++SlicesAmount;
    UpdateCharges(_weaponPartsHolder.Get());
    if (SlicesAmount < _totalSlicesAmount) StartRegenerationTimer();
}

void PizzaShieldBuff::Dispose() {
    // Removing the buff from the kart may release its last owner, and the fields below are still
    // used after that.
    auto keep = weak_from_this().lock();
    _currentRecharge = Utilities::KillSequence(_currentRecharge);
    if (_target == nullptr) return;
    TarnwellKartPhysics::Kart* target = _target;
    target->Buffs.Remove(this);
    // Callback and target are cleared before the call, so a callback that disposes again returns
    // at the null target.
    auto callback = std::move(_onDisposeAction);
    _onDisposeAction = nullptr;
    _target = nullptr;
    if (callback) callback();
}

}  // namespace Marvane
