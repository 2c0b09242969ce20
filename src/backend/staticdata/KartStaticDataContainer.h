#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/KartCardSettingObject.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticDataAssets.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas::Karts {

// The karts of the game: one record per kart, the vehicle template and the kart-card look.
struct KartStaticDataContainer {
    // Name of the kart vehicle template.
    std::string kartPrefab;
    ::Model::StaticDatas::KartCardSettingObject kartCardSettings;
    std::vector<KartStaticData> karts;

    const std::string& KartPrefab() const { return kartPrefab; }
    const ::Model::StaticDatas::KartCardSettingObject& KartCardSettings() const { return kartCardSettings; }
    const std::vector<KartStaticData>& KartsCollection() const { return karts; }
    std::vector<KartStaticData>& KartsCollection() { return karts; }

    // The first record with that id; none when there is none.
    const KartStaticData* Get(Enumerators::KartId id) const;
    KartStaticData* Get(Enumerators::KartId id);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartStaticDataContainer;
        return std::make_tuple(Field("kartPrefab", &T::kartPrefab), Field("kartCardSettings", &T::kartCardSettings),
                               Field("karts", &T::karts));
    }
};

}  // namespace Marvane::StaticDatas::Karts
