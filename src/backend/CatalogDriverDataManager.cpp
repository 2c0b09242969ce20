/*
 * Listens for the store's catalogue and copies its suit items into the driver-suit records. An
 * update runs in two passes: the first collects the items whose ids parse as suits, the second
 * walks the records and gives each its match.
 */
#include "backend/CatalogDriverDataManager.h"

#include <utility>

#include "app/ServiceLocator.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Core::Managers {

void CatalogDriverDataManager::Init() {
    if (auto* shop = Marvane::ServiceLocator::Get<ShopManager>()) {
        shop->OnGetCatalogItems.Subscribe(
            [this](const std::vector<GameBackend::CatalogItem>& items) { OnGetCatalogItems(items); }, this);
    }
}

void CatalogDriverDataManager::OnGetCatalogItems(const std::vector<GameBackend::CatalogItem>& items) {
    UpdateDriverStaticData(items);
}

void CatalogDriverDataManager::UpdateDriverStaticData(const std::vector<GameBackend::CatalogItem>& items) {
    auto& data = _staticData != nullptr ? *_staticData : *::Model::StaticDatas::StaticDataLoader::Current();
    std::vector<std::pair<Marvane::Enumerators::DriverSuit, const GameBackend::CatalogItem*>> suits;
    for (const auto& item : items) {
        if (item.ItemClass != Marvane::Constants::ITEM_CLASS_DRIVER_SUIT) continue;
        Marvane::Enumerators::DriverSuit suit{};
        // Catalogue data is outside input: one bad id must not stop the other suits' update.
        if (!Marvane::Enumerators::TryParseEnum(item.ItemId, false, suit)) {
            Engine::Debug::LogError("DriverSuit item " + item.ItemId + " names no suit; skipped");
            continue;
        }
        // Only the item's address is kept, so the list is usable just while the caller's items
        // live, which covers this call.
        suits.emplace_back(suit, &item);
    }
    for (auto& record : data.DriverData().suits) {
        const GameBackend::CatalogItem* found = nullptr;
        for (const auto& [suit, item] : suits) {
            // Stopping at the first match makes catalogue order decide between two items with the
            // same suit.
            if (suit == record.suit) {
                found = item;
                break;
            }
        }
        // Runs for records without a match too, passing null, so Update must accept null. The kart
        // update differs: it skips such records.
        record.Update(found);
    }
}

}  // namespace Core::Managers
