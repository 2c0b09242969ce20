/*
 * Finds kart records by id with a linear search.
 */
#include "backend/staticdata/KartStaticDataContainer.h"

namespace Marvane::StaticDatas::Karts {

const KartStaticData* KartStaticDataContainer::Get(Enumerators::KartId id) const {
    for (const auto& kart : karts) {
        if (kart.id == id) return &kart;
    }
    return nullptr;
}

// Shares the const search; the pointer lets callers edit the stored record until the vector
// changes.
KartStaticData* KartStaticDataContainer::Get(Enumerators::KartId id) {
    return const_cast<KartStaticData*>(static_cast<const KartStaticDataContainer*>(this)->Get(id));
}

}  // namespace Marvane::StaticDatas::Karts
