#pragma once

#include "app/IService.h"

namespace Marvane {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class AchievementManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // An achievement load was attempted, whatever its result.
    bool TriedToLoad() const { return _triedToLoad; }

protected:
    bool _triedToLoad = false;
};

}  // namespace Marvane
