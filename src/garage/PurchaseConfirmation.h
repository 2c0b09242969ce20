#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Marvane::Dialogs {
class InfoNotificationDialogState;
}

namespace Marvane::Garage {

// The state of the garage's purchase confirmation (the item-info popup of type ConfirmPurchase)
// for catalogue item `itemId`: the catalogue's record of it, or a bare item of that id when the
// catalogue lacks it (a warning naming `owner`). `onConfirm` runs the purchase.
std::shared_ptr<Dialogs::InfoNotificationDialogState> ConfirmPurchaseState(const std::string& itemId,
                                                                           std::function<void()> onConfirm,
                                                                           const std::string& owner);

}  // namespace Marvane::Garage
