#pragma once

#include <string>

namespace Marvane {

class SpawnedProjectile;

// What a projectile template gives its projectiles (kind, homing range, cone, sight rule), read
// before any shot: the aim that searches a target for the held weapon needs the values of a
// projectile that does not exist yet. Each template is built once into a hidden holder of the
// active scene and never wakes, so it neither flies, nor collides, nor joins the network.
class ProjectilePrototypes {
public:
    // The template's projectile; none for an empty name, an unknown template or a template
    // without a projectile (asked again, these stay none without a second build).
    static SpawnedProjectile* Get(const std::string& templateName);
};

}  // namespace Marvane
