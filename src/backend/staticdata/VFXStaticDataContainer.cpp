/*
 * Picks the impact-effect template for a single hit from a list of names; an empty list gives an
 * empty name.
 */
#include "backend/staticdata/VFXStaticDataContainer.h"

#include "platform/engine/Random.h"

namespace Marvane::StaticDatas::VFX {

std::string MachineGumVFXDataBehavior::Get() {
    if (impactVFXPrefab.empty()) return {};
    int index = Engine::Random::Range(0, static_cast<int>(impactVFXPrefab.size()));
    return impactVFXPrefab[static_cast<std::size_t>(index)];
}

}  // namespace Marvane::StaticDatas::VFX

namespace Model::StaticDatas {

std::string PowerupVFXData::Get() const {
    if (impactVFXPrefab.empty()) return {};
    // A lone template is returned without using up a random draw.
    if (impactVFXPrefab.size() == 1) return impactVFXPrefab.front();
    // The size as upper bound relies on Range excluding it: three templates need an index of 0, 1
    // or 2.
    int index = Engine::Random::Range(0, static_cast<int>(impactVFXPrefab.size()));
    return impactVFXPrefab[static_cast<std::size_t>(index)];
}

}  // namespace Model::StaticDatas
