/*
 * Defines the tutorial's enums with fixed integer values, and gives each a table of names and an
 * EnumTable overload that returns it. Code that knows just the enum type can call EnumTable with a
 * value and reach the right table, since argument-dependent lookup searches the namespace the enum
 * is declared in. The using declarations at the end make the enums usable directly from Marvane.
 */
#pragma once

#include <span>

#include "app/Enumerators.h"

namespace Marvane::Enumerators {

// The tutorial's lessons; the first-run road runs them from SetNickname to Matchmaking.
enum class TutorialSectionType : int {
    // A highlight tag holds this category until SetData gives it another.
    None = 0,
    SetNickname = 1,
    Gameplay = 2,
    Rewards = 3,
    Garage = 4,
    Shop = 5,
    Matchmaking = 6,
    Perks = 7,
    LevelProgress = 8,
};
// Rows follow the enum's values upwards, here 0 to 8; a new section needs its row at the matching
// place.
inline constexpr EnumEntry<TutorialSectionType> TutorialSectionTypeNames[] = {
    {TutorialSectionType::None, "None"},
    {TutorialSectionType::SetNickname, "SetNickname"},
    {TutorialSectionType::Gameplay, "Gameplay"},
    {TutorialSectionType::Rewards, "Rewards"},
    {TutorialSectionType::Garage, "Garage"},
    {TutorialSectionType::Shop, "Shop"},
    {TutorialSectionType::Matchmaking, "Matchmaking"},
    {TutorialSectionType::Perks, "Perks"},
    {TutorialSectionType::LevelProgress, "LevelProgress"},
};
// The argument selects the overload by its type and its value is ignored: Shop and None both
// return the same nine rows.
constexpr std::span<const EnumEntry<TutorialSectionType>> EnumTable(TutorialSectionType) { return TutorialSectionTypeNames; }

// Replayed: the gameplay lesson started again from the settings screen; its match ends
// without rewards and without the lessons that follow.
enum class TutorialStageState : int {
    Waiting = 0,
    Started = 1,
    Finished = 2,
    Replayed = 3,
};
inline constexpr EnumEntry<TutorialStageState> TutorialStageStateNames[] = {
    {TutorialStageState::Waiting, "Waiting"},
    {TutorialStageState::Started, "Started"},
    {TutorialStageState::Finished, "Finished"},
    {TutorialStageState::Replayed, "Replayed"},
};
constexpr std::span<const EnumEntry<TutorialStageState>> EnumTable(TutorialStageState) { return TutorialStageStateNames; }

enum class TutorialAnalyticsAction : int {
    Skipped = 0,
    Replayed = 1,
    // Sent by TutorialClosedController when a stored record matches the current user.
    Closed = 2,
};
inline constexpr EnumEntry<TutorialAnalyticsAction> TutorialAnalyticsActionNames[] = {
    {TutorialAnalyticsAction::Skipped, "Skipped"},
    {TutorialAnalyticsAction::Replayed, "Replayed"},
    {TutorialAnalyticsAction::Closed, "Closed"},
};
constexpr std::span<const EnumEntry<TutorialAnalyticsAction>> EnumTable(TutorialAnalyticsAction) {
    return TutorialAnalyticsActionNames;
}

// The steps of the match lesson; the lesson lists them in an order of its own.
enum class TutorialStepId : int {
    None = 0,
    PickUpWeapon = 1,
    GetToTarget = 2,
    ShootOpponent = 3,
    PickUpNitro = 4,
    UseNitro = 5,
    ReachZone = 6,
    PickUpLootbox = 7,
    UseJoystick = 8,
    WZStation = 9,
};
inline constexpr EnumEntry<TutorialStepId> TutorialStepIdNames[] = {
    {TutorialStepId::None, "None"},
    {TutorialStepId::PickUpWeapon, "PickUpWeapon"},
    {TutorialStepId::GetToTarget, "GetToTarget"},
    {TutorialStepId::ShootOpponent, "ShootOpponent"},
    {TutorialStepId::PickUpNitro, "PickUpNitro"},
    {TutorialStepId::UseNitro, "UseNitro"},
    {TutorialStepId::ReachZone, "ReachZone"},
    {TutorialStepId::PickUpLootbox, "PickUpLootbox"},
    {TutorialStepId::UseJoystick, "UseJoystick"},
    {TutorialStepId::WZStation, "WZStation"},
};
constexpr std::span<const EnumEntry<TutorialStepId>> EnumTable(TutorialStepId) { return TutorialStepIdNames; }

// The order of the four tables is tested at compile time, so a misplaced row stops the build. A
// new enumerator still has to be given its row by hand.
static_assert(Detail::IsAscending(TutorialSectionTypeNames) && Detail::IsAscending(TutorialStageStateNames) &&
              Detail::IsAscending(TutorialAnalyticsActionNames) && Detail::IsAscending(TutorialStepIdNames));

}  // namespace Marvane::Enumerators

namespace Marvane {
using Enumerators::TutorialAnalyticsAction;
using Enumerators::TutorialSectionType;
using Enumerators::TutorialStageState;
using Enumerators::TutorialStepId;
}  // namespace Marvane
