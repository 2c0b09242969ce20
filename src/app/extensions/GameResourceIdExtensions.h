#pragma once

#include <string>
#include <string_view>

#include "app/Enumerators.h"

namespace Extensions {

// Virtual-currency codes: SoftCurrency is "SC", HardCurrency "HC" (exact, case-sensitive).
// Anything else is a programming error (std::out_of_range).
class GameResourceIdExtensions {
public:
    static std::string GetCode(Marvane::Enumerators::GameResourceId id);
    static Marvane::Enumerators::GameResourceId GetId(std::string_view code);
    // Coins -> SoftCurrency, Keys -> HardCurrency.
    static Marvane::Enumerators::GameResourceId GetId(Marvane::Enumerators::StoreItemContentType type);
    // "SC" -> Coins, "HC" -> Keys.
    static Marvane::Enumerators::StoreItemContentType GetStoreItemId(std::string_view code);
};

}  // namespace Extensions
