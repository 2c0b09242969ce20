#pragma once

#include <vector>

#include "backend/RewardItemContent.h"
#include "backend/dto/HostedBackendRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane {

// Turns what a purchase or claim granted into the reward list that screens and the wallet use.
class ContentConverter {
public:
    static constexpr const char SOFT_CURRENCY_CLASS[] = "Coins";
    static constexpr const char HARD_CURRENCY_CLASS[] = "Keys";

    // The granted instances in order (kart parts, currency packs, skins, and templates paid out as
    // coins; other classes are skipped), with the catalogue item's first bundled currency in
    // front (or added to the first Coins entry). No result logs an error and gives an empty list.
    static std::vector<RewardItemContent> GetContentFor(const DTO::PurchaseItemResult* result,
                                                        const GameBackend::CatalogItem* catalogItem);
};

}  // namespace Marvane
