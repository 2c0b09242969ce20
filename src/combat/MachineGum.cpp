/*
 * Fires the gum's straight shots, deals their damage, and runs the barrel spin and the shot
 * colours. Equip ties the barrel to the kart's weapon slot, whose OnShootCallback then calls
 * Rotate, and Update turns the barrel until the shots stop. Activate launches the projectile and
 * then announces the use; a hit on a kart is handled in OnProjectileCollisionHandler.
 */
#include "combat/MachineGum.h"

#include <algorithm>

#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

using Marvane::SpawnedProjectile;

void MachineGum::Awake() {
    WeaponKind::Awake();
    _machineGumSettings.Initialize();
}

void MachineGum::OnDestroy() { _machineGumSettings.Dispose(); }

// Ten shots, then all come back together after the charge cooldown.
void MachineGum::Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {
    const auto& s = _machineGumSettings;
    Engine::GameObject* model =
        EquipWith(caster, charges, unlimitedCharges, s.cooldown, s.singleChargeCooldown, s.chargesAmount, false);
    if (model == nullptr) return;
    if (auto* rotator = model->GetComponentInChildren<Weapons::MachineGum::MachineGumBarrelRotator>(true))
        rotator->Init(caster->kart->Weapon, caster->kart);
}

void MachineGum::Activate(ItemCastProperties props) {
    WeaponKind::Activate(props);
    LaunchStraight(_machineGumSettings.projectileRange, _machineGumSettings.projectileSpeed);
    UseAndTell(castProps.castKart);
}

void MachineGum::OnProjectileCollisionHandler(Engine::Component* component, Kart* target) {
    auto* projectile = dynamic_cast<SpawnedProjectile*>(component);
    if (projectile == nullptr || target == nullptr) return;
    // Unsubscribing before the damage lets one projectile hit through this handler only once.
    projectile->OnKartCollision.UnsubscribeOwner(this);
    Marvane::DamageParameters parameters =
        HitParameters(_machineGumSettings.damage.GetValue(), projectile->Caster(), projectile);
    DealDamage(target, parameters, false);
    if (!Marvane::HasPizzaProtection(target)) PlayImpact(Marvane::SoundType::SodaLauncherImpact, target);
}

namespace Weapons::MachineGum {

void MachineGumBarrelRotator::Init(Marvane::KartWeapon* weapon, Kart* kart) {
    // A repeated Init moves the subscription instead of doubling it. The raw weapon pointer is
    // used only while the kart's Ref still resolves.
    if (_kartWeapon != nullptr && _kart) _kartWeapon->OnShootCallback.Unsubscribe(_shootToken);
    _kartWeapon = weapon;
    _kart = kart;
    if (weapon == nullptr) return;
    Engine::Ref<MachineGumBarrelRotator> self(this);
    _shootToken = weapon->OnShootCallback.Subscribe([self](float) {
        if (MachineGumBarrelRotator* rotator = self.Get()) rotator->Rotate();
    });
}

void MachineGumBarrelRotator::Rotate() {
    // A shot after the spin time has run out starts again at minAngle. A shot during the spin only
    // refills the time, so the barrel keeps the speed it has gained.
    if (_cooldown <= 0) {
        _cooldown = cooldownRotate;
        StopRoutine();
        StartRoutine();
        return;
    }
    _cooldown = cooldownRotate;
    if (!_rotateCrt) StartRoutine();
}

void MachineGumBarrelRotator::StartRoutine() {
    _rotateCrt = true;
    _angle = minAngle;
    _wait = 0;
}

void MachineGumBarrelRotator::StopRoutine() { _rotateCrt = false; }

// One iteration of the spin each time its short wait is over.
void MachineGumBarrelRotator::Update() {
    if (!_rotateCrt) return;
    _wait -= Engine::Time::DeltaTime();
    if (_wait > 0) return;
    if (_cooldown <= 0) {
        _rotateCrt = false;
        return;
    }
    // Each iteration uses up one fixed step of _cooldown, whatever the frame time was. With a step
    // of 0.02 s the default 0.5 s lasts about 25 iterations, and at the default acceleration the
    // angle grows by 0.02 each time until maxAngle caps it.
    const float step = Engine::Time::FixedDeltaTime();
    _cooldown -= step;
    if (Engine::Transform* tr = barrel.Get()) tr->Rotate(Engine::Vector3(0, 0, _angle));
    _angle = std::clamp(_angle + step * barrelAccelerationSpeed, minAngle, maxAngle);
    _wait = 0.01f;
}

void MachineGumBarrelRotator::OnDestroy() {
    StopRoutine();
    // If the kart is gone or now has another slot object, the stored pointer is not followed.
    if (_kartWeapon != nullptr && _kart && _kart->Weapon == _kartWeapon) _kartWeapon->OnShootCallback.Unsubscribe(_shootToken);
    _kartWeapon = nullptr;
    _shootToken = 0;
}

void MachineGumProjectileRandomColor::Awake() {
    if (materials.empty()) return;
    _chosen = Engine::Random::Range(0, static_cast<int>(materials.size()));
    const Engine::Material& material = materials[static_cast<std::size_t>(_chosen)];
    if (Engine::MeshRenderer* mesh = meshRenderer.Get()) mesh->SetMaterial(material);
    if (Engine::TrailRenderer* trail = trailRenderer.Get()) {
        trail->startColor = material.color;
        // Each channel drops by a tenth, for example from 0.5 to 0.45, and alpha is set to 1.
        trail->endColor = Engine::Color{material.color.r * 0.9f, material.color.g * 0.9f, material.color.b * 0.9f, 1.0f};
    }
    // When the effect list is shorter than the materials, a colour without an entry leaves the
    // projectile's impact effect unchanged.
    if (SpawnedProjectile* projectile = spawnedProjectile.Get();
        projectile != nullptr && static_cast<std::size_t>(_chosen) < vfxObjects.size())
        projectile->SetImpactProjectile(vfxObjects[static_cast<std::size_t>(_chosen)]);
}

}  // namespace Weapons::MachineGum

}  // namespace TarnwellKartPhysics
