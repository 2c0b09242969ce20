#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class Canvas;
}

namespace Marvane {

class SafeArea;
namespace Dialogs {
class DialogManager;
}

// A dialog's own background image that covers the whole dialogs canvas although it is a child
// inside the safe area; recalculated on every turn of the device.
class BackGroundScaller : public Engine::Component {
public:
    bool setAsFirstInHierarchy = true;
    bool setAtTheSamePosInHierarchy = false;
    bool recalculateAnchorsOnStart = true;

    void RecalculateAnchors();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnDialogsSafeAreaFound();
    void SubscribeToOrientation();
    Engine::RectTransform* _rect = nullptr;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    Dialogs::DialogManager* _dialogManager = nullptr;
    Engine::Ref<SafeArea> _safeArea;
    Engine::EventToken _foundToken = 0, _orientationToken = 0;
};

// On tablets (or when asked on any screen): sizes its image to the full screen height with the
// picture's aspect ratio.
class BackgroundAdapter : public Engine::Component {
public:
    bool upscaleForNonTablets = false;
    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
