#pragma once

#include <string>
#include <string_view>

#include "app/Enumerators.h"

namespace Marvane {

// Catalogue and static-data ids to the game's enumerations. Letter case counts in all of these.
class EnumeratorsUtils {
public:
    // The piece before the first "_" ("SportKart1_Skin2" -> "SportKart1"); the whole id without one.
    static std::string PartIdToKartId(std::string_view partId);
    // PartIdToKartId read as a kart name. On failure logs "Failed to parse the value: <piece> to
    // KartId enum! Make sure this id is in the enum!" and returns false (kartId untouched).
    static bool TryPartIdToKartId(std::string_view partId, Enumerators::KartId& kartId);
    // The number after the last "_Skin" ("SportKart1_Skin12" -> 12); 0 when there is none.
    static int SkinIdToInt(std::string_view skinId);
    // The number after the last "LevelReward_"; 0 when there is none.
    static int LevelRewardToIndex(std::string_view itemId);

    // Value names; a name that is not a value is a programming error (std::invalid_argument).
    static Enumerators::DriverSuit SuitIdToDriverSuitId(std::string_view id);
    static Enumerators::DriverMove MoveIdToDriverMoveId(std::string_view id);
    static Enumerators::ShopSpriteId ShopIdToShopSpriteId(std::string_view id);
    static Enumerators::DailyBonusContent ItemIdToDailyBonusContent(std::string_view id);
};

}  // namespace Marvane
