/*
 * Runs the beam's effects on one kart and ties their lifetimes together. Apply spawns the trail,
 * starts animation and sound, and arms two ways to end: a delayed action and the trail's OnStopped
 * event. Both lead to Dispose, as does an outside call such as unequipping the weapon. Dispose
 * detaches the callbacks before it touches the trail or the kart's buff list, since either could
 * call back into it.
 */
#include "combat/IceCannonBuff.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "combat/IceCannon.h"
#include "combat/IceCannonTrail.h"
#include "combat/IceCannonWeapon.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"

namespace Marvane {

// Members initialise in declaration order, and _trailTemplate is declared before _settings, so the
// name is copied before the settings are moved from. Swapping the two declarations would read a
// moved-from string.
IceCannonBuff::IceCannonBuff(IceCannonSettings settings)
    : _trailTemplate(settings.trailTemplate), _settings(std::move(settings)) {}

// Covers a buff released without Dispose: no timer or subscription stays behind on its account.
IceCannonBuff::~IceCannonBuff() {
    _sequence = Utilities::KillSequence(_sequence);
    if (IceCannonTrail* trail = _trail.Get()) trail->OnStopped.Unsubscribe(_stoppedToken);
}

void IceCannonBuff::Apply(TarnwellKartPhysics::Kart* target, std::function<void()> onDisposeAction) {
    _buffTarget = target;
    _onDisposeAction = std::move(onDisposeAction);
    Engine::GameObject* model = target != nullptr && target->Weapon != nullptr ? target->Weapon->WeaponObject.Get() : nullptr;
    if (model != nullptr) _animator = model->GetComponentInChildren<Engine::Animator>(true);

    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* trailObject =
        engine != nullptr && !_trailTemplate.empty() ? engine->Scenes().Instantiate(_trailTemplate) : nullptr;
    IceCannonTrail* trail = trailObject != nullptr ? trailObject->GetComponent<IceCannonTrail>() : nullptr;
    if (trailObject != nullptr && trail == nullptr)
        Engine::Debug::LogError("IceCannonBuff: the template " + _trailTemplate + " has no IceCannonTrail");
    _trail = trail;
    if (Engine::Animator* animator = _animator.Get()) animator->SetBool("Active", true);
    if (model != nullptr)
        if (auto* weapon = model->GetComponentInChildren<IceCannonWeapon>(true))
            if (Engine::GameObject* smoke = weapon->iceSmokeVfx.Get()) smoke->SetActive(false);
    // Init has to come first, because SetTarget places the trail at once and may already deal
    // damage, both from values that Init stores.
    if (trail != nullptr) {
        trail->Init(_settings);
        trail->SetTarget(target);
    }
    if (target != nullptr && target->IsMyVehicle)
        if (auto* sounds = OptionalService<SoundManager>()) {
            auto parameters = std::make_shared<SoundParameters>();
            parameters->Loop = true;
            parameters->HighPriority = true;
            parameters->SpatialBlend = 0;
            _sound = sounds->PlaySound(SoundType::IceCannonShot, parameters);
        }
    // The timer and the trail event hold weak references, so neither keeps a removed beam alive,
    // and a late call finds nothing to dispose.
    std::weak_ptr<IceCannonBuff> weak = weak_from_this();
    // A repeated Apply drops the earlier timer, which would otherwise end the new run too soon.
    _sequence = Utilities::KillSequence(_sequence);
    _sequence = Utilities::DoActionDelayed(
        [weak] {
            if (auto self = weak.lock()) self->Dispose();
        },
        std::max(_settings.configurable.maximumDuration, 0.0f));
    if (trail != nullptr)
        _stoppedToken = trail->OnStopped.Subscribe([weak] {
            if (auto self = weak.lock()) self->Dispose();
        });
}

void IceCannonBuff::Dispose() {
    // Removing the buff from the kart may release the last owner while this method is still using
    // its members; the local reference keeps the object alive until the return.
    auto keep = weak_from_this().lock();
    _sequence = Utilities::KillSequence(_sequence);
    if (_sound) _sound->Dispose(0.3f);
    _sound = nullptr;
    if (Engine::Animator* animator = _animator.Get()) animator->SetBool("Active", false);
    _animator = nullptr;
    if (IceCannonTrail* trail = _trail.Get()) {
        // Unsubscribing comes before SetTarget(nullptr), which raises OnStopped and would enter
        // Dispose again. When the trail stopped by itself, its target is already null and
        // SetTarget does nothing.
        trail->OnStopped.Unsubscribe(_stoppedToken);
        _stoppedToken = 0;
        trail->SetTarget(nullptr);
    }
    _trail = nullptr;
    // A null target marks a beam that has ended or was applied to no kart: there is no list to
    // leave and no callback is run. It is cleared before Remove, so a nested Dispose stops here
    // too.
    if (_buffTarget == nullptr) return;
    TarnwellKartPhysics::Kart* target = _buffTarget;
    _buffTarget = nullptr;
    target->Buffs.Remove(this);
    // Moved out first, so the callback runs at most once and after the kart has let the buff go.
    auto callback = std::move(_onDisposeAction);
    _onDisposeAction = nullptr;
    if (callback) callback();
}

// The instance called here acts as a factory: it refreshes its own settings, then puts a separate
// buff on the target. Without a catalogue item it uses the settings it already holds.
void IceCannonBuff::ApplyTo(TarnwellKartPhysics::Kart* target, TarnwellKartPhysics::Kart*) {
    if (target == nullptr) return;
    TarnwellKartPhysics::ItemManager* catalogue = TarnwellKartPhysics::ItemManager::Instance();
    auto* iceCannon = catalogue != nullptr ? catalogue->GetItem<IceCannon>() : nullptr;
    if (iceCannon != nullptr) {
        _settings = iceCannon->Settings().Clone();
        _trailTemplate = _settings.trailTemplate;
    }
    target->Buffs.Add(std::make_shared<IceCannonBuff>(_settings.Clone()))->Apply(target, nullptr);
}

}  // namespace Marvane
