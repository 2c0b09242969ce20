#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Camera;
}

namespace Marvane {

class NotificationManager;

// The camera rig of the guide character, kept across scene loads; its camera renders exactly
// while a tutorial message popup is open.
class TutorialDriverRenderer : public Engine::Component {
public:
    // Editor data.
    Engine::Ref<Engine::UI::Camera> _driverCam;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    NotificationManager* _notificationManager = nullptr;
};

}  // namespace Marvane
