#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class NotificationManager;
class TutorialManager;
class TutorialOverlay;

// A highlight request: show or hide the element tagged (category, index), with the arrow
// `offset` canvas units from it.
struct TutorialUIStepData {
    TutorialUIStepData(bool active, std::int32_t index, TutorialSectionType category, float offset,
                       bool recalculateArrowPosition)
        : active(active), index(index), category(category), offset(offset), recalculateArrowPosition(recalculateArrowPosition) {}

    bool active;
    std::int32_t index;
    TutorialSectionType category;
    float offset;
    bool recalculateArrowPosition;
};

// Broadcasts highlight requests and click hooks to the tagged elements, and keeps the one
// overlay instance on the popup canvas.
class TutorialOverlayController {
public:
    // Name of the overlay's template.
    static constexpr const char* OverlayTemplate = "Tutorial/TutorialOverlay";

    // Takes the popup stack and the tutorial service from the registry.
    TutorialOverlayController();

    Engine::Event<const TutorialUIStepData&> OnOverlay;
    Engine::Event<const std::function<void()>&, const TutorialUIStepData&> OnCallbackRegistered;

    TutorialOverlay* OverlayInstance() const { return _overlayInstance.Get(); }

    // Instantiates the overlay under the popup canvas when there is none.
    void CreateOverlayInstance();
    void DestroyOverlayInstance();
    // A stepIndex of -1 means the stage's current step.
    void TriggerOverlay(bool active, float offset, bool fixArrowPosition, std::int32_t stepIndex = -1);
    // The click action: `callback`, then (when asked) hide the overlay, then the stage's next step.
    void RegisterCallback(std::function<void()> callback, bool hideOverlay);

private:
    Engine::Ref<TutorialOverlay> _overlayInstance;
    NotificationManager* _notificationManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    // Click hooks live on buttons that may outlive this controller; they check it first.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
