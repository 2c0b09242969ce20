/*
 * Defines enumerations with fixed numbers and, for each, a table that pairs every value with its
 * name. An EnumTable overload per enumeration returns its table, so generic code can find the
 * names from the type alone. A new enumerator needs its row in the table as well, at the place its
 * number gives it, since static assertions check the order of the tables.
 */
#pragma once

#include "app/Enumerators.h"

// Enumerations of the static data records. Their names are data: catalogue custom data, title
// data and the authored files name values by them.
namespace Marvane::Enumerators {

// The numbers are written out, so moving a line does not change a value.
enum class KartTypeId : int {
    Sport = 0,
    Offroad = 1,
    Battle = 2,
};
// Nothing here checks that the table is complete: an enumerator without a row still compiles, but
// has no name to be read or written by.
inline constexpr EnumEntry<KartTypeId> KartTypeIdNames[] = {
    {KartTypeId::Sport, "Sport"},
    {KartTypeId::Offroad, "Offroad"},
    {KartTypeId::Battle, "Battle"},
};
// The argument's value is unused; its type alone picks the overload. The span views an array of
// static lifetime, so it can be kept.
constexpr std::span<const EnumEntry<KartTypeId>> EnumTable(KartTypeId) { return KartTypeIdNames; }

// ShopItemSettingObject::GetPartsSprite has pictures for 0 to 2 only; Legendary counts as a wrong
// rarity there.
enum class KartRarity : int {
    Common = 0,
    Rare = 1,
    Epic = 2,
    Legendary = 3,
};
inline constexpr EnumEntry<KartRarity> KartRarityNames[] = {
    {KartRarity::Common, "Common"},
    {KartRarity::Rare, "Rare"},
    {KartRarity::Epic, "Epic"},
    {KartRarity::Legendary, "Legendary"},
};
constexpr std::span<const EnumEntry<KartRarity>> EnumTable(KartRarity) { return KartRarityNames; }

// Default is the skin a kart comes with.
enum class KartSkinRarity : int {
    // The one negative value, so code that uses the rarity as an array index must handle it first.
    // Common, Rare and Epic have the same numbers as in KartRarity.
    Default = -1,
    Common = 0,
    Rare = 1,
    Epic = 2,
};
// Default leads the table because -1 comes before 0.
inline constexpr EnumEntry<KartSkinRarity> KartSkinRarityNames[] = {
    {KartSkinRarity::Default, "Default"},
    {KartSkinRarity::Common, "Common"},
    {KartSkinRarity::Rare, "Rare"},
    {KartSkinRarity::Epic, "Epic"},
};
constexpr std::span<const EnumEntry<KartSkinRarity>> EnumTable(KartSkinRarity) { return KartSkinRarityNames; }

// Rarity of a loot box.
enum class ItemRarity : int {
    // Equal names don't mean equal numbers across the rarities: Rare is 2 here but 1 in
    // KartRarity, so a cast would turn a Rare box into an Epic kart. Convert by case or by name.
    Common = 0,
    Uncommon = 1,
    Rare = 2,
    Legendary = 3,
};
inline constexpr EnumEntry<ItemRarity> ItemRarityNames[] = {
    {ItemRarity::Common, "Common"},
    {ItemRarity::Uncommon, "Uncommon"},
    {ItemRarity::Rare, "Rare"},
    {ItemRarity::Legendary, "Legendary"},
};
constexpr std::span<const EnumEntry<ItemRarity>> EnumTable(ItemRarity) { return ItemRarityNames; }

// Pictures of the item-info panel.
enum class InfoPanelSpriteId : int {
    // A value-initialised id is None. The parts pictures run from 10 to 12 in the same order as
    // KartRarity's 0 to 2.
    None = 0,
    HardBundle1 = 1,
    HardBundle2 = 2,
    HardBundle3 = 3,
    HardBundle4 = 4,
    HardBundle5 = 5,
    HardBundle6 = 6,
    SoftBundle1 = 7,
    SoftBundle2 = 8,
    SoftBundle3 = 9,
    CommonParts = 10,
    RareParts = 11,
    EpicParts = 12,
    DailyBonusSC = 13,
    DailyBonusHC = 14,
};
inline constexpr EnumEntry<InfoPanelSpriteId> InfoPanelSpriteIdNames[] = {
    {InfoPanelSpriteId::None, "None"},
    {InfoPanelSpriteId::HardBundle1, "HardBundle1"},
    {InfoPanelSpriteId::HardBundle2, "HardBundle2"},
    {InfoPanelSpriteId::HardBundle3, "HardBundle3"},
    {InfoPanelSpriteId::HardBundle4, "HardBundle4"},
    {InfoPanelSpriteId::HardBundle5, "HardBundle5"},
    {InfoPanelSpriteId::HardBundle6, "HardBundle6"},
    {InfoPanelSpriteId::SoftBundle1, "SoftBundle1"},
    {InfoPanelSpriteId::SoftBundle2, "SoftBundle2"},
    {InfoPanelSpriteId::SoftBundle3, "SoftBundle3"},
    {InfoPanelSpriteId::CommonParts, "CommonParts"},
    {InfoPanelSpriteId::RareParts, "RareParts"},
    {InfoPanelSpriteId::EpicParts, "EpicParts"},
    {InfoPanelSpriteId::DailyBonusSC, "DailyBonusSC"},
    {InfoPanelSpriteId::DailyBonusHC, "DailyBonusHC"},
};
constexpr std::span<const EnumEntry<InfoPanelSpriteId>> EnumTable(InfoPanelSpriteId) { return InfoPanelSpriteIdNames; }

// The follow-camera presets; None is never offered to the player.
enum class CameraViewType : int {
    // Being 0, this is what a value-initialised CameraViewType holds, so code that walks the table
    // for choices has to skip it.
    None = 0,
    FarAway = 1,
    Close = 2,
    Closer = 3,
};
inline constexpr EnumEntry<CameraViewType> CameraViewTypeNames[] = {
    {CameraViewType::None, "None"},
    {CameraViewType::FarAway, "FarAway"},
    {CameraViewType::Close, "Close"},
    {CameraViewType::Closer, "Closer"},
};
constexpr std::span<const EnumEntry<CameraViewType>> EnumTable(CameraViewType) { return CameraViewTypeNames; }

// Stops the build when a table is out of numeric order, for example if Default (-1) were moved
// behind Epic (2). A table is checked only if it is listed here.
static_assert(Detail::IsAscending(KartTypeIdNames) && Detail::IsAscending(KartRarityNames) &&
              Detail::IsAscending(KartSkinRarityNames) && Detail::IsAscending(ItemRarityNames) &&
              Detail::IsAscending(InfoPanelSpriteIdNames) && Detail::IsAscending(CameraViewTypeNames));

}  // namespace Marvane::Enumerators

namespace Marvane {

// The touch control schemes.
enum class ControlType : int {
    Joystick = 0,
    DynamicJoystick = 1,
    Swipes = 2,
    SteerButtons = 3,
    Gyroscope = 4,
};
inline constexpr Enumerators::EnumEntry<ControlType> ControlTypeNames[] = {
    {ControlType::Joystick, "Joystick"},         {ControlType::DynamicJoystick, "DynamicJoystick"},
    {ControlType::Swipes, "Swipes"},             {ControlType::SteerButtons, "SteerButtons"},
    {ControlType::Gyroscope, "Gyroscope"},
};
// Stands in the namespace of ControlType, not in Enumerators, so that argument-dependent lookup
// finds it from an unqualified call.
constexpr std::span<const Enumerators::EnumEntry<ControlType>> EnumTable(ControlType) { return ControlTypeNames; }

// How a control scheme starts a drift.
enum class DriftOption : int {
    SwipeDrifting = 0,
    BrakesDrifting = 1,
    ClearOnBrakeDrifting = 2,
    JoystickDrifting = 3,
    ButtonDrifting = 4,
};
inline constexpr Enumerators::EnumEntry<DriftOption> DriftOptionNames[] = {
    {DriftOption::SwipeDrifting, "SwipeDrifting"},
    {DriftOption::BrakesDrifting, "BrakesDrifting"},
    {DriftOption::ClearOnBrakeDrifting, "ClearOnBrakeDrifting"},
    {DriftOption::JoystickDrifting, "JoystickDrifting"},
    {DriftOption::ButtonDrifting, "ButtonDrifting"},
};
constexpr std::span<const Enumerators::EnumEntry<DriftOption>> EnumTable(DriftOption) { return DriftOptionNames; }

// The same order check for the two tables of this namespace.
static_assert(Enumerators::Detail::IsAscending(ControlTypeNames) && Enumerators::Detail::IsAscending(DriftOptionNames));

}  // namespace Marvane
