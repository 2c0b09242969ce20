#include "karts/Kart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "backend/staticdata/KartStaticData.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace TarnwellKartPhysics {

namespace {
// The most KartState.Health carries; a larger health would read as a different value on proxies.
constexpr int kMaxReplicatedHealth = 2047;
}  // namespace

Kart::Kart() {
    // Never empty, so the victim's health can always raise it.
    OnKill.Subscribe([](Kart*, Kart*) {});
}

Kart::~Kart() = default;

void Kart::Initialize(const Marvane::StaticDatas::Karts::KartStaticData& props, const std::vector<int>& perks) {
    using Marvane::ServiceLocator;
    _gameplayManager = ServiceLocator::TryGet<Marvane::GameplayManager>();
    _perksManager = ServiceLocator::TryGet<Marvane::PerksManager>();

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

    const int maximumHealth = stats.health + stats.durability * 10;
    Health = std::make_unique<Marvane::KartHealth>(this, maximumHealth);
    auto* config = ServiceLocator::TryGet<::Core::Managers::GameConfigManager>();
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

    _maxBaseSpeed = 150;
    _offroadSurfaceMultiplier = KartType == KartTypeId::Offroad ? 1.2f : 1.0f;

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

    _maxSlopeFriction = slopeFriction;
    _minimumSpeedForRamming = static_cast<int>((_baseSpeed * 7 + _maxBaseSpeed) * RAMMING_THRESHOLD);

    _statsDisplay = gameObject() ? gameObject()->GetComponent<CurrentStatsDisplay>() : nullptr;
    UpdateDebugStats();

    Buffs.InitByKart(this);

    KartPerks.clear();
    for (int perk : perks) KartPerks.insert(static_cast<Marvane::Enumerators::Perk>(perk));

    IsInitialized = true;
    OnInitialized.Raise();
}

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

void Kart::UpdateAcceleration() {
    const int entry = std::max(GetFlooredMultiplier(static_cast<float>(_baseAcceleration), VehicleStat::Acceleration) +
                                   Buffs.Bonus(VehicleStat::Acceleration),
                               0);
    CurrentStats[VehicleStat::Acceleration] = entry;
    acceleration = entry * 0.05f + 0.55f;
    _maxAcceleration = acceleration;
}

void Kart::UpdateDamage() {
    CurrentStats[VehicleStat::Damage] = std::max(
        GetFlooredMultiplier(static_cast<float>(_baseDamage), VehicleStat::Damage) + Buffs.Bonus(VehicleStat::Damage), 0);
}

void Kart::UpdateDurability() {
    CurrentStats[VehicleStat::Durability] = GetFlooredMultiplier(static_cast<float>(_baseDurability),
                                                                 VehicleStat::Durability) +
                                            Buffs.Bonus(VehicleStat::Durability);
}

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

float Kart::GetModifiedTurnSpeed(float turnSpeed) {
    const float speed = drifting ? turnSpeed * 1.15f : turnSpeed;
    return speed * std::max(0.5f, Stat(VehicleStat::Maneuverability) * 0.05f + 0.8f);
}

float Kart::GetModifiedGroundSpeed() {
    return std::min(1.1f, maxGroundSpeed * _offroadSurfaceMultiplier + Stat(VehicleStat::Offroad) * 0.03f);
}

bool Kart::IsCastWheelGrounded() const {
    if (curWheelCast < 0 || curWheelCast >= static_cast<int>(wheels.size()) || !wheels[curWheelCast]) return false;
    return wheels[curWheelCast]->grounded;
}

void Kart::SetActive(bool value, bool localUpdate) {
    if (_disposed) {
        Engine::Debug::LogError("The kart already disposed.");
        return;
    }
    if (localUpdate && !IsOwner) return;
    if (gameObject()) gameObject()->SetActive(value);
    if (value && Health) Health->TriggerOnChanged();
}

void Kart::StartNitro(float duration, float boostForce) {
    _needNotifyNitroFinish = true;
    AddBoost(duration, boostForce);
    boostStartEvent.Raise();
}

// Nothing runs before the kart is set up and, in a match, before the round starts. A client
// simulates every kart it shows; the host simulates the karts it owns and, for the karts of its
// clients, only keeps their ground contact current, since their owners drive them.
void Kart::FixedUpdate() {
    if (!IsInitialized) return;
    if (_gameplayManager && !_gameplayManager->RoundStarted()) return;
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

void Kart::OnEnable() { OnActiveStateChanged.Raise(true); }

void Kart::OnDisable() {
    Vehicle::OnDisable();
    OnActiveStateChanged.Raise(false);
}

void Kart::OnDestroy() {
    if (IsMyVehicle && Health) Health->Dispose();
    Vehicle::OnDestroy();
    OnDestroyed.Raise(this);
    _disposed = true;
}

}  // namespace TarnwellKartPhysics
