/*
 * Looks up camera and arrow presets by view type with a linear search, where the first match wins.
 */
#include "backend/staticdata/CameraVariationContainer.h"

namespace Marvane::StaticDatas {

bool CameraConfig::SetDefault(const CameraVariationContainer& container) {
    const CameraConfig* closer = container.Get(Enumerators::CameraViewType::Closer);
    // On false the config keeps its previous values.
    if (closer == nullptr) return false;
    *this = *closer;
    return true;
}

// The pointer refers into cameraVariations, so it must not be used after that vector changes or is
// destroyed.
const CameraConfig* CameraVariationContainer::Get(Enumerators::CameraViewType type) const {
    for (const auto& config : cameraVariations) {
        if (config.cameraType == type) return &config;
    }
    return nullptr;
}

const ArrowConfig* CameraVariationContainer::GetArrowConfig(Enumerators::CameraViewType type) const {
    for (const auto& config : arrowConfigs) {
        if (config.cameraType == type) return &config;
    }
    return nullptr;
}

}  // namespace Marvane::StaticDatas
