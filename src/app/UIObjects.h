#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

// The gameplay scene's interface anchors: the shared UI container (hidden when a round starts)
// and the parent of the in-match leaderboard rows. One per scene.
class UIObjects : public Engine::Component {
public:
    static UIObjects* Instance() { return _instance.Get(); }

    Engine::Ref<Engine::GameObject> uiContainer;
    Engine::Ref<Engine::Transform> leaderboardsContainer;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // A "UIObjects" object with its "UIContainer" child and, under it, "LeaderboardsContainer".
    static UIObjects* Create();

private:
    static inline Engine::Ref<UIObjects> _instance;
};

}  // namespace Marvane
