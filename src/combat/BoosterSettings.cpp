/*
 * Holds the range check and the override tables behind the booster settings records. Each table
 * ties a record's class name and its two tunable members to JSON names. The shared base loads
 * title data through the table, then passes both values with their earlier ones to the range
 * check, so a refused value falls back to what the record held before.
 */
#include "combat/BoosterSettings.h"

#include "platform/engine/Log.h"

namespace Marvane {

void KeepBoosterValueInRange(const std::string& record, const char* member, float& value, float current) {
    // Zero passes. A NaN fails this comparison too, so it is replaced just like a negative: an
    // incoming cooldown of -3 over a current 5 ends as 5.
    if (value >= 0) return;
    Engine::Debug::LogError("BoosterSettings_PROD1: " + record + "." + member + " is negative (" + std::to_string(value) +
                            "); kept " + std::to_string(current));
    value = current;
}

const JsonOverrideTable<NitroSettings>& NitroSettings::OverrideMembers() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const auto table = JsonOverrideTable<NitroSettings>("NitroSettings")
                                  .Member("cooldown", &NitroSettings::cooldown)
                                  .Member("duration", &NitroSettings::duration);
    return table;
}

const JsonOverrideTable<InvincibilityKitSettings>& InvincibilityKitSettings::OverrideMembers() {
    static const auto table = JsonOverrideTable<InvincibilityKitSettings>("InvincibilityKitSettings")
                                  .Member("cooldown", &InvincibilityKitSettings::cooldown)
                                  .Member("duration", &InvincibilityKitSettings::duration);
    return table;
}

const JsonOverrideTable<RepairKitSettings>& RepairKitSettings::OverrideMembers() {
    static const auto table = JsonOverrideTable<RepairKitSettings>("RepairKitSettings")
                                  .Member("cooldown", &RepairKitSettings::cooldown)
                                  .Member("restorePercent", &RepairKitSettings::restorePercent);
    return table;
}

const JsonOverrideTable<MonsterWheelsSettings>& MonsterWheelsSettings::OverrideMembers() {
    // As only values below 0 are refused, a carScale of 0 from title data is accepted.
    static const auto table = JsonOverrideTable<MonsterWheelsSettings>("MonsterWheelsSettings")
                                  .Member("cooldown", &MonsterWheelsSettings::cooldown)
                                  .Member("carScale", &MonsterWheelsSettings::carScale);
    return table;
}

}  // namespace Marvane

namespace Powerups::Boosters {

const Marvane::JsonOverrideTable<BloodlustSettings>& BloodlustSettings::OverrideMembers() {
    // The class name is given without its namespace; it also labels this record in the range
    // check's log line.
    static const auto table = Marvane::JsonOverrideTable<BloodlustSettings>("BloodlustSettings")
                                  .Member("cooldown", &BloodlustSettings::cooldown)
                                  .Member("restoreHpMult", &BloodlustSettings::restoreHpMult);
    return table;
}

}  // namespace Powerups::Boosters
