#pragma once

#include <optional>

#include "app/Enumerators.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane {

// One granted reward, made from a purchase or claim result.
struct RewardItemContent {
    // The granted instance; only skins carry it.
    std::optional<GameBackend::ItemInstance> item;
    Enumerators::StoreItemContentType type = Enumerators::StoreItemContentType::Coins;
    std::optional<Enumerators::KartId> kartId;
    int quantity = 0;
};

}  // namespace Marvane
