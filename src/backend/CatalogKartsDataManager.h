#pragma once

#include <map>
#include <vector>

#include "app/IService.h"
#include "backend/TitleDataApi.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model::StaticDatas {
class StaticData;
}
namespace Marvane {
class TitleDataManager;
}

namespace Core::Managers {

class ShopManager;

// Writes the catalogue's kart and skin values (names, rarities, levels, availability, prices)
// into the static records each time the store service loads the catalogue, and the title data's
// parts-per-rarity table and vehicle stats each time title data arrives.
class CatalogKartsDataManager : public Marvane::IService {
public:
    CatalogKartsDataManager();

    // Takes the services and subscribes to the title data and to the store's catalogue event.
    void Init() override;
    void Dispose() override {}

    // Parts needed to assemble a kart, by rarity; replaced whole by "RarityPartsCounts_PROD1".
    const std::map<Marvane::Enumerators::KartRarity, int>& UnlockParts() const { return _unlockParts; }
    // Raised after each catalogue update of karts and skins.
    Engine::Event<> OnDataUpdatedFromCatalog;

    void OnGetCatalogItems(const std::vector<GameBackend::CatalogItem>& items);
    void OnGetTitleDataHandler(const Marvane::TitleDataMap* titleData);
    void UpdateKartsVehiceStats(const Marvane::TitleDataMap* titleData);
    void UpdateCatalogKartStaticData(const std::vector<GameBackend::CatalogItem>& items);
    void UpdateKartSkinsData(const std::vector<GameBackend::CatalogItem>& items);

    // The records written; the one in use unless set (tests and the data holder).
    void UseStaticData(::Model::StaticDatas::StaticData* data) { _staticData = data; }

private:
    ::Model::StaticDatas::StaticData& Data();
    // The title-data entry when the last fetch delivered the key, else none.
    const std::string* Entry(const Marvane::TitleDataMap& titleData, const char* key) const;

    std::map<Marvane::Enumerators::KartRarity, int> _unlockParts;
    ::Model::StaticDatas::StaticData* _staticData = nullptr;
    Marvane::TitleDataManager* _titleDataManager = nullptr;
};

}  // namespace Core::Managers
