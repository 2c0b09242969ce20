/*
 * Turns text ids into numbers and enumeration values, either by cutting at a separator or by
 * matching the whole id against the value names. Failure shows in three ways: the number readers
 * give 0, TryPartIdToKartId logs and returns false, and the readers built on ParseName throw.
 */
#include "app/extensions/EnumeratorsUtils.h"

#include <stdexcept>

#include "app/extensions/StringExtensions.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

// The number after the last occurrence of separator (the whole text when it does not occur).
int NumberAfterLast(std::string_view text, std::string_view separator) {
    // Searching from the back makes the last separator count: "A_Skin1_Skin12" gives 12. Without a
    // separator the whole text is tried, so a bare "7" gives 7.
    std::size_t found = text.rfind(separator);
    std::string_view last = found == std::string_view::npos ? text : text.substr(found + separator.size());
    int value = 0;
    // A result of 0 stands both for a written 0 and for text that is not a number.
    return Extensions::StringExtensions::TryParseInt(last, value) ? value : 0;
}

template <typename E>
E ParseName(std::string_view id, const char* typeName) {
    E value{};
    if (!Enumerators::TryParseEnum(id, false, value)) {
        throw std::invalid_argument("\"" + std::string(id) + "\" is not a " + typeName + " value name");
    }
    return value;
}

}  // namespace

std::string EnumeratorsUtils::PartIdToKartId(std::string_view partId) {
    // Without a "_" find returns npos, and substr then takes the whole id; an id that begins with
    // "_" gives an empty piece.
    return std::string(partId.substr(0, partId.find('_')));
}

bool EnumeratorsUtils::TryPartIdToKartId(std::string_view partId, Enumerators::KartId& kartId) {
    std::string piece = PartIdToKartId(partId);
    if (Enumerators::TryParseEnum(piece, false, kartId)) return true;
    Engine::Debug::LogError("Failed to parse the value: " + piece + " to KartId enum! Make sure this id is in the enum!");
    return false;
}

int EnumeratorsUtils::SkinIdToInt(std::string_view skinId) { return NumberAfterLast(skinId, "_Skin"); }

int EnumeratorsUtils::LevelRewardToIndex(std::string_view itemId) { return NumberAfterLast(itemId, "LevelReward_"); }

Enumerators::DriverSuit EnumeratorsUtils::SuitIdToDriverSuitId(std::string_view id) {
    return ParseName<Enumerators::DriverSuit>(id, "DriverSuit");
}

Enumerators::DriverMove EnumeratorsUtils::MoveIdToDriverMoveId(std::string_view id) {
    return ParseName<Enumerators::DriverMove>(id, "DriverMove");
}

Enumerators::ShopSpriteId EnumeratorsUtils::ShopIdToShopSpriteId(std::string_view id) {
    return ParseName<Enumerators::ShopSpriteId>(id, "ShopSpriteId");
}

Enumerators::DailyBonusContent EnumeratorsUtils::ItemIdToDailyBonusContent(std::string_view id) {
    return ParseName<Enumerators::DailyBonusContent>(id, "DailyBonusContent");
}

}  // namespace Marvane
