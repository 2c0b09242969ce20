/*
 * Ties one interface element to a tutorial step and reacts to the overlay controller's broadcasts.
 * Init records the element's place, makes sure it has a canvas and subscribes; from then on
 * OnOverlay forwards matching requests through the static OnTrigger, and OnCallbackRegistered puts
 * the step's action on the element's button. The hook is dropped when the tutorial stops, when a
 * newer one replaces it and when the element is destroyed. Services are held as plain pointers, so
 * teardown first asks the registry whether the tutorial manager is still the same.
 */
#include "matchui/tutorial/TutorialHighlightObject.h"

#include <string>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/NotificationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

void TutorialHighlightObject::Init() {
    if (_initialised) return;
    _initialised = true;
    _tutorialManager = OptionalService<TutorialManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _overlayController = _tutorialManager ? _tutorialManager->OverlayController() : nullptr;
    SelfObject = gameObject();
    Parent = transform()->parent();
    // Parent and index are the place SetCanvasState returns an inactive element to; they are read
    // once, so a later move of the element isn't known here.
    _siblingIndex = transform()->GetSiblingIndex();
    // An existing canvas is looked up before AddCanvas, which then leaves _addedCanvas false, and
    // RemoveCanvas won't destroy a canvas it didn't add.
    _canvas = GetComponent<Engine::UI::Canvas>();
    AddCanvas();
    if (_tutorialManager) _tutorialManager->OnStopped.Subscribe([this] { OnStopped(); }, this);
    if (_overlayController) {
        _overlayController->OnOverlay.Subscribe([this](const TutorialUIStepData& d) { OnOverlay(d); }, this);
        _overlayController->OnCallbackRegistered.Subscribe(
            [this](const std::function<void()>& a, const TutorialUIStepData& d) { OnCallbackRegistered(a, d); }, this);
    }
}

TutorialHighlightObject* TutorialHighlightObject::Tag(Engine::GameObject* element, TutorialSectionType category,
                                                     std::int32_t index) {
    if (!element) return nullptr;
    auto* tag = element->GetComponent<TutorialHighlightObject>();
    // Tagging an element again reuses its tag and overwrites the section and index.
    if (!tag) tag = element->AddComponent<TutorialHighlightObject>();
    tag->SetData(index, category);
    return tag;
}

TutorialManager* TutorialHighlightObject::LiveTutorial() const {
    // Pointers are compared without being dereferenced, so a manager that was removed or replaced
    // gives null.
    return _tutorialManager && OptionalService<TutorialManager>() == _tutorialManager ? _tutorialManager : nullptr;
}

void TutorialHighlightObject::OnDestroy() {
    if (TutorialManager* tutorial = LiveTutorial()) {
        tutorial->OnStopped.UnsubscribeOwner(this);
        // The overlay controller is reached only if the live manager still returns the one
        // subscribed to.
        if (_overlayController && tutorial->OverlayController() == _overlayController) {
            _overlayController->OnOverlay.UnsubscribeOwner(this);
            _overlayController->OnCallbackRegistered.UnsubscribeOwner(this);
        }
    }
    DropCallback();
}

void TutorialHighlightObject::SetData(std::int32_t index, TutorialSectionType category) {
    Index = index;
    Category = category;
}

void TutorialHighlightObject::AddCanvas() {
    if (!_canvas) {
        _canvas = gameObject()->AddComponent<Engine::UI::Canvas>();
        _addedCanvas = true;
    }
    if (!_raycaster) _raycaster = gameObject()->AddComponent<Engine::UI::GraphicRaycaster>();
}

bool TutorialHighlightObject::HasCanvas() const { return static_cast<bool>(_canvas); }

Engine::UI::Canvas* TutorialHighlightObject::ElementCanvas() const { return _canvas.Get(); }

void TutorialHighlightObject::RemoveCanvas() {
    if (Engine::UI::GraphicRaycaster* raycaster = _raycaster.Get()) Engine::Object::DestroyImmediate(raycaster);
    _raycaster.Reset();
    if (_addedCanvas) {
        // The delayed action needs its own copy of the reference, because _canvas is reset below
        // before the next frame comes. HasCanvas is therefore false at once.
        Engine::Ref<Engine::UI::Canvas> canvas = _canvas;
        Utilities::DoActionNextFrame([canvas] {
            if (Engine::UI::Canvas* c = canvas.Get()) Engine::Object::Destroy(c);
        });
    }
    _canvas.Reset();
    _addedCanvas = false;
}

int TutorialHighlightObject::PopupSortingOrder() const {
    Engine::Transform* popups = _notificationManager ? _notificationManager->Canvas() : nullptr;
    Engine::UI::Canvas* canvas = popups ? popups->gameObject()->GetComponent<Engine::UI::Canvas>() : nullptr;
    return canvas ? canvas->sortingOrder : 0;
}

// Sorting on an element that is not active in the hierarchy does not take, so an inactive one
// is made active under the popup canvas for the change, then put back as it was.
void TutorialHighlightObject::SetCanvasState(bool active) {
    if (!_canvas) AddCanvas();
    Engine::UI::Canvas* canvas = _canvas.Get();
    if (!canvas) return;
    if (gameObject()->activeInHierarchy()) {
        canvas->overrideSorting = active;
    } else {
        const bool wasActive = gameObject()->activeSelf();
        Engine::Transform* popups = _notificationManager ? _notificationManager->Canvas() : nullptr;
        transform()->SetParent(popups, false);
        gameObject()->SetActive(true);
        canvas->overrideSorting = active;
        transform()->SetParent(Parent.Get(), false);
        // Setting the parent alone doesn't restore the position among the siblings, which decides
        // drawing order and layout.
        transform()->SetSiblingIndex(_siblingIndex);
        gameObject()->SetActive(wasActive);
    }
    // With the popup canvas at order 100 the element gets 101; with no popup canvas the order
    // counts as 0 and the element gets 1.
    canvas->sortingOrder = active ? PopupSortingOrder() + 1 : 0;
}

bool TutorialHighlightObject::Matches(const TutorialUIStepData& data) const {
    return Category == data.category && Index == data.index;
}

void TutorialHighlightObject::OnOverlay(const TutorialUIStepData& data) {
    // Matching applies to switching on. A request with active = false passes from each subscribed
    // tag, so a tag for (Garage, 1) also raises OnTrigger when (Shop, 2) is switched off, even
    // while its element is inactive.
    if (data.active && (!Matches(data) || !gameObject()->activeInHierarchy())) return;
    OnTrigger.Raise(this, data.active, data.offset, data.recalculateArrowPosition);
}

void TutorialHighlightObject::OnCallbackRegistered(const std::function<void()>& action, const TutorialUIStepData& data) {
    if (!Matches(data) || !gameObject()->activeInHierarchy()) return;
    auto* button = GetComponentInChildren<Engine::UI::Button>();
    if (!button) {
        Engine::Debug::LogError(gameObject()->name() + " doesn't have Button component! Failed to assign a callback.");
        return;
    }
    // The earlier hook goes first, so one click doesn't run the actions of two steps.
    DropCallback();
    _hookedButton = button;
    _callback = button->onClick.Subscribe(action);
}

// Kept subscribed after a stop: the element may carry the hook of a later run too.
void TutorialHighlightObject::OnStopped() { DropCallback(); }

void TutorialHighlightObject::DropCallback() {
    // If the button is already gone there is nothing to unsubscribe, and just the fields are
    // cleared.
    if (Engine::UI::Button* button = _hookedButton.Get()) button->onClick.Unsubscribe(_callback);
    _hookedButton.Reset();
    _callback = 0;
}

}  // namespace Marvane
