/*
 * Checks weapon settings after title data has been read into them, and names the fields that title
 * data can set. Each record pairs two methods: OverrideMembers ties text keys to fields, and
 * KeepInRange, which DeserializeFromTitleData calls with a copy taken before the read, tests the
 * result. The guards correct one field at a time in place, so a refused value does not undo the
 * others from the same read. What they put back comes from the copy and is not tested again; the
 * authored defaults pass every guard, so a record that starts from them stays in range from read
 * to read.
 */
#include "combat/WeaponSettings.h"

#include "platform/engine/Log.h"

namespace Marvane {

namespace WeaponSettingsRange {

namespace {
// Builds the one error line that all the guards share. For a Soda launcher cooldown of 0 it reads
// "WeaponSettings_PROD1: SodaLauncherSettings.cooldown is not above 0 (0.000000); kept 0.700000".
// It only logs; the caller puts the old value back.
void Refuse(const std::string& record, const char* member, const std::string& why, const std::string& kept) {
    Engine::Debug::LogError("WeaponSettings_PROD1: " + record + "." + member + " " + why + "; kept " + kept);
}
}  // namespace

// Zero counts as refused, and there is no upper limit. The field is passed by reference and
// corrected in place, so the caller has no result to check.
void KeepPositive(const std::string& record, const char* member, float& value, float current) {
    // Written so that a NaN is refused too.
    if (value > 0) return;
    // The message has to be built before the assignment below, because it quotes the refused
    // value, which the assignment overwrites.
    Refuse(record, member, "is not above 0 (" + std::to_string(value) + ")", std::to_string(current));
    value = current;
}

// The overload for whole numbers, picked by the type of the field; lifeSpan comes here. Its
// message shows plain digits, "(0)" and not "(0.000000)".
void KeepPositive(const std::string& record, const char* member, int& value, int current) {
    if (value > 0) return;
    Refuse(record, member, "is not above 0 (" + std::to_string(value) + ")", std::to_string(current));
    value = current;
}

// Equal ends pass, so {9, 9} is a valid fixed value. A refused range is put back as a whole: {12,
// 9} read over {8, 10} ends as {8, 10}, never as a mix of old and new ends.
void KeepOrdered(const std::string& record, const char* member, MinMax& value, const MinMax& current) {
    if (value.min <= value.max) return;
    Refuse(record, member, "has min above max " + value.ToString(), current.ToString());
    value = current;
}

// Both ends are allowed: with a bound of 50, the counts 1 and 50 pass while 0 and 51 are refused.
// A refused count returns to the earlier value and is not clamped to the bound, so 51 read over 3
// gives 3.
void KeepCount(const std::string& record, const char* member, int& value, int current, int bound) {
    if (value >= 1 && value <= bound) return;
    Refuse(record, member, "is outside 1.." + std::to_string(bound) + " (" + std::to_string(value) + ")",
           std::to_string(current));
    value = current;
}

}  // namespace WeaponSettingsRange

using namespace WeaponSettingsRange;

// Each guard works alone. If a read gives cooldown 0, projectileSpeed 150 and damage {12, 9} over
// the defaults, the record ends with 0.7, 150 and {8, 10}, and two errors are logged.
// projectileRange has no guard and stays as read.
void SodaLauncherSettings::KeepInRange(const SodaLauncherSettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepPositive(Name(), "projectileSpeed", projectileSpeed, before.projectileSpeed);
    KeepOrdered(Name(), "damage", damage, before.damage);
}

// The strings are the keys used in title data, so renaming a C++ field must leave its string
// alone. A new field needs an entry here before title data can set it, and a line in KeepInRange
// if it has limits. Name() also takes the record name for the error lines from this table.
const JsonOverrideTable<SodaLauncherSettings>& SodaLauncherSettings::OverrideMembers() {
    using T = SodaLauncherSettings;
    // Built on the first call and then shared by every instance. Being static, it outlives the
    // call, which makes it valid to return by reference.
    static const auto table = JsonOverrideTable<T>("SodaLauncherSettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("projectileRange", &T::projectileRange)
                                  .Member("projectileSpeed", &T::projectileSpeed)
                                  .Member("damage", &T::damage);
    return table;
}

// The two damage ranges are checked separately, so a reversed damagePerSlice is put back while a
// good new baseDamage stays.
void PizzaShieldSettings::KeepInRange(const PizzaShieldSettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepPositive(Name(), "sliceRegenerateTime", sliceRegenerateTime, before.sliceRegenerateTime);
    KeepOrdered(Name(), "damagePerSlice", damagePerSlice, before.damagePerSlice);
    KeepOrdered(Name(), "baseDamage", baseDamage, before.baseDamage);
    KeepPositive(Name(), "projectileSpeed", projectileSpeed, before.projectileSpeed);
}

// Covers all six fields, including projectileRange, which KeepInRange passes over.
const JsonOverrideTable<PizzaShieldSettings>& PizzaShieldSettings::OverrideMembers() {
    using T = PizzaShieldSettings;
    static const auto table = JsonOverrideTable<T>("PizzaShieldSettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("sliceRegenerateTime", &T::sliceRegenerateTime)
                                  .Member("damagePerSlice", &T::damagePerSlice)
                                  .Member("baseDamage", &T::baseDamage)
                                  .Member("projectileRange", &T::projectileRange)
                                  .Member("projectileSpeed", &T::projectileSpeed);
    return table;
}

// projectileRange, damageAOE and zAngle are kept as read; the other five fields go through a
// guard.
void RollerGrillArtillerySettings::KeepInRange(const RollerGrillArtillerySettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepPositive(Name(), "singleChargeCooldown", singleChargeCooldown, before.singleChargeCooldown);
    // Uses KeepCount and not KeepPositive because the number of charges also has an upper limit,
    // MaxCharges: 50 is accepted, 51 keeps the earlier count.
    KeepCount(Name(), "chargesAmount", chargesAmount, before.chargesAmount, MaxCharges);
    KeepPositive(Name(), "projectileSpeed", projectileSpeed, before.projectileSpeed);
    KeepOrdered(Name(), "damage", damage, before.damage);
}

// damageAOE and chargesAmount are int fields among floats; the member pointer carries the type, so
// the entries look alike.
const JsonOverrideTable<RollerGrillArtillerySettings>& RollerGrillArtillerySettings::OverrideMembers() {
    using T = RollerGrillArtillerySettings;
    static const auto table = JsonOverrideTable<T>("RollerGrillArtillerySettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("singleChargeCooldown", &T::singleChargeCooldown)
                                  .Member("chargesAmount", &T::chargesAmount)
                                  .Member("projectileRange", &T::projectileRange)
                                  .Member("projectileSpeed", &T::projectileSpeed)
                                  .Member("damage", &T::damage)
                                  .Member("damageAOE", &T::damageAOE)
                                  .Member("zAngle", &T::zAngle);
    return table;
}

// All three fields of this record are guarded.
void DonutMinesDispenserSettings::KeepInRange(const DonutMinesDispenserSettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepOrdered(Name(), "damage", damage, before.damage);
    // lifeSpan is an int, so this call resolves to the whole-number overload.
    KeepPositive(Name(), "lifeSpan", lifeSpan, before.lifeSpan);
}

const JsonOverrideTable<DonutMinesDispenserSettings>& DonutMinesDispenserSettings::OverrideMembers() {
    using T = DonutMinesDispenserSettings;
    static const auto table = JsonOverrideTable<T>("DonutMinesDispenserSettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("damage", &T::damage)
                                  .Member("lifeSpan", &T::lifeSpan);
    return table;
}

// The interval and duration fields must each be above 0 but are not compared with one another, so
// a damageInterval longer than maximumDuration passes. The direct and trail damage ranges are
// likewise independent.
void IceCannonConfigurableSettings::KeepInRange(const IceCannonConfigurableSettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepOrdered(Name(), "damage", damage, before.damage);
    KeepPositive(Name(), "damageInterval", damageInterval, before.damageInterval);
    KeepPositive(Name(), "maximumDuration", maximumDuration, before.maximumDuration);
    KeepPositive(Name(), "iceLifetime", iceLifetime, before.iceLifetime);
    KeepOrdered(Name(), "trailDamage", trailDamage, before.trailDamage);
    KeepPositive(Name(), "trailDamageInterval", trailDamageInterval, before.trailDamageInterval);
}

// Lists damageAOE and speedReductionPercentage too, the two fields that KeepInRange leaves as
// read.
const JsonOverrideTable<IceCannonConfigurableSettings>& IceCannonConfigurableSettings::OverrideMembers() {
    using T = IceCannonConfigurableSettings;
    static const auto table = JsonOverrideTable<T>("IceCannonConfigurableSettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("damage", &T::damage)
                                  .Member("damageInterval", &T::damageInterval)
                                  .Member("damageAOE", &T::damageAOE)
                                  .Member("maximumDuration", &T::maximumDuration)
                                  .Member("iceLifetime", &T::iceLifetime)
                                  .Member("speedReductionPercentage", &T::speedReductionPercentage)
                                  .Member("trailDamage", &T::trailDamage)
                                  .Member("trailDamageInterval", &T::trailDamageInterval);
    return table;
}

// Applies the same limits as the roller grill record to the fields they share, including the
// MaxCharges bound.
void MachineGumSettings::KeepInRange(const MachineGumSettings& before) {
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepPositive(Name(), "singleChargeCooldown", singleChargeCooldown, before.singleChargeCooldown);
    KeepCount(Name(), "chargesAmount", chargesAmount, before.chargesAmount, MaxCharges);
    KeepPositive(Name(), "projectileSpeed", projectileSpeed, before.projectileSpeed);
    KeepOrdered(Name(), "damage", damage, before.damage);
}

// The table belongs to this class alone: its keys match those of other records, but its pointers
// reach only MachineGumSettings fields.
const JsonOverrideTable<MachineGumSettings>& MachineGumSettings::OverrideMembers() {
    using T = MachineGumSettings;
    static const auto table = JsonOverrideTable<T>("MachineGumSettings")
                                  .Member("cooldown", &T::cooldown)
                                  .Member("singleChargeCooldown", &T::singleChargeCooldown)
                                  .Member("chargesAmount", &T::chargesAmount)
                                  .Member("projectileRange", &T::projectileRange)
                                  .Member("projectileSpeed", &T::projectileSpeed)
                                  .Member("damage", &T::damage);
    return table;
}

void PopcornShotgunSettings::KeepInRange(const PopcornShotgunSettings& before) {
    // The count is bounded by MaxProjectilesPerShot, not MaxCharges: 64 passes, while 65 or 0 read
    // over the default keeps 18.
    KeepCount(Name(), "numberOfProjectiles", numberOfProjectiles, before.numberOfProjectiles, MaxProjectilesPerShot);
    KeepPositive(Name(), "cooldown", cooldown, before.cooldown);
    KeepPositive(Name(), "projectileSpeed", projectileSpeed, before.projectileSpeed);
    KeepOrdered(Name(), "damage", damage, before.damage);
}

// spreadAngle and projectileRange can be set here and have no guard in KeepInRange.
const JsonOverrideTable<PopcornShotgunSettings>& PopcornShotgunSettings::OverrideMembers() {
    using T = PopcornShotgunSettings;
    static const auto table = JsonOverrideTable<T>("PopcornShotgunSettings")
                                  .Member("numberOfProjectiles", &T::numberOfProjectiles)
                                  .Member("spreadAngle", &T::spreadAngle)
                                  .Member("cooldown", &T::cooldown)
                                  .Member("projectileRange", &T::projectileRange)
                                  .Member("projectileSpeed", &T::projectileSpeed)
                                  .Member("damage", &T::damage);
    return table;
}

}  // namespace Marvane
