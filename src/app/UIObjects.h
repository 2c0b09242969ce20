#pragma once

#include "app/SceneInstance.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {
class GameObject;
}
namespace Marvane::UI::Map {
class MapsController;
}

namespace Marvane {

// The gameplay scene's interface anchors: the shared UI container (hidden when a round starts),
// the parent of the in-match leaderboard rows and the match map (none without one). One per scene.
class UIObjects : public SceneInstance<UIObjects> {
public:
    Engine::Ref<Engine::GameObject> uiContainer;
    Engine::Ref<Engine::Transform> leaderboardsContainer;
    Engine::Ref<UI::Map::MapsController> mapsController;

    // A "UIObjects" object with its "UIContainer" child and, under it, "LeaderboardsContainer".
    static UIObjects* Create();
};

}  // namespace Marvane
