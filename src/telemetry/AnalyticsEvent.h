/*
 * Names the events that analytics can report and gives each enumerator its text form. An event
 * travels as an enumerator until AnalyticsManager::EventName turns it into text through the table
 * here, and that text is the key under which the settings are asked for the backend's name. The
 * text is thus a link between code and settings. A second, smaller enum with its own table does
 * the same for the place where a calendar event was seen, whose text goes into a payload.
 */
#pragma once

#include <span>

#include "app/Enumerators.h"

namespace Marvane {

// The events the game reports; the key of the analytics settings' rows, which give each its name
// on the backend.
enum class AnalyticsEvent : int {
    // The numbers are written out and run from 0 to 35 without a gap, so moving a line does not
    // change a value. A new event needs an entry here, one in AnalyticsEventNames and a row in the
    // settings; without a name from the settings EventName logs a warning and nothing is sent.
    WeaponHit = 0,
    StoreOpened = 1,
    ItemPurchased = 2,
    WeaponPicked = 3,
    TropheysGranted = 4,
    ReplaySelected = 5,
    BoosterPicked = 6,
    NameChanged = 7,
    TutorialStageCompleted = 8,
    WzStationVisited = 9,
    DailyQuestCompleted = 10,
    DailyQuestClaimed = 11,
    BoosterUsed = 12,
    LootBoxOpened = 13,
    MatchFinished = 14,
    DamageIgnored = 15,
    DailyRewardClaimed = 16,
    VehicleRammed = 17,
    DailyDealsItemClaimed = 18,
    KartsUsingInMatch = 19,
    TutorialStageStarted = 20,
    SpecialEventStarted = 21,
    BattlePassRewardClaimed = 22,
    LevelUpRewardClaimed = 23,
    ResourceReceive = 24,
    CurrencyChanged = 25,
    SpecialEventUI = 26,
    LoginSuccessful = 27,
    SessionFinished = 28,
    BattlePassPurchased = 29,
    SpecialEventProgress = 30,
    TutorialAction = 31,
    SpecialEventRewardClaimed = 32,
    TrackingProhibited = 33,
    MatchmakingProcess = 34,
    GarageOpened = 35,
};

// Each text must equal the key of the settings row, letter for letter. Renaming one here without
// the settings stops that event from being sent.
inline constexpr Enumerators::EnumEntry<AnalyticsEvent> AnalyticsEventNames[] = {
    {AnalyticsEvent::WeaponHit, "WeaponHit"},
    {AnalyticsEvent::StoreOpened, "StoreOpened"},
    {AnalyticsEvent::ItemPurchased, "ItemPurchased"},
    {AnalyticsEvent::WeaponPicked, "WeaponPicked"},
    {AnalyticsEvent::TropheysGranted, "TropheysGranted"},
    {AnalyticsEvent::ReplaySelected, "ReplaySelected"},
    {AnalyticsEvent::BoosterPicked, "BoosterPicked"},
    {AnalyticsEvent::NameChanged, "NameChanged"},
    {AnalyticsEvent::TutorialStageCompleted, "TutorialStageCompleted"},
    {AnalyticsEvent::WzStationVisited, "WzStationVisited"},
    {AnalyticsEvent::DailyQuestCompleted, "DailyQuestCompleted"},
    {AnalyticsEvent::DailyQuestClaimed, "DailyQuestClaimed"},
    {AnalyticsEvent::BoosterUsed, "BoosterUsed"},
    {AnalyticsEvent::LootBoxOpened, "LootBoxOpened"},
    {AnalyticsEvent::MatchFinished, "MatchFinished"},
    {AnalyticsEvent::DamageIgnored, "DamageIgnored"},
    {AnalyticsEvent::DailyRewardClaimed, "DailyRewardClaimed"},
    {AnalyticsEvent::VehicleRammed, "VehicleRammed"},
    {AnalyticsEvent::DailyDealsItemClaimed, "DailyDealsItemClaimed"},
    {AnalyticsEvent::KartsUsingInMatch, "KartsUsingInMatch"},
    {AnalyticsEvent::TutorialStageStarted, "TutorialStageStarted"},
    {AnalyticsEvent::SpecialEventStarted, "SpecialEventStarted"},
    {AnalyticsEvent::BattlePassRewardClaimed, "BattlePassRewardClaimed"},
    {AnalyticsEvent::LevelUpRewardClaimed, "LevelUpRewardClaimed"},
    {AnalyticsEvent::ResourceReceive, "ResourceReceive"},
    {AnalyticsEvent::CurrencyChanged, "CurrencyChanged"},
    {AnalyticsEvent::SpecialEventUI, "SpecialEventUI"},
    {AnalyticsEvent::LoginSuccessful, "LoginSuccessful"},
    {AnalyticsEvent::SessionFinished, "SessionFinished"},
    {AnalyticsEvent::BattlePassPurchased, "BattlePassPurchased"},
    {AnalyticsEvent::SpecialEventProgress, "SpecialEventProgress"},
    {AnalyticsEvent::TutorialAction, "TutorialAction"},
    {AnalyticsEvent::SpecialEventRewardClaimed, "SpecialEventRewardClaimed"},
    {AnalyticsEvent::TrackingProhibited, "TrackingProhibited"},
    {AnalyticsEvent::MatchmakingProcess, "MatchmakingProcess"},
    {AnalyticsEvent::GarageOpened, "GarageOpened"},
};
// The argument only selects the overload by its type and its value is not read. The span points at
// an array that lives as long as the program, so it may be kept.
constexpr std::span<const Enumerators::EnumEntry<AnalyticsEvent>> EnumTable(AnalyticsEvent) { return AnalyticsEventNames; }

// Where a calendar event's screen or popup was seen (the SpecialEventUI report).
enum class CalendarEventPopupAction : int {
    None = 0,
    AnnouncementPopup = 1,
    EventButton = 2,
    EventScreen = 3,
};
// SpecialEventUI writes these texts into the "action" field of its payload, so a changed text
// changes what the backend receives.
inline constexpr Enumerators::EnumEntry<CalendarEventPopupAction> CalendarEventPopupActionNames[] = {
    {CalendarEventPopupAction::None, "None"},
    {CalendarEventPopupAction::AnnouncementPopup, "AnnouncementPopup"},
    {CalendarEventPopupAction::EventButton, "EventButton"},
    {CalendarEventPopupAction::EventScreen, "EventScreen"},
};
constexpr std::span<const Enumerators::EnumEntry<CalendarEventPopupAction>> EnumTable(CalendarEventPopupAction) {
    return CalendarEventPopupActionNames;
}

}  // namespace Marvane
