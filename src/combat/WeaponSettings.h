#pragma once

#include <string>

#include "app/ServiceLocator.h"
#include "app/extensions/MinMax.h"
#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"
#include "backend/TitleDataManager.h"

namespace Marvane {

// The guards of the weapon title data. A value a peer could not live with (a time or speed of 0
// or less stalls a cooldown or a flight; a range whose min is above its max draws nonsense; a
// huge count floods every peer with projectiles) keeps the current value, with an error that
// names the record and member.
namespace WeaponSettingsRange {
// The most pellets one popcorn shot may fire.
inline constexpr int MaxProjectilesPerShot = 64;
// The most shots one charged magazine or salvo may hold.
inline constexpr int MaxCharges = 50;

void KeepPositive(const std::string& record, const char* member, float& value, float current);
void KeepPositive(const std::string& record, const char* member, int& value, int current);
void KeepOrdered(const std::string& record, const char* member, MinMax& value, const MinMax& current);
void KeepCount(const std::string& record, const char* member, int& value, int current, int bound);
}  // namespace WeaponSettingsRange

// The weapon settings records: each reads the member of "WeaponSettings_PROD1" named after its
// class, and its KeepInRange(before) puts back what the guards refuse.
//
// A copy takes the values only: it listens to no title data and shares no subscription, so a
// kind may copy its record for one cast and dispose of the copy without silencing the original.
template <typename Derived>
class WeaponSettingsRecord : public Core::Managers::TitleDataConfigurableWeapon<Derived> {
    using Base = Core::Managers::TitleDataConfigurableWeapon<Derived>;

public:
    WeaponSettingsRecord() = default;
    WeaponSettingsRecord(const WeaponSettingsRecord&) : Base() {}
    WeaponSettingsRecord& operator=(const WeaponSettingsRecord&) { return *this; }

    // A scene built without the title-data service (tools, tests) keeps the authored values.
    void Initialize() override {
        if (ServiceLocator::TryGet<TitleDataManager>() != nullptr) Base::Initialize();
    }
    void DeserializeFromTitleData(const TitleDataMap* titleData) override {
        auto& self = static_cast<Derived&>(*this);
        const Derived before = self;
        Base::DeserializeFromTitleData(titleData);
        self.KeepInRange(before);
    }
    // Stops listening for title data; the kind calls it when it goes.
    void Dispose() { this->UnsubscribeFromTitleData(); }

protected:
    static const std::string& Name() { return Derived::OverrideMembers().ClassName(); }
};

class SodaLauncherSettings : public WeaponSettingsRecord<SodaLauncherSettings> {
public:
    float cooldown = 0.7f;           // s
    float projectileRange = 110;     // m
    float projectileSpeed = 120;     // m/s
    MinMax damage{8, 10};

    void KeepInRange(const SodaLauncherSettings& before);
    static const JsonOverrideTable<SodaLauncherSettings>& OverrideMembers();
};

class PizzaShieldSettings : public WeaponSettingsRecord<PizzaShieldSettings> {
public:
    float cooldown = 5;               // s
    float sliceRegenerateTime = 10;   // s
    MinMax damagePerSlice{9, 10};
    MinMax baseDamage{9, 10};
    float projectileRange = 30;       // m
    float projectileSpeed = 50;       // m/s

    void KeepInRange(const PizzaShieldSettings& before);
    static const JsonOverrideTable<PizzaShieldSettings>& OverrideMembers();
};

class RollerGrillArtillerySettings : public WeaponSettingsRecord<RollerGrillArtillerySettings> {
public:
    float cooldown = 1.2f;            // s
    float singleChargeCooldown = 8;   // s
    int chargesAmount = 3;
    float projectileRange = 150;      // m
    float projectileSpeed = 60;       // m/s
    MinMax damage{13, 15};
    int damageAOE = 3;                // m
    float zAngle = 7;                 // degrees, nose up

    void KeepInRange(const RollerGrillArtillerySettings& before);
    static const JsonOverrideTable<RollerGrillArtillerySettings>& OverrideMembers();
};

class DonutMinesDispenserSettings : public WeaponSettingsRecord<DonutMinesDispenserSettings> {
public:
    float cooldown = 2;               // s
    MinMax damage{34, 36};
    int lifeSpan = 20;                // s

    void KeepInRange(const DonutMinesDispenserSettings& before);
    static const JsonOverrideTable<DonutMinesDispenserSettings>& OverrideMembers();
};

class IceCannonConfigurableSettings : public WeaponSettingsRecord<IceCannonConfigurableSettings> {
public:
    float cooldown = 5;                   // s
    MinMax damage{8, 10};
    float damageInterval = 0.5f;          // s
    float damageAOE = 5;                  // m
    float maximumDuration = 3.5f;         // s
    float iceLifetime = 4;                // s
    int speedReductionPercentage = 30;
    MinMax trailDamage{8, 10};
    float trailDamageInterval = 0.5f;     // s

    void KeepInRange(const IceCannonConfigurableSettings& before);
    static const JsonOverrideTable<IceCannonConfigurableSettings>& OverrideMembers();
};

class MachineGumSettings : public WeaponSettingsRecord<MachineGumSettings> {
public:
    float cooldown = 0.7f;            // s
    float singleChargeCooldown = 8;   // s
    int chargesAmount = 10;
    float projectileRange = 110;      // m
    float projectileSpeed = 120;      // m/s
    MinMax damage{8, 10};

    void KeepInRange(const MachineGumSettings& before);
    static const JsonOverrideTable<MachineGumSettings>& OverrideMembers();
};

class PopcornShotgunSettings : public WeaponSettingsRecord<PopcornShotgunSettings> {
public:
    int numberOfProjectiles = 18;
    float spreadAngle = 30;
    float cooldown = 5;               // s
    float projectileRange = 30;       // m
    float projectileSpeed = 60;       // m/s
    MinMax damage{6, 7};

    void KeepInRange(const PopcornShotgunSettings& before);
    static const JsonOverrideTable<PopcornShotgunSettings>& OverrideMembers();
};

}  // namespace Marvane
