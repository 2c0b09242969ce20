#pragma once

#include "matchui/map/Map.h"

namespace Marvane::UI::Map {

// The big map the player opens on demand; its button closes it again.
class BigMap : public Map {
public:
    // Scaled by the controller's mapBigSize.
    void SetKoefsMapRatioToCamera() override;

    void Awake() override;
    // Shows every blip that does not check its distance.
    void OnEnable() override;
};

}  // namespace Marvane::UI::Map
