#pragma once

#include <cstdint>
#include <functional>

#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Button;
class Canvas;
class GraphicRaycaster;
}  // namespace Engine::UI

namespace Marvane {

class NotificationManager;
class TutorialManager;
class TutorialOverlayController;
struct TutorialUIStepData;

// The tag by which the tutorial points at an interface element: (section, step index). It
// passes the overlay requests meant for it to the overlay, lifts itself above the overlay
// through a canvas of its own, and takes the lesson's click hook on its button.
class TutorialHighlightObject : public Engine::Component {
public:
    // (the tagged element, active, arrow offset, recalculate the arrow's position)
    static inline Engine::Event<TutorialHighlightObject*, bool, float, bool> OnTrigger;

    TutorialSectionType Category = TutorialSectionType::None;
    std::int32_t Index = 0;
    Engine::Ref<Engine::GameObject> SelfObject;
    Engine::Ref<Engine::Transform> Parent;

    // Tags `element` (a screen's editor data): the tag made when it has none, then set.
    static TutorialHighlightObject* Tag(Engine::GameObject* element, TutorialSectionType category, std::int32_t index);

    void Awake() override { Init(); }
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Once, when the element is created: services, place, canvas, subscriptions.
    void Init();
    void SetData(std::int32_t index, TutorialSectionType category);
    // A canvas when the element has none, and a raycaster when none was added yet.
    void AddCanvas();
    // Lifts the element above the overlay (sorting order of the popup canvas + 1) or puts it
    // back (order 0). An inactive element is activated for the change under the popup canvas,
    // then returned to its place and state.
    void SetCanvasState(bool active);
    // The added raycaster goes at once, the canvas one frame later.
    void RemoveCanvas();
    bool HasCanvas() const;
    Engine::UI::Canvas* ElementCanvas() const;
    // The button that carries the hook added last; none when none.
    Engine::UI::Button* HookedButton() const { return _hookedButton.Get(); }

private:
    void OnOverlay(const TutorialUIStepData& data);
    void OnCallbackRegistered(const std::function<void()>& action, const TutorialUIStepData& data);
    void OnStopped();
    void DropCallback();
    bool Matches(const TutorialUIStepData& data) const;
    int PopupSortingOrder() const;
    // The tutorial service subscribed to, while the registry still holds it.
    TutorialManager* LiveTutorial() const;

    int _siblingIndex = 0;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    bool _addedCanvas = false;
    Engine::Ref<Engine::UI::GraphicRaycaster> _raycaster;
    Engine::Ref<Engine::UI::Button> _hookedButton;
    Engine::EventToken _callback = 0;
    TutorialManager* _tutorialManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    TutorialOverlayController* _overlayController = nullptr;
    bool _initialised = false;
};

}  // namespace Marvane
