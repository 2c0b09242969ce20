#pragma once

#include "platform/engine/Component.h"

namespace Engine::UI {
class Canvas;
}

namespace Marvane {

// The core scene's popup canvas; it survives scene loads. Switched off on the match server.
class NotificationsCanvas : public Engine::Component {
public:
    static constexpr const char* ObjectName = "NotificationsCanvas";
    static constexpr int SortingOrder = 100;

    Engine::UI::Canvas* canvas() const { return _canvas; }

    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // Builds the popup canvas object (canvas at sorting order 100 scaled from 1920 x 1080,
    // canvas group, this component) at the root of the scene being built: the core scene's
    // builder calls it.
    static NotificationsCanvas* Create();

private:
    Engine::UI::Canvas* _canvas = nullptr;
};

}  // namespace Marvane
