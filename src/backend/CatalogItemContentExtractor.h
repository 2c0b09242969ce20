#pragma once

#include <string>

#include "platform/gamebackend/GameBackendRecords.h"

namespace Model::StaticDatas {
class StaticData;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts
namespace Marvane::StaticDatas::Drivers {
struct DriverSuitStaticData;
}

namespace Marvane {

// Maps catalogue item ids back to the static records they name. Without a static data argument
// the one in use is read (StaticDataLoader::Current).
class CatalogItemContentExtractor {
public:
    // The kart an id names: the kart whose id name is the whole id, or for "<Kart>_Skin<n>" the
    // kart with `skin` set to its skin of id n (left none when the kart has no such skin or the
    // number does not read). None when the id names no kart.
    static const StaticDatas::Karts::KartStaticData* CheckIfKart(const std::string& itemId,
                                                                 const StaticDatas::Karts::KartSkinStaticData*& skin,
                                                                 const ::Model::StaticDatas::StaticData* data = nullptr);
    // The first suit record whose suit name equals the id; none when none does.
    static const StaticDatas::Drivers::DriverSuitStaticData* CheckIfDriverSuit(
        const std::string& itemId, const ::Model::StaticDatas::StaticData* data = nullptr);
    // For a bundle, the record of the first bundled id that names a suit; none without bundled items.
    static const StaticDatas::Drivers::DriverSuitStaticData* CheckIfDriverSuit(
        const GameBackend::CatalogItem& item, const ::Model::StaticDatas::StaticData* data = nullptr);
};

}  // namespace Marvane
