#include "combat/KartBooster.h"

namespace Marvane {

void KartBooster::UpdateFromNetwork(int id) {
    if (!OnProxy() || id < 100 || id >= 256) return;
    Id = id;
    Type = static_cast<PowerupType>(id);
}

}  // namespace Marvane
