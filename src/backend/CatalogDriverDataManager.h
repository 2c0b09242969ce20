#pragma once

#include <vector>

#include "app/IService.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model::StaticDatas {
class StaticData;
}

namespace Core::Managers {

// Writes the catalogue's suit values (name, rarity, season, price) into the driver-suit records
// each time the store service loads the catalogue.
class CatalogDriverDataManager : public Marvane::IService {
public:
    void Init() override;
    void Dispose() override {}

    void OnGetCatalogItems(const std::vector<GameBackend::CatalogItem>& items);
    // Each suit record takes the first "DriverSuit" item named after its suit. An item whose id
    // names no suit is skipped with an error; the rest still apply.
    void UpdateDriverStaticData(const std::vector<GameBackend::CatalogItem>& items);

    // The records written; the one in use unless set (tests and the data holder).
    void UseStaticData(::Model::StaticDatas::StaticData* data) { _staticData = data; }

private:
    ::Model::StaticDatas::StaticData* _staticData = nullptr;
};

}  // namespace Core::Managers
