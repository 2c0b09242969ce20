/*
 * Holds the data that driver suits and moves have in common, along with the two record types that
 * extend it. A record gets its values from JSON through JsonMembers, and Update can then overwrite
 * part of them from a catalogue item. Update is not virtual and knows only the shared part, so the
 * suit, helmet icons and move keep what they had.
 */
#pragma once

#include <string>

#include "app/Enumerators.h"
#include "backend/staticdata/Price.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas::Drivers {

// Base of the driver records (suits and moves).
struct DriverItemStaticData {
    std::string name = "Name Here";
    Engine::UI::SpriteRef icon;
    Enumerators::KartRarity rarity = Enumerators::KartRarity::Common;
    Model::Prices::Price price;
    // True until Update finds no price, or a first price in neither the soft nor the hard
    // currency; a listed price of 0 still leaves it true.
    bool availableToPurchase = true;

    int RewardForSeason() const { return _rewardForSeason; }
    void SetRewardForSeason(int value) { _rewardForSeason = value; }

    // Takes name, rarity, season and price from the catalogue item; none logs
    // "DriverItemStaticData: catalogItem is null!" and changes nothing.
    void Update(const GameBackend::CatalogItem* item);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using JsonRecords::Property;
        using T = DriverItemStaticData;
        // The season is private, so it is mapped through its getter and setter, while the other
        // members are mapped directly.
        return std::make_tuple(Property("RewardForSeason", &T::RewardForSeason, &T::SetRewardForSeason),
                               Field("name", &T::name), Field("icon", &T::icon), Field("rarity", &T::rarity),
                               Field("price", &T::price), Field("availableToPurchase", &T::availableToPurchase));
    }

private:
    int _rewardForSeason = 0;
};

struct DriverSuitStaticData : DriverItemStaticData {
    Enumerators::DriverSuit suit = Enumerators::DriverSuit::Suit1;
    Engine::UI::SpriteRef helmetIcon;
    Engine::UI::SpriteRef helmetIconOutlined;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DriverSuitStaticData;
        // The base members have to be joined in here, because this JsonMembers hides the base one;
        // without them the inherited name, price and the rest would drop out of the suit's JSON
        // mapping.
        return std::tuple_cat(DriverItemStaticData::JsonMembers(),
                              std::make_tuple(Field("suit", &T::suit), Field("helmetIcon", &T::helmetIcon),
                                              Field("helmetIconOutlined", &T::helmetIconOutlined)));
    }
};

// The catalogue does not fill moves.
struct DriverMoveStaticData : DriverItemStaticData {
    Enumerators::DriverMove move = Enumerators::DriverMove::Idle;

    static constexpr auto JsonMembers() {
        return std::tuple_cat(DriverItemStaticData::JsonMembers(),
                              std::make_tuple(JsonRecords::Field("move", &DriverMoveStaticData::move)));
    }
};

}  // namespace Marvane::StaticDatas::Drivers
