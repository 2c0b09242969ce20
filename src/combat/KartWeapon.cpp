#include "combat/KartWeapon.h"

namespace Marvane {

void KartWeapon::UpdateFromNetwork(int id) {
    if (!OnProxy()) return;
    const bool weapon = id > 0 && id < 100;
    if (id != -1 && !weapon) return;
    Id = id;
    Type = static_cast<PowerupType>(id);
}

}  // namespace Marvane
