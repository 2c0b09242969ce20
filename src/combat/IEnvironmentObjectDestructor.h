#pragma once

namespace Marvane {

// What can break a map prop by running into it: a kart, a projectile.
class IEnvironmentObjectDestructor {
public:
    virtual ~IEnvironmentObjectDestructor() = default;
    // True when a prop that needs this speed to break breaks (scene units per second).
    virtual bool CanDestroyEnvironmentObject(float speedToDestroy) const = 0;
};

}  // namespace Marvane
