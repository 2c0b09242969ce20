#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class CanvasGroup;
}

namespace Marvane {

class NotificationManager;
class TutorialHighlightObject;

// The one dimming overlay on the popup canvas: fades in behind a lifted element and points an
// arrow at it.
class TutorialOverlay : public Engine::Component {
public:
    // Seconds.
    static constexpr float FADE_DURATION = 0.4f;
    static constexpr float OVERLAY_ALPHA = 0.96f;
    // How far towards the screen's centre an arrow that left the canvas sits, in the target's
    // larger side.
    static constexpr float OFF_CANVAS_DISTANCE = 1.25f;

    // (active, the lifted element or none)
    Engine::Event<bool, TutorialHighlightObject*> OnStateChanged;
    bool IsActive = false;
    // Editor data: the dimming layer and the arrow (may be none).
    Engine::Ref<Engine::UI::CanvasGroup> overlay;
    Engine::Ref<Engine::RectTransform> arrow;

    // The dimming layer transparent and inactive.
    void Init();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void OnHighlightHandler(TutorialHighlightObject* source, bool active, float offset, bool recalculateArrowPosition);

private:
    void PlaceArrow(TutorialHighlightObject& source, float offset, bool recalculateArrowPosition);
    Engine::RectTransform* PopupCanvas() const;

    Engine::EventToken _triggerToken = 0;
};

}  // namespace Marvane
