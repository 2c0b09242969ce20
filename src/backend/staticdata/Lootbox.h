/*
 * Pairs a rarity with a price as one JSON record.
 */
#pragma once

#include "backend/staticdata/Price.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::Model {

// A loot box of some rarity and its price.
struct Lootbox {
    Enumerators::ItemRarity rarity = Enumerators::ItemRarity::Common;
    Prices::Price price;

    Lootbox() = default;
    // Sets only the rarity; the price keeps its defaults, zero in both currencies and no parts,
    // until it is filled in.
    explicit Lootbox(Enumerators::ItemRarity rarity_) : rarity(rarity_) {}

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("rarity", &Lootbox::rarity), Field("price", &Lootbox::price));
    }
};

}  // namespace Marvane::Model
