#pragma once

#include <optional>
#include <string_view>

#include "app/Enumerators.h"

namespace Extensions {

// Kart ids from backend catalogue item ids. Letter case is ignored here (backend ids are not
// always written in the enumeration's case).
class KartIdExtensions {
public:
    // "BattleKart3_Part" -> BattleKart3: every "_Part" removed, the rest read as a kart name.
    // Logs "Failed to parse KartId from ItemId: <id>" and gives none when it names no kart.
    static std::optional<Marvane::Enumerators::KartId> GetKartIdFromBackendItemId(std::string_view itemId);

    // "SportKart1_Skin3" -> SportKart1 with skinIndex 3. When the id is not of that form (no kart
    // name before the first "_", no second piece, or no number after "Skin") it logs the same
    // error, sets skinIndex to -1 and gives none.
    static std::optional<Marvane::Enumerators::KartId> GetKartIdFromBackendSkinId(std::string_view skinId,
                                                                                 int& skinIndex);
};

}  // namespace Extensions
