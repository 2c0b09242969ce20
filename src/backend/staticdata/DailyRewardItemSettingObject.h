#pragma once

#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/ui/Sprite.h"

namespace Marvane {

// The box picture of a daily trophy road card (and of the loot-box screen that opens it).
enum class DailyRewardId : int { SmallLootbox = 0, MiddleLootbox = 1, LargeLootbox = 2 };

}  // namespace Marvane

namespace Model::StaticDatas {

// One container of the daily trophy road: its card's box, the catalogue item of the box and its
// closed and opened pictures. Its trophy threshold is the item's catalogue custom data.
struct DailyRewardItemContainer {
    Marvane::DailyRewardId dailyRewardId = Marvane::DailyRewardId::SmallLootbox;
    std::string storeItemName;
    Engine::UI::SpriteRef claimSprite;
    Engine::UI::SpriteRef claimedSprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DailyRewardItemContainer;
        return std::make_tuple(Field("dailyRewardId", &T::dailyRewardId), Field("storeItemName", &T::storeItemName),
                               Field("claimSprite", &T::claimSprite), Field("claimedSprite", &T::claimedSprite));
    }
};

// The daily trophy road's pictures and its containers in road order.
struct DailyRewardItemSettingObject {
    Engine::UI::SpriteRef buttonClaimSprite;
    Engine::UI::SpriteRef buttonClaimedSprite;
    Engine::UI::SpriteRef dotFilledSprite;
    Engine::UI::SpriteRef dotEmptydSprite;
    std::vector<DailyRewardItemContainer> dailyRewardContainers;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = DailyRewardItemSettingObject;
        return std::make_tuple(Field("buttonClaimSprite", &T::buttonClaimSprite),
                               Field("buttonClaimedSprite", &T::buttonClaimedSprite),
                               Field("dotFilledSprite", &T::dotFilledSprite),
                               Field("dotEmptydSprite", &T::dotEmptydSprite),
                               Field("dailyRewardContainers", &T::dailyRewardContainers));
    }
};

}  // namespace Model::StaticDatas
