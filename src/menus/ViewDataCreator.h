#pragma once

#include <optional>
#include <string>
#include <vector>

#include "menus/InfoItemBaseContext.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Core::Managers {
class ShopManager;
}
namespace Marvane {
class DataManager;
class LocalizationManager;
}  // namespace Marvane
namespace Marvane::Dialogs {
class InfoNotificationDialogState;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts
namespace Model::StaticDatas {
struct InfoPanelContainer;
}

namespace Marvane::Contexts {

// Turns the item-info popup's catalogue item, by its item class, into the data of its rows.
class ViewDataCreator {
public:
    ViewDataCreator(const Dialogs::InfoNotificationDialogState* state, DataManager* dataManager,
                    LocalizationManager* localizationManager, Core::Managers::ShopManager* shopManager);

    // The rows in order; none for an item without a class or of a class that has no rows.
    std::optional<std::vector<ViewDataPtr>> CreateData(const GameBackend::CatalogItem& item) const;

private:
    std::string Translate(const std::string& key) const;
    const ::Model::StaticDatas::InfoPanelContainer* InfoPanel() const;
    void SetRarity(ViewDataBase& row, const std::string& rarityName) const;
    void SetCurrency(ViewDataBase& row, const std::string& code) const;

    std::vector<ViewDataPtr> CurrencyRows(const GameBackend::CatalogItem& item,
                                          const std::optional<InfoPanelCustomData>& custom) const;
    std::optional<std::vector<ViewDataPtr>> KartPartsRows(const GameBackend::CatalogItem& item) const;
    ViewDataPtr KartRow(const StaticDatas::Karts::KartStaticData* kart) const;
    ViewDataPtr SkinRow(const StaticDatas::Karts::KartSkinStaticData* skin) const;
    ViewDataPtr SuitRow(const GameBackend::CatalogItem& item) const;
    std::vector<ViewDataPtr> LootboxRows(const GameBackend::CatalogItem& item) const;
    std::optional<std::vector<ViewDataPtr>> BoxRows(const GameBackend::CatalogItem& item) const;

    const Dialogs::InfoNotificationDialogState* _state;
    DataManager* _dataManager;
    LocalizationManager* _localizationManager;
    Core::Managers::ShopManager* _shopManager;
};

}  // namespace Marvane::Contexts
