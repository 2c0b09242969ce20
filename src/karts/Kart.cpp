/*
 * Builds a match kart on top of the Vehicle physics: it turns static data, buffs and perks into
 * the speed, acceleration and grip values the simulation reads. Initialize has to run first, since
 * FixedUpdate does nothing until it has finished. Base stats stay in their own fields, and the
 * Update methods derive CurrentStats and the physics values from them and from Buffs, so a changed
 * buff shows only after the matching Update call. The slope guard overrides acceleration and slope
 * friction for a while and restores them from saved maxima. OnDestroy takes down the subscriptions
 * and helpers.
 */
#include "karts/Kart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "backend/GameConfigManager.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ContinuousKartHeal.h"
#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/IceCannonBuff.h"
#include "combat/ItemCaster.h"
#include "karts/KartEffectsController.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "matchui/FeedbackController.h"
#include "matchui/KartInfoPanel.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "progression/PerksManager.h"
#include "telemetry/AnalyticsManager.h"

namespace TarnwellKartPhysics {

namespace {
// The most KartState.Health carries; a larger health would read as a different value on proxies.
constexpr int kMaxReplicatedHealth = 2047;
}  // namespace

Kart::Kart() {
    // Never empty, so the victim's health can always raise it.
    OnKill.Subscribe([](const Marvane::KartKillEventsParam&) {});
}

// The token is already 0 if the first binding notice or OnDestroy came earlier; this covers a kart
// deleted without either.
Kart::~Kart() { Marvane::NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken); }

// IsMyVehicle and IsBot are read here, so both must be set before the call. The order matters:
// base stats come first, then the health built from them, then the derived speed and acceleration.
// A repeated call replaces health, weapon and booster, and the subscriptions are guarded by the
// token or by owner, so handlers do not pile up.
void Kart::Initialize(const Marvane::StaticDatas::Karts::KartStaticData& props, const std::vector<int>& perks) {
    using Marvane::ServiceLocator;
    _gameplayManager = ServiceLocator::TryGet<Marvane::GameplayManager>();
    _perksManager = ServiceLocator::TryGet<Marvane::PerksManager>();
    if (_playerChangedToken == 0) {
        // The handler holds a reference that turns null with the kart, not a bare this, because
        // the event is shared by all karts and can outlive this one.
        Engine::Ref<Kart> self(this);
        _playerChangedToken = Marvane::NetworkKartBehaviour::PlayerChanged.Subscribe([self](Kart*) {
            if (Kart* kart = self.Get()) kart->OnPlayerChanged();
        });
    }

    // A kart without a network entity (a test's, the benchmark's) keeps the ownership it was given.
    if (auto* network = GetComponent<Marvane::NetworkKartBehaviour>()) {
        IsOwner = network->IsOwner();
        NetworkId = network->Id().Value;
        NetworkEntity = network->Entity();
    }

    KartId = props.id;
    KartType = props.type;
    const auto& stats = props.vehicleStats;
    _baseSpeed = stats.speed;
    _baseDurability = stats.durability;
    _baseManeuverability = stats.maneuverability;
    _baseDamage = stats.damage;
    _baseOffroad = stats.offroad;
    _baseAcceleration = stats.acceleration;
    _baseHealth = stats.health;

    // Each durability point adds 10 health: health 100 with durability 5 gives 150.
    const int maximumHealth = stats.health + stats.durability * 10;
    Health = std::make_unique<Marvane::KartHealth>(this, maximumHealth);
    auto* config = ServiceLocator::TryGet<::Core::Managers::GameConfigManager>();
    // A positive override replaces the health just built, for bots only. It is cut to the
    // replicated limit, so 3000 becomes 2047.
    if (config && config->BotsHPOverride > 0 && IsBot) {
        int value = config->BotsHPOverride;
        if (value > kMaxReplicatedHealth) {
            Engine::Debug::LogWarning("Bot health override " + std::to_string(value) +
                                      " is above what the kart state carries; using " +
                                      std::to_string(kMaxReplicatedHealth));
            value = kMaxReplicatedHealth;
        }
        Health = std::make_unique<Marvane::KartHealth>(this, value);
        Engine::Debug::LogWarning(
            "<color=magenta>[TEST] " + KartName() + " health was overriden to: " + std::to_string(value) +
                                  "</color>");
    }

    auto* caster = GetComponent<ItemCaster>();
    _weapon = std::make_unique<Marvane::KartWeapon>(caster, IsMyVehicle);
    _booster = std::make_unique<Marvane::KartBooster>(caster, IsMyVehicle);
    // Weapon and Booster do not own anything; they point into the unique_ptrs and must be
    // refreshed whenever those are replaced.
    Weapon = _weapon.get();
    Booster = _booster.get();

    _maxBaseSpeed = 150;
    _offroadSurfaceMultiplier = KartType == KartTypeId::Offroad ? 1.2f : 1.0f;

    // Every entry starts from its unbuffed value. Only speed and acceleration are recomputed
    // below; the others keep the base value until their own Update method runs.
    CurrentStats.clear();
    CurrentStats[VehicleStat::Acceleration] = _baseAcceleration;
    CurrentStats[VehicleStat::Damage] = _baseDamage;
    CurrentStats[VehicleStat::Durability] = _baseDurability;
    CurrentStats[VehicleStat::Maneuverability] = _baseManeuverability;
    CurrentStats[VehicleStat::MaximumHealth] = maximumHealth;
    CurrentStats[VehicleStat::MaximumSpeed] = _baseSpeed;
    CurrentStats[VehicleStat::Offroad] = _baseOffroad;

    UpdateMaximumSpeed();
    UpdateAcceleration();

    // Saved so that OnSlopeGuard can put the original friction back after a steep slope.
    _maxSlopeFriction = slopeFriction;
    // The bracket is the unbuffed top speed in km/h, before clamping, as in UpdateMaximumSpeed: a
    // base speed of 5 gives 185. The threshold's share of it is truncated to a whole number.
    _minimumSpeedForRamming = static_cast<int>((_baseSpeed * 7 + _maxBaseSpeed) * RAMMING_THRESHOLD);

    _statsDisplay = gameObject() ? gameObject()->GetComponent<CurrentStatsDisplay>() : nullptr;
    UpdateDebugStats();

    Buffs.InitByKart(this);

    // On the matchmaking server EffectsController stays null, which is why its users test it
    // first.
    if (!Marvane::NetworkManager::IsMatchmakingServer())
        EffectsController = std::make_unique<Marvane::KartEffectsController>(this);
    Statistics.Init(this);
    if (auto* panel = Marvane::KartInfoPanel::Of(this)) panel->Initialize(this);

    // The own kart's landings shake the camera (the hub judges the air time).
    landEvent.UnsubscribeOwner(this);
    if (IsMyVehicle)
        landEvent.Subscribe([](float airTime) {
            if (Marvane::FeedbackController* feedback = Marvane::FeedbackController::Instance()) feedback->FallenDownShake(airTime);
        }, this);

    OnVehicleRammed.UnsubscribeOwner(this);
    OnVehicleRammed.Subscribe([](const KartRammingParam& ram) {
        if (auto* analytics = ServiceLocator::TryGet<Marvane::AnalyticsManager>()) analytics->VehicleRammed(ram);
    }, this);

    if (auto* data = ServiceLocator::TryGet<Marvane::DataManager>(); data && data->CurrentUser())
        SelectedCustomization.suit = data->CurrentUser()->Customization().SelectedSettings.suit;

    // The second and fourth wheels throw the surface particles.
    if (const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current()) {
        const auto& surface = staticData->VFXData().surface;
        for (std::size_t i : {1u, 3u})
            if (i < wheels.size() && wheels[i])
                wheels[i]->InitializeParticles(surface.mudPrefab, surface.sandPrefab, surface.groundPrefab,
                                               surface.grassPrefab);
    }

    KartPerks.clear();
    for (int perk : perks) KartPerks.insert(static_cast<Marvane::Enumerators::Perk>(perk));

    // Set before the event, so listeners already see a finished kart. It also opens FixedUpdate.
    IsInitialized = true;
    OnInitialized.Raise();
}

// Rounds down, not toward zero: a multiplier of 1.25 on 5 gives 6, and on -5 it gives -7.
int Kart::GetFlooredMultiplier(float value, VehicleStat stat) const {
    return static_cast<int>(std::floor(Buffs.Multiplier(stat) * value));
}

void Kart::UpdateMaximumSpeed() {
    const int entry = _baseSpeed + Buffs.Bonus(VehicleStat::MaximumSpeed);
    CurrentStats[VehicleStat::MaximumSpeed] = entry;
    const float kmh = Buffs.Multiplier(VehicleStat::MaximumSpeed) * _maxBaseSpeed + entry * 7.0f;
    maxSpeed = std::clamp(kmh, 10.0f, 1000.0f) / 6.0f;
    maxReverseSpeed = 0.8f * maxSpeed;
}

// An entry of 5 gives 0.8, and an entry of 0 still gives 0.55, so debuffs cannot stop the kart by
// themselves.
void Kart::UpdateAcceleration() {
    const int entry = std::max(GetFlooredMultiplier(static_cast<float>(_baseAcceleration), VehicleStat::Acceleration) +
                                   Buffs.Bonus(VehicleStat::Acceleration),
                               0);
    CurrentStats[VehicleStat::Acceleration] = entry;
    acceleration = entry * 0.05f + 0.55f;
    // The value OnSlopeGuard restores. On a steep slope the guard repeats its report at each
    // check, so an acceleration written here meanwhile is zeroed again by the next one.
    _maxAcceleration = acceleration;
}

void Kart::UpdateDamage() {
    CurrentStats[VehicleStat::Damage] = std::max(
        GetFlooredMultiplier(static_cast<float>(_baseDamage), VehicleStat::Damage) + Buffs.Bonus(VehicleStat::Damage), 0);
}

// Has no lower bound, unlike damage, so a large negative bonus can take it below zero. Only the
// stat changes; the health object is left alone.
void Kart::UpdateDurability() {
    CurrentStats[VehicleStat::Durability] = GetFlooredMultiplier(static_cast<float>(_baseDurability),
                                                                 VehicleStat::Durability) +
                                            Buffs.Bonus(VehicleStat::Durability);
}

// Can also go negative; GetModifiedTurnSpeed applies the lower limit when it uses the value.
void Kart::UpdateManeuverability() {
    CurrentStats[VehicleStat::Maneuverability] =
        GetFlooredMultiplier(static_cast<float>(_baseManeuverability), VehicleStat::Maneuverability) +
        Buffs.Bonus(VehicleStat::Maneuverability);
}

void Kart::UpdateOffroad() {
    CurrentStats[VehicleStat::Offroad] = std::max(
        GetFlooredMultiplier(static_cast<float>(_baseOffroad), VehicleStat::Offroad) + Buffs.Bonus(VehicleStat::Offroad),
        0);
}

// Copies the values as they are now, so it belongs after the Update calls whose results it shows.
// Without a display component it does nothing.
void Kart::UpdateDebugStats() {
    if (!_statsDisplay) return;
    _statsDisplay->acceleration = Stat(VehicleStat::Acceleration);
    _statsDisplay->damage = Stat(VehicleStat::Damage);
    _statsDisplay->durability = Stat(VehicleStat::Durability);
    _statsDisplay->maneuverability = Stat(VehicleStat::Maneuverability);
    _statsDisplay->speed = Stat(VehicleStat::MaximumSpeed);
    _statsDisplay->maxHealth = Stat(VehicleStat::MaximumHealth);
    _statsDisplay->offroad = Stat(VehicleStat::Offroad);
    _statsDisplay->steerRate = steerRate;
    _statsDisplay->maxSteerRate = maxSteer;
    _statsDisplay->baseSpeedKmh = _maxBaseSpeed;
    _statsDisplay->maxSpeed = maxSpeed;
}

#ifdef MARVANE_DEV_TOOLS
void Kart::SetMaximumBaseSpeed(int kmh) {
    _maxBaseSpeed = kmh;
    UpdateMaximumSpeed();
    UpdateDebugStats();
}

void Kart::SetBaseManeuverability(float steer, float maximumSteer) {
    steerRate = steer;
    maxSteer = maximumSteer;
    UpdateDebugStats();
}

// All base fields are replaced before the first Update call, because those methods read them, and
// the display is refreshed last.
void Kart::UpdateStats(const TestKartStats& data) {
    Engine::Debug::Log("<color=cyan>UpdateStats</color>");
    _baseSpeed = data.stats.speed;
    _baseDurability = data.stats.durability;
    _baseManeuverability = data.stats.maneuverability;
    _baseOffroad = data.stats.offroad;
    _baseAcceleration = data.stats.acceleration;
    _baseDamage = data.stats.damage;
    _maxBaseSpeed = data.baseMaxSpeed;
    maxSteer = data.maxSteer;
    steerRate = data.steer;
    UpdateAcceleration();
    UpdateDamage();
    UpdateDurability();
    UpdateManeuverability();
    UpdateMaximumSpeed();
    UpdateOffroad();
    UpdateDebugStats();
}
#endif

// A maneuverability of 4 is neutral (0.2 + 0.8 = 1), and 10 gives 1.3. The factor does not drop
// below 0.5, reached at -6. Drifting adds 15 percent first, so a turn speed of 100 at
// maneuverability 4 becomes 115.
float Kart::GetModifiedTurnSpeed(float turnSpeed) {
    const float speed = drifting ? turnSpeed * 1.15f : turnSpeed;
    return speed * std::max(0.5f, Stat(VehicleStat::Maneuverability) * 0.05f + 0.8f);
}

// For an off-road kart, a ground speed of 0.7 becomes 0.84, and 5 offroad points add 0.15 for
// 0.99. The cap of 1.1 lets good karts be slightly faster than the neutral factor of 1, but no
// more.
float Kart::GetModifiedGroundSpeed() {
    return std::min(1.1f, maxGroundSpeed * _offroadSurfaceMultiplier + Stat(VehicleStat::Offroad) * 0.03f);
}

bool Kart::IsCastWheelGrounded() const {
    // The cast index may lie outside the wheel list or name an empty slot; both count as not
    // grounded.
    if (curWheelCast < 0 || curWheelCast >= static_cast<int>(wheels.size()) || !wheels[curWheelCast]) return false;
    return wheels[curWheelCast]->grounded;
}

void Kart::SetActive(bool value, bool localUpdate) {
    if (_disposed) {
        Engine::Debug::LogError("The kart already disposed.");
        return;
    }
    // A local request is honoured only on the kart's owner; a call with localUpdate false applies
    // on any peer.
    if (localUpdate && !IsOwner) return;
    if (gameObject()) gameObject()->SetActive(value);
    // Triggered after the object is switched on, so what listens to the health can refresh for a
    // kart shown again.
    if (value && Health) Health->TriggerOnChanged();
}

// The finish flag and the effect are set before the boost is added, and the start event comes
// last, when the boost is already in place.
void Kart::StartNitro(float duration, float boostForce) {
    _needNotifyNitroFinish = true;
    if (EffectsController) EffectsController->SetNitroState(true);
    AddBoost(duration, boostForce);
    boostStartEvent.Raise();
}

// Nothing runs before the kart is set up and, in a match, before the round starts. A client
// simulates every kart it shows; the host simulates the karts it owns and, for the karts of its
// clients, only keeps their ground contact current, since their owners drive them.
void Kart::FixedUpdate() {
    if (!IsInitialized) return;
    if (_gameplayManager && !_gameplayManager->RoundStarted()) return;
    // Without a gameplay manager there is no round to wait for and client is false, so ownership
    // alone decides.
    const bool client =
        _gameplayManager && _gameplayManager->NetworkState() == Marvane::Enumerators::NetworkState::Client;
    if (client || IsOwner) {
        Vehicle::FixedUpdate();
        PruneDamageTargets();
        Statistics.TrackDrivenDistance();
    } else {
        GroundCheck();
        Statistics.TrackDrivenDistanceOnServer();
    }
}

void Kart::Visit(Marvane::ExplodingEnvironmentalObject& exploding) {
    // Only the owner takes the damage and reports it; on other peers the whole visit is skipped,
    // sound included.
    if (!IsOwner || !Health) return;
    Marvane::DamageParameters parameters(exploding.GetDamage(),
                                         Marvane::DamageReason(Marvane::DamageReasonId::CollisionWithEnvironment));
    // Set before both uses, so the local hit and the sent event carry the same parameters.
    parameters.IgnoreDamageReduction = true;
    Health->TakeDamage(parameters);
    if (auto* network = Marvane::NetworkGameplayManager::Current()) network->SendDamageEvent(this, parameters);
    if (auto* sound = Marvane::ServiceLocator::TryGet<Marvane::SoundManager>())
        sound->PlaySound3D(exploding.GetSound(), tr ? tr->position() : transform()->position());
}

// A kart without a Gyroscope in its hierarchy gets no subscription, and slopes then leave its
// acceleration and friction alone.
void Kart::Start() {
    _gyroscope = GetComponentInChildren<Gyroscope>(true);
    if (Gyroscope* guard = _gyroscope.Get()) {
        Engine::Ref<Kart> self(this);
        _gyroscopeToken = guard->OnChangedMaximumAngleCallback.Subscribe([self](float value) {
            if (Kart* kart = self.Get()) kart->OnSlopeGuard(value);
        });
    }
}

// Beyond the guard's angle the kart stops driving and slides back; level again, it gets both
// back.
void Kart::OnSlopeGuard(float value) {
    // The exact comparison works because the guard sends a literal 1 when level, while a steep
    // report is strictly below the cosine of the limit: at 35 degrees that is about 0.82, and a
    // pitch of 40 reports about 0.77.
    if (value != 1.0f) {
        slopeFriction = -0.5f;
        acceleration = 0.0f;
    } else {
        // Takes the latest buffed acceleration, not the one from before the slope.
        acceleration = _maxAcceleration;
        slopeFriction = _maxSlopeFriction;
    }
    OnAngleChanged.Raise(value);
}

// Listens once, whichever kart was bound. The Firefighter perk's heal starts here once the heal
// exists.
// The first binding notice, whichever kart it names: a kart set up and bound at once (the kart
// creator's way) has its own player by then.
void Kart::OnPlayerChanged() {
    // Dropped before the checks below, so a kart without a player or perk at this moment does not
    // try again on later notices. The zero token lets another Initialize subscribe anew.
    Marvane::NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken);
    _playerChangedToken = 0;
    float healAmount = 0;
    if (Player != nullptr && _perksManager != nullptr && _continuousHeal == nullptr &&
        _perksManager->TryCheckKartForPerk(this, Marvane::Enumerators::Perk::Firefighter, healAmount))
        _continuousHeal = std::make_unique<Marvane::ContinuousKartHeal>(this, healAmount);
}

void Kart::OnEnable() { OnActiveStateChanged.Raise(true); }

void Kart::OnDisable() {
    Vehicle::OnDisable();
    // A kart switched off ends its ice beam, so the trail does not wait for a kart that is gone.
    if (auto* beam = Buffs.Get<Marvane::IceCannonBuff>()) beam->Dispose();
    OnActiveStateChanged.Raise(false);
}

// Outside notices are cut off first, then the helpers that refer to the kart are disposed while
// its buffs and base vehicle still exist. Health, weapon and booster are disposed explicitly only
// on the own kart; for others their unique_ptrs simply free them.
void Kart::OnDestroy() {
    if (Gyroscope* guard = _gyroscope.Get()) guard->OnChangedMaximumAngleCallback.Unsubscribe(_gyroscopeToken);
    _gyroscopeToken = 0;
    Marvane::NetworkKartBehaviour::PlayerChanged.Unsubscribe(_playerChangedToken);
    _playerChangedToken = 0;
    if (_continuousHeal) _continuousHeal->Dispose();
    if (EffectsController) EffectsController->Dispose();
    Buffs.Release();
    if (IsMyVehicle) {
        if (Health) Health->Dispose();
        if (_weapon) _weapon->Dispose();
        if (_booster) _booster->Dispose();
    }
    Vehicle::OnDestroy();
    // Raised while the members still exist, so listeners can read the kart. The disposed flag
    // follows, and from then on SetActive refuses with an error.
    OnDestroyed.Raise(this);
    _disposed = true;
}

}  // namespace TarnwellKartPhysics
