#pragma once

#include "matchui/map/Map.h"

namespace Engine::UI {
class Image;
}

namespace Marvane::UI::Map {

// The small map in the HUD's corner; its button opens the big map. Hidden until the round starts.
class MiniMap : public Map {
public:
    // The frame whose colour marks the map's bounds.
    Engine::UI::Image* maskImage = nullptr;

    // Scaled by the controller's mapSmallSize.
    void SetKoefsMapRatioToCamera() override;
    // The mask takes the mood's map-bounds colour, or "#FFD491" without a moods controller.
    void SetMaskColor();

    void Awake() override;
    void OnEnable() override;
};

}  // namespace Marvane::UI::Map
