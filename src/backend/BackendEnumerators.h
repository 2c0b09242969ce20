/*
 * Gives four sets of backend names their fixed numbers and pairs each value with its text. Each
 * enumeration comes with a constexpr array of value and name rows and an EnumTable overload that
 * hands the array out as a span, so generic code can reach the table from the enum type alone. The
 * overloads sit in the enums' own namespace, where argument-dependent lookup finds them. All of it
 * is compile-time data without state, and the static_assert at the end stops the build when a
 * table's rows are out of order.
 */
#pragma once

#include "app/Enumerators.h"

// The enumerations the backend functions' requests and replies carry, with their name tables
// (names are data: requests send them and replies key maps by them).
namespace Marvane::Enumerators {

// Daily-quest objectives; quest progress and the end-of-match report key by these names.
enum class QuestObjective : int {
    // The values run from 0 to 36 without a gap. Zero is a real objective, so a value-initialised
    // QuestObjective reads as RamKill and cannot stand for "no objective".
    RamKill = 0,
    WinAndTakeFirstPlace = 1,
    TrophiesSportKart = 2,
    TrophiesOffroadKart = 3,
    TrophiesBattleKart = 4,
    LayMines = 5,
    DriveOffroad = 6,
    DriveHighway = 7,
    KillPerMatch = 8,
    CollectNitro = 9,
    BuyItems = 10,
    WinSodaLauncher = 11,
    WinRollerGrill = 12,
    MineKill = 13,
    DamageSodaLauncher = 14,
    DamageRollerGrill = 15,
    DamageMine = 16,
    SodaLauncherKill = 17,
    RollerGrillKill = 18,
    UseWheel = 19,
    Drive = 20,
    CollectShield = 21,
    // KillSportKart and the two after it are separate from KillWithSportKart (34) and
    // RamKillWithSportKart (31) and their neighbours; the names differ by a word, so check which
    // group is meant.
    KillSportKart = 22,
    KillOffroadKart = 23,
    KillBattleKart = 24,
    CollectRepair = 25,
    GetToZoneFirst = 26,
    VictoryPointsPerMatch = 27,
    VictoryPoints = 28,
    UseNitro = 29,
    DefendWithPizza = 30,
    RamKillWithSportKart = 31,
    RamKillWithOffroadKart = 32,
    RamKillWithBattleKart = 33,
    KillWithSportKart = 34,
    KillWithOffroadKart = 35,
    KillWithBattleKart = 36,
};
// A new enumerator needs a row here as well: the assertion at the end sees only the rows, so it
// cannot notice a missing one.
inline constexpr EnumEntry<QuestObjective> QuestObjectiveNames[] = {
    {QuestObjective::RamKill, "RamKill"},
    {QuestObjective::WinAndTakeFirstPlace, "WinAndTakeFirstPlace"},
    {QuestObjective::TrophiesSportKart, "TrophiesSportKart"},
    {QuestObjective::TrophiesOffroadKart, "TrophiesOffroadKart"},
    {QuestObjective::TrophiesBattleKart, "TrophiesBattleKart"},
    {QuestObjective::LayMines, "LayMines"},
    {QuestObjective::DriveOffroad, "DriveOffroad"},
    {QuestObjective::DriveHighway, "DriveHighway"},
    {QuestObjective::KillPerMatch, "KillPerMatch"},
    {QuestObjective::CollectNitro, "CollectNitro"},
    {QuestObjective::BuyItems, "BuyItems"},
    {QuestObjective::WinSodaLauncher, "WinSodaLauncher"},
    {QuestObjective::WinRollerGrill, "WinRollerGrill"},
    {QuestObjective::MineKill, "MineKill"},
    {QuestObjective::DamageSodaLauncher, "DamageSodaLauncher"},
    {QuestObjective::DamageRollerGrill, "DamageRollerGrill"},
    {QuestObjective::DamageMine, "DamageMine"},
    {QuestObjective::SodaLauncherKill, "SodaLauncherKill"},
    {QuestObjective::RollerGrillKill, "RollerGrillKill"},
    {QuestObjective::UseWheel, "UseWheel"},
    {QuestObjective::Drive, "Drive"},
    {QuestObjective::CollectShield, "CollectShield"},
    {QuestObjective::KillSportKart, "KillSportKart"},
    {QuestObjective::KillOffroadKart, "KillOffroadKart"},
    {QuestObjective::KillBattleKart, "KillBattleKart"},
    {QuestObjective::CollectRepair, "CollectRepair"},
    {QuestObjective::GetToZoneFirst, "GetToZoneFirst"},
    {QuestObjective::VictoryPointsPerMatch, "VictoryPointsPerMatch"},
    {QuestObjective::VictoryPoints, "VictoryPoints"},
    {QuestObjective::UseNitro, "UseNitro"},
    {QuestObjective::DefendWithPizza, "DefendWithPizza"},
    {QuestObjective::RamKillWithSportKart, "RamKillWithSportKart"},
    {QuestObjective::RamKillWithOffroadKart, "RamKillWithOffroadKart"},
    {QuestObjective::RamKillWithBattleKart, "RamKillWithBattleKart"},
    {QuestObjective::KillWithSportKart, "KillWithSportKart"},
    {QuestObjective::KillWithOffroadKart, "KillWithOffroadKart"},
    {QuestObjective::KillWithBattleKart, "KillWithBattleKart"},
};
// The parameter has no name because only its type matters: EnumTable(QuestObjective{}) picks this
// overload whatever the value. The span views the array above, which lives as long as the program,
// so no rows are copied.
constexpr std::span<const EnumEntry<QuestObjective>> EnumTable(QuestObjective) { return QuestObjectiveNames; }

// Achievement objectives (numbers are not contiguous).
enum class AchievementObjective : int {
    // Names shared with QuestObjective have the same number in both, such as DamageMine at 16, but
    // a bare number does not tell the objective: 14 is Kill here and DamageSodaLauncher there.
    // Convert between the two by name, not by a cast.
    RamKill = 0,
    WinAndTakeFirstPlace = 1,
    DriveOffroad = 6,
    DriveHighway = 7,
    BuyItems = 10,
    Kill = 14,
    DamageMine = 16,
    SodaLauncherKill = 17,
    RollerGrillKill = 18,
    KillWithWeapons = 19,
    CraftSportKart = 20,
    CraftOffroadKart = 21,
    CraftBattleKart = 22,
    BuySkins = 23,
    CollectSodaLauncher = 24,
    CollectRepair = 25,
    CollectRollerGrill = 26,
    CollectPizza = 27,
    CollectMine = 28,
    DefendWithPizza = 30,
    // 29 and 31 are among the numbers left out, so a loop from 0 to this value would meet values
    // without a name; walk the table instead.
    CollectBoosters = 32,
};
// Because of the gaps a row's position is not its value: Kill is 14 but sits at index 5. Match on
// the value stored in the row, and do not use the value as an index.
inline constexpr EnumEntry<AchievementObjective> AchievementObjectiveNames[] = {
    {AchievementObjective::RamKill, "RamKill"},
    {AchievementObjective::WinAndTakeFirstPlace, "WinAndTakeFirstPlace"},
    {AchievementObjective::DriveOffroad, "DriveOffroad"},
    {AchievementObjective::DriveHighway, "DriveHighway"},
    {AchievementObjective::BuyItems, "BuyItems"},
    {AchievementObjective::Kill, "Kill"},
    {AchievementObjective::DamageMine, "DamageMine"},
    {AchievementObjective::SodaLauncherKill, "SodaLauncherKill"},
    {AchievementObjective::RollerGrillKill, "RollerGrillKill"},
    {AchievementObjective::KillWithWeapons, "KillWithWeapons"},
    {AchievementObjective::CraftSportKart, "CraftSportKart"},
    {AchievementObjective::CraftOffroadKart, "CraftOffroadKart"},
    {AchievementObjective::CraftBattleKart, "CraftBattleKart"},
    {AchievementObjective::BuySkins, "BuySkins"},
    {AchievementObjective::CollectSodaLauncher, "CollectSodaLauncher"},
    {AchievementObjective::CollectRepair, "CollectRepair"},
    {AchievementObjective::CollectRollerGrill, "CollectRollerGrill"},
    {AchievementObjective::CollectPizza, "CollectPizza"},
    {AchievementObjective::CollectMine, "CollectMine"},
    {AchievementObjective::DefendWithPizza, "DefendWithPizza"},
    {AchievementObjective::CollectBoosters, "CollectBoosters"},
};
// The span carries the array's length, 21 rows here, so a loop over it follows when rows are
// added.
constexpr std::span<const EnumEntry<AchievementObjective>> EnumTable(AchievementObjective) { return AchievementObjectiveNames; }

// Kart perks (there is no 4).
enum class Perk : int {
    // Zero is None, so a value-initialised Perk means no perk, unlike the objective enums.
    None = 0,
    Amped = 1,
    Aquaman = 2,
    BountyHunter = 3,
    // A cast from 4 compiles but gives a Perk that no row of PerkNames matches.
    Firefighter = 5,
    Ghost = 6,
    IceBlood = 7,
    Monster = 8,
    PizzaChef = 9,
    RepairMaster = 10,
    SausageThrower = 11,
    Scavenger = 12,
    Shieldmaster = 13,
    Survivor = 14,
    SweetTooth = 15,
};
// The unused 4 shifts positions by one from Firefighter on, which is value 5 at index 4;
// SweetTooth is 15 at index 14.
inline constexpr EnumEntry<Perk> PerkNames[] = {
    {Perk::None, "None"},
    {Perk::Amped, "Amped"},
    {Perk::Aquaman, "Aquaman"},
    {Perk::BountyHunter, "BountyHunter"},
    {Perk::Firefighter, "Firefighter"},
    {Perk::Ghost, "Ghost"},
    {Perk::IceBlood, "IceBlood"},
    {Perk::Monster, "Monster"},
    {Perk::PizzaChef, "PizzaChef"},
    {Perk::RepairMaster, "RepairMaster"},
    {Perk::SausageThrower, "SausageThrower"},
    {Perk::Scavenger, "Scavenger"},
    {Perk::Shieldmaster, "Shieldmaster"},
    {Perk::Survivor, "Survivor"},
    {Perk::SweetTooth, "SweetTooth"},
};
constexpr std::span<const EnumEntry<Perk>> EnumTable(Perk) { return PerkNames; }

// Shop categories of the store's items.
enum class ShopCategory : int {
    // Zero is None as in Perk. The values run to 7 without a gap, so in this table a row's index
    // equals its value.
    None = 0,
    Keys = 1,
    Coins = 2,
    KartParts = 3,
    BattlePass = 4,
    DailyDeals = 5,
    LootBox = 6,
    Kart = 7,
};
inline constexpr EnumEntry<ShopCategory> ShopCategoryNames[] = {
    {ShopCategory::None, "None"},
    {ShopCategory::Keys, "Keys"},
    {ShopCategory::Coins, "Coins"},
    {ShopCategory::KartParts, "KartParts"},
    {ShopCategory::BattlePass, "BattlePass"},
    {ShopCategory::DailyDeals, "DailyDeals"},
    {ShopCategory::LootBox, "LootBox"},
    {ShopCategory::Kart, "Kart"},
};
constexpr std::span<const EnumEntry<ShopCategory>> EnumTable(ShopCategory) { return ShopCategoryNames; }

// Swapping two rows or inserting one out of place fails here at compile time instead of in a later
// lookup. A further table is checked only once it is added to this condition.
static_assert(Detail::IsAscending(QuestObjectiveNames) && Detail::IsAscending(AchievementObjectiveNames) &&
              Detail::IsAscending(PerkNames) && Detail::IsAscending(ShopCategoryNames));

}  // namespace Marvane::Enumerators
