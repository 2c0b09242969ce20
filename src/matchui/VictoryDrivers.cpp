/*
 * Dresses each podium model in the suit saved at the same index; the shorter list sets the count,
 * and empty references are skipped.
 */
#include "matchui/VictoryDrivers.h"

#include <algorithm>

#include "garage/DriverObjectSelector.h"

namespace Marvane::Contexts {

void VictoryDrivers::Start() {
    const std::size_t shown = std::min(Skins.size(), drivers.size());
    for (std::size_t i = 0; i < shown; ++i)
        if (DriverObjectSelector* driver = drivers[i].Get()) driver->Set(Skins[i].suit, true);
}

}  // namespace Marvane::Contexts
