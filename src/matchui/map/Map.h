#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class RectTransform;
class Transform;
namespace UI {
class Button;
}
}  // namespace Engine

namespace Marvane::UI::Map {

class MapsController;

// A view of the match map, north-up around the own kart: after every frame's updates the shown
// view places all blips by their world offset from the own kart (world +z drawn as up).
class Map : public Engine::Component {
public:
    // The own kart, shared by both views; every blip is placed relative to it.
    static inline Engine::Ref<Engine::Transform> playerTran;

    // The container of this view's blips; its rect gives the scale.
    Engine::RectTransform* targetsParent = nullptr;
    // Metres (3D) from the own kart beyond which distance-checked blips hide.
    float visibilityRange = 80;
    // UI units per world metre along x, and along z (drawn as UI y).
    float _koefXMapRatioToCamera = 0;
    float _koefYMapRatioToCamera = 0;
    MapsController* mapsController = nullptr;
    // Opens (mini map) or closes (big map) the big map.
    Engine::UI::Button* resizeBtn = nullptr;

    virtual void SetKoefsMapRatioToCamera() = 0;

    void LateUpdate() override;

protected:
    // Half the container's width spans `worldHalfExtent` metres.
    void SetKoefs(float worldHalfExtent);
    void BindResizeButton(bool toMiniMap);
};

}  // namespace Marvane::UI::Map
