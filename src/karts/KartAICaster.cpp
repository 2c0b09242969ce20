/*
 * Decides frame by frame when a bot's kart fires its weapon and uses its booster. Init stores the
 * kart and settings; the weapon and booster pointers follow once the kart reports itself
 * initialised. Update then either waits out the shared pause or runs both checks, which choose a
 * test by power-up type: a homing search ahead, a ray behind, a radius around the kart or its
 * health. A positive answer goes through UseWeapon or UseBooster, and both restart the pause.
 */
#include "karts/KartAICaster.h"

#include <string>

#include "app/ServiceLocator.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/ProjectilePrototypes.h"
#include "karts/AISettings.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "karts/Rotator.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace Marvane::AI {

using Engine::Vector3;
// The caster's Kart() accessor hides the kart type inside its members.
using GameKart = TarnwellKartPhysics::Kart;

namespace {

// Every layer but the one that ignores rays.
constexpr int kEnemyRayMask = -5;
// The rays start this far above the kart's position.
constexpr float kRayHeight = 0.5f;

// A null pointer falls back to one shared set of default values, so the checks need no null test
// of their own.
const AISettings& Settings(const AISettings* settings) {
    static const AISettings defaults;
    return settings != nullptr ? *settings : defaults;
}

}  // namespace

KartAICaster::KartAICaster() = default;

KartAICaster::~KartAICaster() { Unsubscribe(); }

void KartAICaster::Init(GameKart* kart, const AISettings* settings) {
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _settings = settings;
    _aimAssist.Init();
    // Must run before _kart is replaced: Unsubscribe reaches the old kart's event through _kart,
    // and the old token means nothing to the new kart.
    Unsubscribe();
    _kart = kart;
    _weapon = nullptr;
    _booster = nullptr;
    _rotator = nullptr;
    if (kart == nullptr) return;
    if (auto* rotator = kart->gameObject()->GetComponentInChildren<TarnwellKartPhysics::Scripts::Kart::Rotator>(true))
        _rotator = rotator->transform();
    if (kart->IsInitialized)
        KartInitializedHandler();
    else
        _initializedToken = kart->OnInitialized.Subscribe([this] { KartInitializedHandler(); }, this);
}

// Runs at once from Init or later from the event, and drops its own subscription first. The kart
// makes its slots during its own initialisation, so reading them any earlier would give null
// pointers.
void KartAICaster::KartInitializedHandler() {
    Unsubscribe();
    GameKart* kart = _kart.Get();
    if (kart == nullptr) return;
    _weapon = kart->Weapon;
    _booster = kart->Booster;
}

void KartAICaster::Unsubscribe() {
    // A caster dropped before its kart finished initialising must not be called back.
    if (_initializedToken == 0) return;
    if (GameKart* kart = _kart.Get()) kart->OnInitialized.Unsubscribe(_initializedToken);
    _initializedToken = 0;
}

KartWeapon* KartAICaster::Weapon() const { return _kart.Get() != nullptr ? _weapon : nullptr; }

KartBooster* KartAICaster::Booster() const { return _kart.Get() != nullptr ? _booster : nullptr; }

void KartAICaster::Update() {
    // The frame that brings the pause to 0 or below still returns, so the checks resume one frame
    // later: 0.01 s left and a 0.02 s frame leave -0.01 and no decision.
    if (_innerUsageCooldown > 0) {
        _innerUsageCooldown -= Engine::Time::DeltaTime();
        return;
    }
    CheckWeaponUsage();
    CheckBoosterUsage();
}

void KartAICaster::CheckWeaponUsage() {
    KartWeapon* weapon = Weapon();
    if (weapon == nullptr || weapon->Type == PowerupType::None || weapon->IsCooldown()) return;
    bool use = false;
    switch (weapon->Type) {
        case PowerupType::SodaLauncher:
        case PowerupType::RollerGrillArtillery:
        case PowerupType::MachineGum:
        case PowerupType::PopcornShotgun:
            use = EnemiesInFront();
            break;
        case PowerupType::PizzaShield:
            use = EnemiesBehind();
            break;
        default:
            use = AnyEnemiesNearby();
            break;
    }
    if (use) UseWeapon();
}

void KartAICaster::CheckBoosterUsage() {
    KartBooster* booster = Booster();
    if (booster == nullptr || booster->Type == PowerupType::None) return;
    // Nitro and the repair kit are kept for low health; any other booster waits for a kart within
    // the nearby radius.
    const bool use = booster->Type == PowerupType::Nitro || booster->Type == PowerupType::RepairKit
                         ? LowHealth()
                         : AnyEnemiesNearby();
    if (use) UseBooster();
}

void KartAICaster::UseWeapon() {
    // The pause starts before the shot and runs even when the slot turns out to be empty.
    SetOnCooldown();
    if (KartWeapon* weapon = Weapon()) weapon->Shoot();
}

void KartAICaster::UseBooster() {
    SetOnCooldown();
    if (KartBooster* booster = Booster()) booster->Use();
}

void KartAICaster::SetOnCooldown() { _innerUsageCooldown = Settings(_settings).powerupsUsage.innerUsageCooldown; }

bool KartAICaster::EnemiesInFront() {
    // In the Update path this interval shrinks only when the weapon check gets this far, so it
    // stands still during the pause after a use and while the weapon cools down.
    if (_enemiesInFrontCheckCooldown > 0) {
        _enemiesInFrontCheckCooldown -= Engine::Time::DeltaTime();
        return _enemiesInFront;
    }
    // Set before the null checks, so a failed try also waits a full interval.
    _enemiesInFrontCheckCooldown = Settings(_settings).powerupsUsage.findWeaponTargetInterval;
    ++_forwardSearches;
    GameKart* kart = _kart.Get();
    KartWeapon* weapon = Weapon();
    if (kart == nullptr || weapon == nullptr) {
        _enemiesInFront = false;
        return false;
    }
    SpawnedProjectile* projectile = nullptr;
    if (const std::string* name = weapon->GetProjectileTemplate()) projectile = ProjectilePrototypes::Get(*name);
    Engine::GameObject* model = weapon->WeaponObject.Get();
    const Vector3 castPoint = model != nullptr ? model->transform()->position() : kart->transform()->position();
    Engine::Transform* rotator = _rotator.Get();
    const Vector3 forward = rotator != nullptr ? rotator->forward() : kart->transform()->forward();
    // The result is stored on the weapon even when it is null, so a search that finds nothing also
    // clears the previous target.
    weapon->CurrentTarget = _aimAssist.FindHomingTargetFor(kart, projectile, true, castPoint, forward);
    _enemiesInFront = weapon->CurrentTarget != nullptr;
    return _enemiesInFront;
}

bool KartAICaster::EnemiesBehind() {
    Engine::Transform* rotator = _rotator.Get();
    GameKart* kart = _kart.Get();
    if (kart == nullptr) return false;
    const Vector3 forward = rotator != nullptr ? rotator->forward() : kart->transform()->forward();
    return EnemiesInFront(forward * -1.0f);
}

bool KartAICaster::EnemiesInFront(Vector3 direction) {
    GameKart* kart = _kart.Get();
    if (kart == nullptr) return false;
    const Vector3 origin = kart->transform()->position() + Vector3(0, kRayHeight, 0);
    // The kart's colliders sit on its children: a hit is the kart's own when its topmost kart is
    // this one.
    for (const Engine::RaycastHit& hit :
         Engine::Physics::RaycastAll(origin, direction, Settings(_settings).powerupsUsage.raycastDistance, kEnemyRayMask)) {
        // Other colliders are passed over and do not end the search, so a wall between two karts
        // does not change the answer.
        if (hit.collider == nullptr || !TarnwellKartPhysics::F::IsKart(*hit.collider)) continue;
        if (TarnwellKartPhysics::F::GetTopmostParentComponent<GameKart>(hit.collider->transform()) != kart) return true;
    }
    return false;
}

bool KartAICaster::AnyEnemiesNearby() const {
    GameKart* kart = _kart.Get();
    if (kart == nullptr || _kartManager == nullptr) return false;
    const float radius = Settings(_settings).powerupsUsage.enemiesNearbyRadius;
    const Vector3 position = kart->transform()->position();
    // Dead and hidden karts count too.
    for (const auto& ref : _kartManager->Karts()) {
        GameKart* other = ref.Get();
        if (other == nullptr || other == kart) continue;
        if (Vector3::Distance(other->transform()->position(), position) <= radius) return true;
    }
    return false;
}

bool KartAICaster::LowHealth() const {
    GameKart* kart = _kart.Get();
    if (kart == nullptr || !kart->Health) return false;
    // The comparison is strict: a kart exactly at the threshold does not count as low.
    return kart->Health->CurrentPercent() < Settings(_settings).powerupsUsage.lowHealthPercentage;
}

}  // namespace Marvane::AI
