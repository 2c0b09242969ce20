#pragma once

#include <string>

namespace Marvane {

// A price as the shop and the item-info popup show it.
struct ShopItemPrice {
    // "{amount} {code}", e.g. "50 HC"; empty when not set.
    std::string LocalizedPrice;
    // The currency code: "SC" soft currency, "HC" hard currency.
    std::string Currency;
    // The amount as shown on buttons (a translation of "free" for 0 where the shop says so).
    std::string StrValue;
    float Value = 0;
};

}  // namespace Marvane
