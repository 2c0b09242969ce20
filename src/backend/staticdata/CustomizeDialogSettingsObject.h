#pragma once

#include <vector>

#include "backend/staticdata/StaticDataJson.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The pictures of one driver-item tile: its background when not focused and when focused, and
// its border.
struct DriverCustomizationItemSprites {
    Engine::UI::SpriteRef inactive;
    Engine::UI::SpriteRef active;
    Engine::UI::SpriteRef frame;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DriverCustomizationItemSprites;
        return std::make_tuple(Field("inactive", &T::inactive), Field("active", &T::active), Field("frame", &T::frame));
    }
};

// The price badge of a driver-item tile: its background when the wallet covers the price and
// when it does not, and the two currency icons.
struct DriverCustomizationItemPrice {
    Engine::UI::SpriteRef canBuy;
    Engine::UI::SpriteRef cannotBuy;
    Engine::UI::SpriteRef soft;
    Engine::UI::SpriteRef hard;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DriverCustomizationItemPrice;
        return std::make_tuple(Field("canBuy", &T::canBuy), Field("cannotBuy", &T::cannotBuy), Field("soft", &T::soft),
                               Field("hard", &T::hard));
    }
};

// The look of the driver screens' tiles. The tiles take the sprite sets of `generalSprites` in
// turns of two (index 0 and 1), so a record holds at least two.
struct CustomizeDialogSettingsObject {
    DriverCustomizationItemPrice priceSprites;
    std::vector<DriverCustomizationItemSprites> generalSprites = std::vector<DriverCustomizationItemSprites>(2);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CustomizeDialogSettingsObject;
        return std::make_tuple(Field("priceSprites", &T::priceSprites), Field("generalSprites", &T::generalSprites));
    }
};

}  // namespace Model::StaticDatas
