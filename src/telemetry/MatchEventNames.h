/*
 * Maps the values of three enumerations to fixed text through constant tables. Each table comes
 * with an EnumTable overload that ignores its argument's value and uses only its type, so generic
 * code can get the right table for an enumeration by passing one of its values.
 */
#pragma once

#include <span>

#include "app/Enumerators.h"
#include "match/KartHealth.h"
#include "netschema/WireEnums.h"
#include "progression/LootboxOpeningState.h"

// The member names the match events report their enumerations by.
namespace Marvane {

inline constexpr Enumerators::EnumEntry<PowerupType> PowerupTypeNames[] = {
    {PowerupType::None, "None"},
    {PowerupType::Random, "Random"},
    {PowerupType::SodaLauncher, "SodaLauncher"},
    {PowerupType::PizzaShield, "PizzaShield"},
    {PowerupType::RollerGrillArtillery, "RollerGrillArtillery"},
    {PowerupType::DonutMinesDispenser, "DonutMinesDispenser"},
    {PowerupType::IceCannon, "IceCannon"},
    {PowerupType::MachineGum, "MachineGum"},
    {PowerupType::PopcornShotgun, "PopcornShotgun"},
    {PowerupType::Nitro, "Nitro"},
    {PowerupType::RepairKit, "RepairKit"},
    {PowerupType::Invincibility, "Invincibility"},
    {PowerupType::MonsterWheels, "MonsterWheels"},
    {PowerupType::Bloodlust, "Bloodlust"},
    {PowerupType::StatModifier, "StatModifier"},
};
// The array is an inline constant with static storage, so the span returned stays valid for the
// whole run and nothing is copied.
constexpr std::span<const Enumerators::EnumEntry<PowerupType>> EnumTable(PowerupType) { return PowerupTypeNames; }

inline constexpr Enumerators::EnumEntry<DamageIgnoredType> DamageIgnoredTypeNames[] = {
    {DamageIgnoredType::InvincibilityBuff, "InvincibilityBuff"},
    {DamageIgnoredType::InvincibilityWZ, "InvincibilityWZ"},
    {DamageIgnoredType::Pizza, "Pizza"},
};
// An overload must be visible where generic code looks it up, so a new enumeration needs both a
// table and its own overload.
constexpr std::span<const Enumerators::EnumEntry<DamageIgnoredType>> EnumTable(DamageIgnoredType) {
    return DamageIgnoredTypeNames;
}

inline constexpr Enumerators::EnumEntry<LootBoxOpeningChainType> LootBoxOpeningChainTypeNames[] = {
    {LootBoxOpeningChainType::None, "None"},
    {LootBoxOpeningChainType::WinMatch, "WinMatch"},
    {LootBoxOpeningChainType::DefeatMatch, "DefeatMatch"},
};
// The span takes its length from the array, so a new row needs no other change.
constexpr std::span<const Enumerators::EnumEntry<LootBoxOpeningChainType>> EnumTable(LootBoxOpeningChainType) {
    return LootBoxOpeningChainTypeNames;
}

}  // namespace Marvane
