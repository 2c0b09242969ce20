/*
 * Holds compile-time values only, so the names are used through the struct and no object is
 * needed. The catalogue managers pick items by comparing ItemClass with the class texts and look
 * up title data by the key texts. Those matches are exact and case-sensitive, so changing one
 * letter here makes the code that uses it find nothing. The texts are char arrays: comparing one
 * with a std::string compares characters, but == between two of them compares addresses.
 */
#pragma once

#include "platform/engine/Math.h"

namespace Marvane {

// The shared constant values: title-data keys (with the environment suffix), catalogue item
// classes and fixed item ids, player-data keys, backend error texts, prices, name limits and
// leaderboard statistic names.
struct Constants {
    // Title-data keys.
    static constexpr const char TITLEDATA_XP_TABLE[] = "XpTable_PROD1";
    // Begins with a small letter, unlike the other title-data keys; the case is part of the key.
    static constexpr const char TITLEDATA_SETTINGS[] = "settings_PROD1";
    static constexpr const char TITLEDATA_ACHIEVEMENTS[] = "AchievementLevels_PROD1";
    // CatalogKartsDataManager reads this entry as a JSON map from rarity to part count, in place
    // of its built-in 100, 50 and 25.
    static constexpr const char TITLEDATA_RARITY_PARTS_COUNTS[] = "RarityPartsCounts_PROD1";
    // Read as a JSON map from text keys to vehicle stats, and applied to the kart records each
    // time title data arrives.
    static constexpr const char TITLEDATA_KARTS_VEHICLE_STATS[] = "KartsVehicleStats_PROD1";
    static constexpr const char TITLEDATA_WEAPON_SETTINGS[] = "WeaponSettings_PROD1";
    static constexpr const char TITLEDATA_BOOSTER_SETTINGS[] = "BoosterSettings_PROD1";
    static constexpr const char TITLEDATA_BUFF_SETTINGS[] = "BuffSettings_PROD1";
    static constexpr const char TITLEDATA_CALENDAR_EVENTS[] = "CalendarEvents_PROD1";
    static constexpr const char TITLEDATA_PERKS[] = "Perks_PROD1";
    static constexpr const char TITLEDATA_WZSTATION_SETTINGS[] = "WZStationSettings_PROD1";
    static constexpr const char TITLEDATA_LEADERBOARDS[] = "Leaderboards_PROD1";
    // The suffix is written into each key rather than added at run time, so a change of suffix has
    // to be made in every title-data key.
    static constexpr const char TITLEDATA_MIN_BUILD_NUMBER[] = "MinBuildNumber_PROD1";
    static constexpr const char TITLEDATA_MAINTENANCE_MODE[] = "MaintenanceMode_PROD1";

    // Screen: the reference resolution of the layouts.
    static constexpr Engine::Vector2 DefaultResolution{1920, 1080};

    // Leaderboard statistic names; a continent code is appended to the local one.
    static constexpr const char GLOBAL_LEADERBOARDS_PATH[] = "TotalPoints";
    // The closing underscore belongs to the value, because the code is joined on directly: "EU"
    // would give "TotalPointsByContinent_PROD_EU".
    static constexpr const char LOCAL_LEADERBOARDS_PATH[] = "TotalPointsByContinent_PROD_";
    // A different statistic name from "TotalPoints" above: scores stored under one are not found
    // under the other.
    static constexpr const char GLOBAL_LEADERBOARDS_PATH_NEW[] = "TotalPoints_PROD";

    // Catalogue item classes.
    static constexpr const char ITEM_CLASS_KART[] = "Kart";
    // Differs from "KartParts" below by one letter, yet the two are separate classes; an exact
    // comparison keeps them apart.
    static constexpr const char ITEM_CLASS_KART_PART[] = "KartPart";
    // The class alone does not get a skin updated: the item id must also yield a kart and the
    // number of a skin that kart has.
    static constexpr const char ITEM_CLASS_KART_SKIN[] = "KartSkin";
    static constexpr const char ITEM_CLASS_LEVEL_REWARD[] = "LevelReward";
    static constexpr const char ITEM_CLASS_KART_PARTS[] = "KartParts";
    static constexpr const char ITEM_CLASS_KART_PART_TEMPLATE[] = "KartPartTemplate";
    static constexpr const char ITEM_CLASS_KART_SKIN_TEMPLATE[] = "KartSkinTemplate";
    // The constant's name mentions a kart, but the text to match does not.
    static constexpr const char ITEM_CLASS_KART_CURRENCY_PACK[] = "CurrencyPack";
    static constexpr const char ITEM_CLASS_KART_LOOTBOX[] = "Lootbox";
    // Items of this class need an id equal to a suit's enum name, or CatalogDriverDataManager logs
    // and skips them.
    static constexpr const char ITEM_CLASS_DRIVER_SUIT[] = "DriverSuit";
    static constexpr const char ITEM_CLASS_FULL_KART_BOX[] = "FullKartBox";
    static constexpr const char ITEM_CLASS_FULL_SKIN_BOX[] = "FullSkinBox";
    // This text is also the ending of "FullSkinBox", so compare whole strings; a substring search
    // would take both classes.
    static constexpr const char ITEM_CLASS_SKIN_BOX[] = "SkinBox";
    static constexpr const char ITEM_CLASS_CHARACTER_BOX[] = "CharacterBox";
    static constexpr const char ITEM_CLASS_DAILY_BONUS[] = "DailyBonus";

    // Fixed item ids.
    static constexpr const char ITEM_ID_LEADERBOARDS_REWARD[] = "LeaderboardsTop10";
    // The same text as the item class above, but meant for an item's id, so the two are compared
    // with different fields.
    static constexpr const char ITEM_ID_DAILY_BONUS[] = "DailyBonus";
    static constexpr const char ITEM_ID_TUTORIAL_LOOTBOX[] = "LootboxTutorial";
    static constexpr const char ITEM_ID_CHANGE_NAME[] = "ChangeNameCoupon";
    static constexpr const char ITEM_ID_STAR_PASS[] = "mv_star_pass";
    // Equal to ITEM_ID_STAR_PASS today, but written separately: editing one does not change the
    // other.
    static constexpr const char ITEM_ID_STAR_PASS_PROD[] = "mv_star_pass";
    // The prefix is "mvt" here and "mv" in the two ids above, so neither of those matches this
    // item.
    static constexpr const char ITEM_ID_STAR_PASS_TEST[] = "mvt_star_pass";

    // Read-only player-data keys, written by the backend functions.
    static constexpr const char USERDATA_TROPHIES_REWARDS[] = "trophiesRewards";
    static constexpr const char USERDATA_PLAYER_PROGRESS[] = "playerProgress";
    static constexpr const char USERDATA_BATTLE_PASS[] = "battlePass";
    // Player data, not title data: the title-data key for calendar events is
    // "CalendarEvents_PROD1", and neither text finds the other's entry.
    static constexpr const char USERDATA_CALENDAR_EVENTS[] = "calendarEvents";

    // Player value keys.
    static constexpr const char CUSTOM_VALUE_TO_DATE[] = "custom_value_to_date";
    static constexpr const char CUSTOM_VALUE_TO_DATE_KEY[] = "LTV";
    static constexpr const char VALUES_TO_DATE_KEY[] = "ValuesToDate";
    // Small first letter and no suffix, unlike the title-data key "Perks_PROD1"; the two are not
    // interchangeable.
    static constexpr const char ITEMDATA_PERKS[] = "perks";

    // Backend error messages the game reacts to.
    static constexpr const char ERROR_SESSION_LOST[] = "SessionLost";
    static constexpr const char ERROR_ITEM_ALREADY_CLAIMED[] = "ItemAlreadyClaimed";
    static constexpr const char ERROR_EVENT_REWARDS_EXPIRED[] = "EventRewardsExpired";
    static constexpr const char ERROR_STAR_PASS_ALREADY_PURCHASED[] = "StarPassAlreadyPurchased";
    static constexpr const char ERROR_INSUFFICIENT_POINTS[] = "InsufficientPoints";
    static constexpr const char ERROR_ITEM_IS_NOT_KART[] = "ItemIsNotKart";
    static constexpr const char ERROR_KART_PART_NOT_FOUND[] = "KartPartNotFound";
    static constexpr const char ERROR_LEVEL_REQUIREMENT_NOT_MET[] = "LevelRequirementNotMet";
    static constexpr const char ERROR_INSUFFICIENT_PARTS[] = "InsufficientParts";

    // Matchmaking ticket.
    static constexpr const char MATCHMAKING_STATUS_MATCHED[] = "Matched";
    // Spelled with one l; a comparison with "Cancelled" would not match.
    static constexpr const char MATCHMAKING_STATUS_CANCELED[] = "Canceled";
    static constexpr const char MATCHMAKING_REASON_TIMEOUT[] = "Timeout";
    // Seconds before a ticket gives up.
    static constexpr int MATCHMAKING_TICKET_TIMEOUT = 60;

    // Perks.
    static constexpr int PERKS_VARIANTS = 3;
    static constexpr int PERKS_LEVELS = 3;
    static constexpr const char PERK_POPUP_DESCRIPTION_KEY[] = "perk_popup_description";
    static constexpr const char PERK_LABEL_KEY[] = "perk_label";

    // Prices in soft currency.
    static constexpr int DEFAULT_ASSEMBLE_PRICE = 10000;
    // One tenth of the assembly price above: 1000 against 10000.
    static constexpr int DEFAULT_UPGRADE_PRICE = 1000;

    // Player name length in characters.
    static constexpr int PLAYER_NAME_LENGTH_MIN = 3;
    // Counted in characters, not bytes: twelve Cyrillic letters take 24 bytes in UTF-8, so
    // std::string::size() would report twice the length.
    static constexpr int PLAYER_NAME_LENGTH_MAX = 12;

    static constexpr const char CURRENCY_SOFT[] = "SC";
    static constexpr const char CURRENCY_HARD[] = "HC";

    // The "/topics/" prefix is already included, so code using the value must not add it again.
    static constexpr const char NOTIFICATION_TOPIC_BROADCAST[] = "/topics/broadcast";
};

}  // namespace Marvane
