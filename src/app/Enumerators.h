#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/json/EnumNames.h"

// The game's shared enumerations. Value names are data: catalogue item ids, player-data keys and
// JSON members are written and read by these names, so each enumeration carries a name table.
//
// Adding an enumeration: declare it, list every value in a `constexpr EnumEntry<E> ...Names[]`
// table in ascending value order (and add the table to the static_assert at the end), and add the
// one-line `EnumTable(E)` overload beside it.
// `EnumName`, `TryParseEnum` and `EnumValues` then work for it (they find the table by
// argument-dependent look-up, so enumerations of other namespaces can take part the same way).
namespace Marvane::Enumerators {

template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumTable(e) } -> std::convertible_to<std::span<const EnumEntry<E>>>;
};

namespace Detail {
template <typename E, std::size_t N>
constexpr bool IsAscending(const EnumEntry<E> (&table)[N]) {
    for (std::size_t i = 1; i < N; ++i) {
        if (!(static_cast<std::underlying_type_t<E>>(table[i - 1].value) <
              static_cast<std::underlying_type_t<E>>(table[i].value))) {
            return false;
        }
    }
    return true;
}

constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool NamesEqual(std::string_view a, std::string_view b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ignoreCase ? ToLowerAscii(a[i]) != ToLowerAscii(b[i]) : a[i] != b[i]) return false;
    }
    return true;
}
}  // namespace Detail

// Every named value of E, in ascending value order.
template <NamedEnum E>
constexpr std::span<const EnumEntry<E>> EnumValues() {
    return EnumTable(E{});
}

// The value's name; empty for a number that names no value.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& entry : EnumTable(value)) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

template <NamedEnum E>
constexpr bool IsDefined(E value) {
    return !EnumName(value).empty();
}

// Parses a value name (never a number). Letter case counts unless ignoreCase; `out` is left
// untouched on failure.
template <NamedEnum E>
constexpr bool TryParseEnum(std::string_view text, bool ignoreCase, E& out) {
    for (const auto& entry : EnumTable(E{})) {
        if (Detail::NamesEqual(entry.name, text, ignoreCase)) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

template <NamedEnum E>
constexpr std::optional<E> ParseEnum(std::string_view text, bool ignoreCase = false) {
    E value{};
    if (TryParseEnum(text, ignoreCase, value)) return value;
    return std::nullopt;
}

}  // namespace Marvane::Enumerators

// Records read and write every named enumeration of the game by its value names.
template <Marvane::Enumerators::NamedEnum E>
struct JsonRecords::EnumNames<E> {
    static constexpr std::string_view Name(E value) { return Marvane::Enumerators::EnumName(value); }
    static constexpr bool Parse(std::string_view text, bool ignoreCase, E& out) {
        return Marvane::Enumerators::TryParseEnum(text, ignoreCase, out);
    }
};

namespace Marvane::Enumerators {

// ---------------------------------------------------------------------------------------------

// The karts; the name is the kart's catalogue item id, the number keys its player-data record.
enum class KartId : int {
    SportKart1 = 0,
    SportKart2 = 1,
    OffTrackKart1 = 2,
    BattleKart1 = 3,
    BattleKart2 = 4,
    OffTrackKart2 = 5,
    SportKart5 = 6,
    BattleKart3 = 7,
    OffTrackKart4 = 8,
    SportKart3 = 9,
    BattleKart5 = 10,
    OffTrackKart5 = 11,
    BattleKart4 = 12,
    BattleKart6 = 13,
    OffTrackKart3 = 14,
    OffTrackKart6 = 15,
    OffTrackKart7 = 16,
    SportKart4 = 17,
    BattleKart7 = 18,
    SportKart6 = 19,
    SportKart7 = 20,
    SportKart8 = 21,
    BattleKart8 = 22,
};
inline constexpr EnumEntry<KartId> KartIdNames[] = {
    {KartId::SportKart1, "SportKart1"},       {KartId::SportKart2, "SportKart2"},
    {KartId::OffTrackKart1, "OffTrackKart1"}, {KartId::BattleKart1, "BattleKart1"},
    {KartId::BattleKart2, "BattleKart2"},     {KartId::OffTrackKart2, "OffTrackKart2"},
    {KartId::SportKart5, "SportKart5"},       {KartId::BattleKart3, "BattleKart3"},
    {KartId::OffTrackKart4, "OffTrackKart4"}, {KartId::SportKart3, "SportKart3"},
    {KartId::BattleKart5, "BattleKart5"},     {KartId::OffTrackKart5, "OffTrackKart5"},
    {KartId::BattleKart4, "BattleKart4"},     {KartId::BattleKart6, "BattleKart6"},
    {KartId::OffTrackKart3, "OffTrackKart3"}, {KartId::OffTrackKart6, "OffTrackKart6"},
    {KartId::OffTrackKart7, "OffTrackKart7"}, {KartId::SportKart4, "SportKart4"},
    {KartId::BattleKart7, "BattleKart7"},     {KartId::SportKart6, "SportKart6"},
    {KartId::SportKart7, "SportKart7"},       {KartId::SportKart8, "SportKart8"},
    {KartId::BattleKart8, "BattleKart8"},
};
constexpr std::span<const EnumEntry<KartId>> EnumTable(KartId) { return KartIdNames; }

// Kind of a granted reward.
enum class StoreItemContentType : int {
    Coins = 0,
    Keys = 1,
    KartParts = 2,
    Trophy = 3,
    XP = 4,
    BattleStars = 5,
    Lootbox = 6,
    ChristmasEventPoints = 7,
    LootboxSmall = 8,
    KartSkin = 9,
    EasterEventPoints = 10,
    Kart = 11,
    Character = 12,
};
inline constexpr EnumEntry<StoreItemContentType> StoreItemContentTypeNames[] = {
    {StoreItemContentType::Coins, "Coins"},
    {StoreItemContentType::Keys, "Keys"},
    {StoreItemContentType::KartParts, "KartParts"},
    {StoreItemContentType::Trophy, "Trophy"},
    {StoreItemContentType::XP, "XP"},
    {StoreItemContentType::BattleStars, "BattleStars"},
    {StoreItemContentType::Lootbox, "Lootbox"},
    {StoreItemContentType::ChristmasEventPoints, "ChristmasEventPoints"},
    {StoreItemContentType::LootboxSmall, "LootboxSmall"},
    {StoreItemContentType::KartSkin, "KartSkin"},
    {StoreItemContentType::EasterEventPoints, "EasterEventPoints"},
    {StoreItemContentType::Kart, "Kart"},
    {StoreItemContentType::Character, "Character"},
};
constexpr std::span<const EnumEntry<StoreItemContentType>> EnumTable(StoreItemContentType) {
    return StoreItemContentTypeNames;
}

enum class DriverMove : int {
    Idle = 0,
    Cry = 1,
    Cheer = 2,
    HeyYou = 3,
    Punching = 4,
};
inline constexpr EnumEntry<DriverMove> DriverMoveNames[] = {
    {DriverMove::Idle, "Idle"},     {DriverMove::Cry, "Cry"},         {DriverMove::Cheer, "Cheer"},
    {DriverMove::HeyYou, "HeyYou"}, {DriverMove::Punching, "Punching"},
};
constexpr std::span<const EnumEntry<DriverMove>> EnumTable(DriverMove) { return DriverMoveNames; }

// The driver's suits; the name is the suit's catalogue item id.
enum class DriverSuit : int {
    Suit1 = 0,
    Suit2 = 1,
    Suit3 = 2,
    PredatorSkin = 3,
};
inline constexpr EnumEntry<DriverSuit> DriverSuitNames[] = {
    {DriverSuit::Suit1, "Suit1"},
    {DriverSuit::Suit2, "Suit2"},
    {DriverSuit::Suit3, "Suit3"},
    {DriverSuit::PredatorSkin, "PredatorSkin"},
};
constexpr std::span<const EnumEntry<DriverSuit>> EnumTable(DriverSuit) { return DriverSuitNames; }

enum class CalendarEventType : int {
    None = 0,
    BattlePass = 1,
    TripleCoins = 2,
    CrazyDeals = 3,
    FridayBrawl = 4,
    Christmas = 5,
    Thanksgiving = 6,
    Easter = 7,
};
inline constexpr EnumEntry<CalendarEventType> CalendarEventTypeNames[] = {
    {CalendarEventType::None, "None"},
    {CalendarEventType::BattlePass, "BattlePass"},
    {CalendarEventType::TripleCoins, "TripleCoins"},
    {CalendarEventType::CrazyDeals, "CrazyDeals"},
    {CalendarEventType::FridayBrawl, "FridayBrawl"},
    {CalendarEventType::Christmas, "Christmas"},
    {CalendarEventType::Thanksgiving, "Thanksgiving"},
    {CalendarEventType::Easter, "Easter"},
};
constexpr std::span<const EnumEntry<CalendarEventType>> EnumTable(CalendarEventType) {
    return CalendarEventTypeNames;
}

// Virtual currencies; codes "SC" and "HC" (see GameResourceIdExtensions). There is no value 0.
enum class GameResourceId : int {
    SoftCurrency = 1,
    HardCurrency = 2,
};
inline constexpr EnumEntry<GameResourceId> GameResourceIdNames[] = {
    {GameResourceId::SoftCurrency, "SoftCurrency"},
    {GameResourceId::HardCurrency, "HardCurrency"},
};
constexpr std::span<const EnumEntry<GameResourceId>> EnumTable(GameResourceId) { return GameResourceIdNames; }

// Where a resource came from or went to, as reported to analytics.
enum class AnalyticsSource : int {
    None = 0,
    MatchEnding = 1,
    PurchaseItem = 2,
    KartPurchase = 3,
    SkinPurchase = 4,
    CustomizationPurchase = 5,
    AchievementClaimed = 6,
    QuestClaimed = 7,
    LevelUp = 8,
    DailyRewardClaimed = 9,
    StarPass = 10,
    PerkPurchase = 11,
    TripleCoinsEvent = 12,
    EasterEvent = 13,
    ThanksgivingEvent = 14,
    ChristmasEvent = 15,
    CrazyDeals = 16,
};
inline constexpr EnumEntry<AnalyticsSource> AnalyticsSourceNames[] = {
    {AnalyticsSource::None, "None"},
    {AnalyticsSource::MatchEnding, "MatchEnding"},
    {AnalyticsSource::PurchaseItem, "PurchaseItem"},
    {AnalyticsSource::KartPurchase, "KartPurchase"},
    {AnalyticsSource::SkinPurchase, "SkinPurchase"},
    {AnalyticsSource::CustomizationPurchase, "CustomizationPurchase"},
    {AnalyticsSource::AchievementClaimed, "AchievementClaimed"},
    {AnalyticsSource::QuestClaimed, "QuestClaimed"},
    {AnalyticsSource::LevelUp, "LevelUp"},
    {AnalyticsSource::DailyRewardClaimed, "DailyRewardClaimed"},
    {AnalyticsSource::StarPass, "StarPass"},
    {AnalyticsSource::PerkPurchase, "PerkPurchase"},
    {AnalyticsSource::TripleCoinsEvent, "TripleCoinsEvent"},
    {AnalyticsSource::EasterEvent, "EasterEvent"},
    {AnalyticsSource::ThanksgivingEvent, "ThanksgivingEvent"},
    {AnalyticsSource::ChristmasEvent, "ChristmasEvent"},
    {AnalyticsSource::CrazyDeals, "CrazyDeals"},
};
constexpr std::span<const EnumEntry<AnalyticsSource>> EnumTable(AnalyticsSource) { return AnalyticsSourceNames; }

// Shop pictures. Daily-deal item ids are parsed into this by name, so the names are data.
enum class ShopSpriteId : int {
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
    LootboxSmall = 15,
    LootboxMedium = 16,
    LootboxLarge = 17,
    StarPass = 18,
    SoftBundle0 = 19,
    StarBox = 20,
    RareStarBox = 21,
    EpicStarBox = 22,
    SuperStarBox = 23,
};
inline constexpr EnumEntry<ShopSpriteId> ShopSpriteIdNames[] = {
    {ShopSpriteId::None, "None"},
    {ShopSpriteId::HardBundle1, "HardBundle1"},
    {ShopSpriteId::HardBundle2, "HardBundle2"},
    {ShopSpriteId::HardBundle3, "HardBundle3"},
    {ShopSpriteId::HardBundle4, "HardBundle4"},
    {ShopSpriteId::HardBundle5, "HardBundle5"},
    {ShopSpriteId::HardBundle6, "HardBundle6"},
    {ShopSpriteId::SoftBundle1, "SoftBundle1"},
    {ShopSpriteId::SoftBundle2, "SoftBundle2"},
    {ShopSpriteId::SoftBundle3, "SoftBundle3"},
    {ShopSpriteId::CommonParts, "CommonParts"},
    {ShopSpriteId::RareParts, "RareParts"},
    {ShopSpriteId::EpicParts, "EpicParts"},
    {ShopSpriteId::DailyBonusSC, "DailyBonusSC"},
    {ShopSpriteId::DailyBonusHC, "DailyBonusHC"},
    {ShopSpriteId::LootboxSmall, "LootboxSmall"},
    {ShopSpriteId::LootboxMedium, "LootboxMedium"},
    {ShopSpriteId::LootboxLarge, "LootboxLarge"},
    {ShopSpriteId::StarPass, "StarPass"},
    {ShopSpriteId::SoftBundle0, "SoftBundle0"},
    {ShopSpriteId::StarBox, "StarBox"},
    {ShopSpriteId::RareStarBox, "RareStarBox"},
    {ShopSpriteId::EpicStarBox, "EpicStarBox"},
    {ShopSpriteId::SuperStarBox, "SuperStarBox"},
};
constexpr std::span<const EnumEntry<ShopSpriteId>> EnumTable(ShopSpriteId) { return ShopSpriteIdNames; }

// Content of a daily bonus; the daily deal's item id is the value name.
enum class DailyBonusContent : int {
    DailyBonusSC = 0,
    DailyBonusHC = 1,
    LootboxSmall = 2,
};
inline constexpr EnumEntry<DailyBonusContent> DailyBonusContentNames[] = {
    {DailyBonusContent::DailyBonusSC, "DailyBonusSC"},
    {DailyBonusContent::DailyBonusHC, "DailyBonusHC"},
    {DailyBonusContent::LootboxSmall, "LootboxSmall"},
};
constexpr std::span<const EnumEntry<DailyBonusContent>> EnumTable(DailyBonusContent) {
    return DailyBonusContentNames;
}

// How the player last signed in on this device; stored as its number.
enum class AccountLoginType : int {
    None = 0,
    DeviceId = 1,
    Google = 2,
    Apple = 3,
    FaceBook = 4,
};
inline constexpr EnumEntry<AccountLoginType> AccountLoginTypeNames[] = {
    {AccountLoginType::None, "None"},         {AccountLoginType::DeviceId, "DeviceId"},
    {AccountLoginType::Google, "Google"},     {AccountLoginType::Apple, "Apple"},
    {AccountLoginType::FaceBook, "FaceBook"},
};
constexpr std::span<const EnumEntry<AccountLoginType>> EnumTable(AccountLoginType) { return AccountLoginTypeNames; }

static_assert(Detail::IsAscending(KartIdNames) && Detail::IsAscending(StoreItemContentTypeNames) &&
              Detail::IsAscending(DriverMoveNames) && Detail::IsAscending(DriverSuitNames) &&
              Detail::IsAscending(CalendarEventTypeNames) && Detail::IsAscending(GameResourceIdNames) &&
              Detail::IsAscending(AnalyticsSourceNames) && Detail::IsAscending(ShopSpriteIdNames) &&
              Detail::IsAscending(DailyBonusContentNames) && Detail::IsAscending(AccountLoginTypeNames));

}  // namespace Marvane::Enumerators
