#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/model/CustomizationSettingsContainer.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "combat/BuffController.h"
#include "combat/IEnvironmentDamagableObjectVisitor.h"
#include "combat/IEnvironmentObjectDestructor.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Gyroscope.h"
#include "karts/Vehicle.h"
#include "match/KartHealth.h"
#include "match/KartKillProcessor.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"

namespace Net {
class NetworkEntity;
}

namespace Marvane {
class ContinuousKartHeal;
class KartEffectsController;
class MatchPlayerBehaviour;
class PerksManager;
namespace StaticDatas::Karts {
struct KartStaticData;
}
}  // namespace Marvane

namespace TarnwellKartPhysics {

// The analytics record of one ram.
struct KartRammingParam {
    Marvane::Enumerators::KartTypeId playerKartType = Marvane::Enumerators::KartTypeId::Sport;
    // The target player's backend account id; empty when the target has no bound player.
    std::string targetId;
    Marvane::Enumerators::KartTypeId targetkartType = Marvane::Enumerators::KartTypeId::Sport;
    // What the target's health really took.
    int damage = 0;
    bool killed = false;

    KartRammingParam() = default;
    KartRammingParam(Marvane::Enumerators::KartTypeId playerType, std::string target,
                     Marvane::Enumerators::KartTypeId targetType, int damageTaken, bool targetKilled)
        : playerKartType(playerType), targetId(std::move(target)), targetkartType(targetType),
          damage(damageTaken), killed(targetKilled) {}
};

// The developer overlay of a kart's driving numbers; a component only debug builds of the kart
// carry.
class CurrentStatsDisplay : public Engine::Component {
public:
    int acceleration = 0, damage = 0, durability = 0, maneuverability = 0, speed = 0, maxHealth = 0, offroad = 0;
    float steerRate = 0, maxSteerRate = 0;
    int baseSpeedKmh = 0;
    float maxSpeed = 0;
};

// What the developer vehicle-stats window hands the kart.
struct TestKartStats {
    struct Stats {
        int speed = 3, durability = 3, maneuverability = 3, offroad = 3, acceleration = 3, damage = 3;
    } stats;
    int baseMaxSpeed = 150;
    float maxSteer = 0;
    float steer = 0;
};

// The game's kart: the vehicle body with what a match needs of one car — driving numbers from
// the kart's record and buffs, health, the item slots, its network identity and the life-cycle
// notices the rest of the match listens to.
class Kart : public Vehicle,
             public Marvane::IEnvironmentObjectDestructor,
             public Marvane::IEnvironmentDamagableObjectVisitor {
public:
    using VehicleStat = Marvane::VehicleStat;
    using KartTypeId = Marvane::Enumerators::KartTypeId;

    // Fraction of the kart's base top speed below which it cannot ram.
    static constexpr float RAMMING_THRESHOLD = 0.62f;
    static constexpr float COLLISION_FORCE_COOLDOWN = 1.0f;

    Kart();
    ~Kart() override;

    // ---- Events ---------------------------------------------------------------------------
    Engine::Event<Kart*> OnSoundAction;
    Engine::Event<> OnInitialized;
    Engine::Event<bool> OnActiveStateChanged;
    Engine::Event<Kart*> OnDestroyed;
    Engine::Event<Kart*> OnBumped;
    Engine::Event<float> OnAngleChanged;
    Engine::Event<Engine::Vector3> OnKartCollision;
    Engine::Event<Engine::Vector3, Engine::GameObject*> OnObstacleCollision;
    // The kill classification raises it on the killer's kart.
    Engine::Event<const Marvane::KartKillEventsParam&> OnKill;
    Engine::Event<const KartRammingParam&> OnVehicleRammed;

    // ---- State ----------------------------------------------------------------------------
    std::map<VehicleStat, int> CurrentStats;
    std::set<Marvane::Enumerators::Perk> KartPerks;
    bool IsBot = false;
    std::uint64_t NetworkId = 0;
    // The kart's network entity; none for a kart without one.
    Net::NetworkEntity* NetworkEntity = nullptr;
    std::unique_ptr<Marvane::KartHealth> Health;
    // The kart's weapon and booster slots, made by Initialize around the kart's item caster.
    Marvane::KartWeapon* Weapon = nullptr;
    Marvane::KartBooster* Booster = nullptr;
    // Only the suit: the local player's, or the connect token's for another player's kart.
    ::Model::SelectedCustomizationSettings SelectedCustomization;
    KartTypeId KartType = KartTypeId::Sport;
    Marvane::Enumerators::KartId KartId = Marvane::Enumerators::KartId::SportKart1;
    // None on the match server.
    std::unique_ptr<Marvane::KartEffectsController> EffectsController;
    // What this kart did in the match; its player's record lists it.
    Marvane::KartStatistics Statistics;
    // The per-match record of the kart's player (victory points, perks); none without a player.
    Marvane::MatchPlayerData* PlayerData = nullptr;
    // The match player driving the kart; none without a player.
    Marvane::MatchPlayerBehaviour* Player = nullptr;
    Marvane::BuffController Buffs;
    // The firefighter perk's heal; none without the perk, and none once the kart has died.
    Marvane::ContinuousKartHeal* ContinuousHeal() const { return _continuousHeal.get(); }

    // ---- Readings -------------------------------------------------------------------------
    // The speed shown to players and used by every kart speed threshold, "km/h".
    float SpeedKM() const { return velMag * 6.0f; }
    int SpeedStat() const { return _baseSpeed; }
    int MaxBaseSpeed() const { return _maxBaseSpeed; }
    int MinimumSpeedForRamming() const { return _minimumSpeedForRamming; }
    float MaximumAcceleration() const { return _maxAcceleration; }
    float OffroadSurfaceMultiplier() const { return _offroadSurfaceMultiplier; }
    bool IsDisposed() const { return _disposed; }
    bool IsCastWheelGrounded() const;
    int Stat(VehicleStat stat) const {
        auto it = CurrentStats.find(stat);
        return it == CurrentStats.end() ? 0 : it->second;
    }

    // ---- Set-up ---------------------------------------------------------------------------
    // Once, from the kart creator, after IsMyVehicle is set and after Vehicle::Initialize.
    void Initialize(const Marvane::StaticDatas::Karts::KartStaticData& props, const std::vector<int>& perks);
    using Vehicle::Initialize;

    // ---- Stats ----------------------------------------------------------------------------
    void UpdateMaximumSpeed();
    void UpdateAcceleration();
    void UpdateDamage();
    void UpdateDurability();
    void UpdateManeuverability();
    void UpdateOffroad();
    int GetFlooredMultiplier(float value, VehicleStat stat) const;
    void UpdateDebugStats();
#ifdef MARVANE_DEV_TOOLS
    void SetMaximumBaseSpeed(int kmh);
    void SetBaseManeuverability(float steer, float maximumSteer);
    void UpdateStats(const TestKartStats& data);
#endif

    float GetModifiedTurnSpeed(float turnSpeed) override;
    float GetModifiedGroundSpeed() override;

    // ---- Actions --------------------------------------------------------------------------
    void SetActive(bool value, bool localUpdate);
    void StartNitro(float duration, float boostForce);
    bool CanDestroyEnvironmentObject(float speedToDestroy) const override { return speedToDestroy <= targetSpeed; }
    void OnEnvironmentObjectDestroy(int) {}
    // An exploding prop's blast: the owner copy takes the prop's damage (no reduction), tells the
    // other peers and plays the prop's sound where the kart is.
    void Visit(Marvane::ExplodingEnvironmentalObject& exploding) override;

    // ---- Fixed step and contacts -----------------------------------------------------------
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    // floor(min(35, km/h x 0.14) x min(2.4, Damage x 0.14 + 0.85)).
    static int RamDamage(float speedKmh, int damageStat);
    bool IsDamageTarget(const Kart* kart) const;
    bool CollisionForceReady() const { return _collisionForceReady; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The slope guard's notice: |cos(pitch)| while steeper than its angle, 1 once level again.
    void OnSlopeGuard(float value);

private:
    void OnPlayerChanged();
    void PruneDamageTargets();
    bool CanRam(const Kart& target, float impact) const;
    int Ram(Kart& target);

    int _baseSpeed = 3, _baseDurability = 3, _baseManeuverability = 3, _baseOffroad = 3, _baseAcceleration = 3,
        _baseDamage = 3;
    int _baseHealth = 0;
    int _maxBaseSpeed = 0;
    int _minimumSpeedForRamming = 130;
    std::vector<Engine::Ref<Kart>> _damageTargets;
    float _maxAcceleration = 1.0f;
    float _maxSlopeFriction = 0.5f;
    float _offroadSurfaceMultiplier = 1.0f;
    bool _collisionForceReady = true;
    bool _disposed = false;
    Tweening::SequenceHandle _collisionForceSequence;
    std::unique_ptr<Marvane::KartWeapon> _weapon;
    std::unique_ptr<Marvane::KartBooster> _booster;
    CurrentStatsDisplay* _statsDisplay = nullptr;
    Marvane::PerksManager* _perksManager = nullptr;
    Engine::Ref<Gyroscope> _gyroscope;
    Engine::EventToken _gyroscopeToken = 0;
    Engine::EventToken _playerChangedToken = 0;
    std::unique_ptr<Marvane::ContinuousKartHeal> _continuousHeal;
};

}  // namespace TarnwellKartPhysics
