#pragma once

#include <string>

#include "app/ServiceLocator.h"
#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"
#include "backend/TitleDataManager.h"

namespace Marvane {

// Logs the refusal of a negative title-data value and puts the current one back.
void KeepBoosterValueInRange(const std::string& record, const char* member, float& value, float current);

// The booster settings records: two tunable numbers each, the first the slot's cooldown. Their
// entry of "BoosterSettings_PROD1" is the member named after the class; a value below 0 there
// (a negative time, scale or heal factor) keeps the current one.
template <typename Derived>
class BoosterSettingsRecord : public Core::Managers::TitleDataConfigurableBooster<Derived> {
public:
    // A scene built without the title-data service (tools, tests) keeps the authored values.
    void Initialize() override {
        if (ServiceLocator::TryGet<TitleDataManager>() != nullptr)
            Core::Managers::TitleDataConfigurableBooster<Derived>::Initialize();
    }
    void DeserializeFromTitleData(const TitleDataMap* titleData) override {
        auto& self = static_cast<Derived&>(*this);
        const float cooldown = self.cooldown;
        const float second = self.*Derived::SecondMember();
        Core::Managers::TitleDataConfigurableBooster<Derived>::DeserializeFromTitleData(titleData);
        const std::string& name = Derived::OverrideMembers().ClassName();
        KeepBoosterValueInRange(name, "cooldown", self.cooldown, cooldown);
        KeepBoosterValueInRange(name, Derived::SecondName, self.*Derived::SecondMember(), second);
    }
};

class NitroSettings : public BoosterSettingsRecord<NitroSettings> {
public:
    // Seconds.
    float cooldown = 5;
    // Seconds of boost.
    float duration = 5;

    static constexpr const char* SecondName = "duration";
    static constexpr auto SecondMember() { return &NitroSettings::duration; }
    static const JsonOverrideTable<NitroSettings>& OverrideMembers();
};

class InvincibilityKitSettings : public BoosterSettingsRecord<InvincibilityKitSettings> {
public:
    // Seconds.
    float cooldown = 10;
    // Seconds of invincibility.
    float duration = 10;

    // A copy of the two values that listens to no title data.
    InvincibilityKitSettings Clone() const {
        InvincibilityKitSettings copy;
        copy.cooldown = cooldown;
        copy.duration = duration;
        return copy;
    }

    static constexpr const char* SecondName = "duration";
    static constexpr auto SecondMember() { return &InvincibilityKitSettings::duration; }
    static const JsonOverrideTable<InvincibilityKitSettings>& OverrideMembers();
};

class RepairKitSettings : public BoosterSettingsRecord<RepairKitSettings> {
public:
    // Seconds.
    float cooldown = 0.5f;
    // Percent of the kart's maximum health one use restores.
    float restorePercent = 25;

    static constexpr const char* SecondName = "restorePercent";
    static constexpr auto SecondMember() { return &RepairKitSettings::restorePercent; }
    static const JsonOverrideTable<RepairKitSettings>& OverrideMembers();
};

class MonsterWheelsSettings : public BoosterSettingsRecord<MonsterWheelsSettings> {
public:
    // Seconds.
    float cooldown = 20;
    // Factor on the kart's scale while the wheels last.
    float carScale = 1.3f;

    static constexpr const char* SecondName = "carScale";
    static constexpr auto SecondMember() { return &MonsterWheelsSettings::carScale; }
    static const JsonOverrideTable<MonsterWheelsSettings>& OverrideMembers();
};

}  // namespace Marvane

namespace Powerups::Boosters {

class BloodlustSettings : public Marvane::BoosterSettingsRecord<BloodlustSettings> {
public:
    // Seconds; also the lifetime of the buff a use gives.
    float cooldown = 15;
    // Factor on the nominal damage of each hit the kart deals that comes back as health.
    float restoreHpMult = 0.35f;

    static constexpr const char* SecondName = "restoreHpMult";
    static constexpr auto SecondMember() { return &BloodlustSettings::restoreHpMult; }
    static const Marvane::JsonOverrideTable<BloodlustSettings>& OverrideMembers();
};

}  // namespace Powerups::Boosters
