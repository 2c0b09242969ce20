/*
 * Looks up a catalogue item and wraps it with a confirm callback in the state of a confirmation
 * popup, so callers need not handle a missing item themselves.
 */
#include "garage/PurchaseConfirmation.h"

#include <optional>

#include "app/OptionalService.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "backend/ShopManager.h"
#include "platform/engine/Log.h"

namespace Marvane::Garage {

std::shared_ptr<Dialogs::InfoNotificationDialogState> ConfirmPurchaseState(const std::string& itemId,
                                                                           std::function<void()> onConfirm,
                                                                           const std::string& owner) {
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    const GameBackend::CatalogItem* found = shop ? shop->GetCatalogItem(itemId) : nullptr;
    GameBackend::CatalogItem item;
    if (found) {
        item = *found;
    } else {
        // This branch also covers a missing ShopManager, not just an unknown id; the item then
        // carries its id and otherwise default fields.
        Engine::Debug::LogWarning(owner + ": no catalogue item " + itemId);
        item.ItemId = itemId;
    }
    return std::make_shared<Dialogs::InfoNotificationDialogState>(std::move(onConfirm), item, std::nullopt,
                                                                  Dialogs::InfoDialogType::ConfirmPurchase);
}

}  // namespace Marvane::Garage
