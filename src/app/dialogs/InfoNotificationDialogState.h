#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs/IDialogState.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts

namespace Marvane::Dialogs {

enum class InfoDialogType : int {
    // Asks whether to buy (or get) the item, with a price button; the caller runs the purchase.
    ConfirmPurchase = 0,
    // Describes the item, with a close button and no price.
    Info = 1,
};

// How the item-info popup is opened: the catalogue item it shows and what confirming does.
class InfoNotificationDialogState : public IDialogState {
public:
    InfoNotificationDialogState(std::function<void()> onConfirm, GameBackend::CatalogItem item,
                                std::optional<GameBackend::StoreItem> store, InfoDialogType type)
        : catalogItem(std::move(item)), storeItem(std::move(store)), OnConfirm(std::move(onConfirm)), dialogType(type) {}

    GameBackend::CatalogItem catalogItem;
    // When present its prices replace the catalogue item's.
    std::optional<GameBackend::StoreItem> storeItem;
    std::function<void()> OnConfirm;
    InfoDialogType dialogType = InfoDialogType::ConfirmPurchase;
    // Static records; they outlive the popup. The skin's is read by the rows of a "KartSkin"
    // item, the kart's by those of "Kart" and "KartParts" items (and names a "KartParts" item).
    const StaticDatas::Karts::KartSkinStaticData* kartSkinData = nullptr;
    const StaticDatas::Karts::KartStaticData* kartStaticData = nullptr;
    // Shown instead of a currency pack's amount when not empty.
    std::string ContentLabelOverride;
};

}  // namespace Marvane::Dialogs
