#pragma once

#include <memory>
#include <string>

#include "combat/Buff.h"
#include "combat/WeaponSettings.h"

namespace Marvane {

// What the ice cannon's beam, trail and freeze slow read. One record sits on the catalogue's
// ice cannon; every beam and every slow works on a clone of it.
struct IceCannonSettings {
    // Sprite id of the weapon's icon.
    std::string icon;
    // Template of the ice trail a beam lays.
    std::string trailTemplate;
    // The freeze slow's description (its effectDuration is the slow's duration). Shared by the
    // record and all its clones, so the title data that replaces it at wake reaches them all.
    std::shared_ptr<BuffSettings> buffSettings = std::make_shared<BuffSettings>();
    IceCannonConfigurableSettings configurable;

    // A copy with its own copy of `configurable` (which listens to no title data); the buff
    // settings stay shared.
    IceCannonSettings Clone() const { return *this; }
    // Stops listening for title data.
    void Dispose() { configurable.Dispose(); }
};

}  // namespace Marvane
