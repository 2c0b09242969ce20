#pragma once

#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"

namespace Model {
class User;
}

namespace Marvane::Model::Prices {

// Parts of one kart that a price asks for.
struct PartPrice {
    Enumerators::KartId kartId = Enumerators::KartId::SportKart1;
    int count = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("kartId", &PartPrice::kartId), Field("count", &PartPrice::count));
    }
    bool operator==(const PartPrice&) const = default;
};

// A price in soft currency ("SC"), hard currency ("HC") and kart parts.
struct Price {
    int softCurrency = 0;
    int hardCurrency = 0;
    // None when the price asks for no parts.
    std::optional<std::vector<PartPrice>> parts;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("softCurrency", &Price::softCurrency), Field("hardCurrency", &Price::hardCurrency),
                               Field("parts", &Price::parts));
    }
    // Whether the player can pay: enough soft and hard currency, and when parts are asked for,
    // enough parts of the kart in the first row that asks for any (later rows are not looked at).
    bool EnoughOn(::Model::User& user) const;
    bool operator==(const Price&) const = default;
};

}  // namespace Marvane::Model::Prices
