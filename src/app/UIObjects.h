#pragma once

#include "app/SceneInstance.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

// The gameplay scene's interface anchors: the shared UI container (hidden when a round starts)
// and the parent of the in-match leaderboard rows. One per scene.
class UIObjects : public SceneInstance<UIObjects> {
public:
    Engine::Ref<Engine::GameObject> uiContainer;
    Engine::Ref<Engine::Transform> leaderboardsContainer;

    // A "UIObjects" object with its "UIContainer" child and, under it, "LeaderboardsContainer".
    static UIObjects* Create();
};

}  // namespace Marvane
