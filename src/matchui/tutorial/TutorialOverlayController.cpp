/*
 * Turns a lesson's calls into two events whose payload pairs the stage's current section with a
 * step index, so a tagged element can tell whether it is meant. Without a tutorial service, or
 * without subscribers, nothing is raised. A registered click travels back the other way: the
 * lesson's callback runs first, the highlight may then be hidden, and the stage moves on last.
 */
#include "matchui/tutorial/TutorialOverlayController.h"

#include "app/OptionalService.h"
#include "app/dialogs/NotificationManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialOverlay.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

TutorialOverlayController::TutorialOverlayController()
    : _notificationManager(OptionalService<NotificationManager>()), _tutorialManager(OptionalService<TutorialManager>()) {}

void TutorialOverlayController::CreateOverlayInstance() {
    if (_overlayInstance) return;
    Engine::Transform* canvas = _notificationManager ? _notificationManager->Canvas() : nullptr;
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(OverlayTemplate, canvas);
    TutorialOverlay* overlay = view ? view->GetComponent<TutorialOverlay>() : nullptr;
    if (!overlay) return;
    _overlayInstance = overlay;
    overlay->Init();
}

void TutorialOverlayController::DestroyOverlayInstance() {
    if (TutorialOverlay* overlay = _overlayInstance.Get()) Engine::Object::Destroy(overlay->gameObject());
    _overlayInstance.Reset();
}

void TutorialOverlayController::TriggerOverlay(bool active, float offset, bool fixArrowPosition, std::int32_t stepIndex) {
    if (!_tutorialManager) return;
    const TutorialStage& stage = _tutorialManager->CurrentTutorialStage();
    if (stepIndex == -1) stepIndex = stage.CurrentStepIndex();
    if (OnOverlay.HasSubscribers())
        OnOverlay.Raise(TutorialUIStepData(active, stepIndex, stage.CurrentTutorialSection(), offset, fixArrowPosition));
}

void TutorialOverlayController::RegisterCallback(std::function<void()> callback, bool hideOverlay) {
    if (!_tutorialManager) return;
    TutorialManager* manager = _tutorialManager;
    std::weak_ptr<int> alive = _alive;
    std::function<void()> action = [this, alive, manager, callback = std::move(callback), hideOverlay] {
        if (alive.expired()) return;
        if (callback) callback();
        // Tested a second time because the callback may itself end the tutorial, and this
        // controller with it.
        if (alive.expired()) return;
        // Must come before NextStep: -1 resolves to the stage's step at the time of the call, so
        // after the advance the request would name the following element and leave the clicked one
        // lit.
        if (hideOverlay) TriggerOverlay(false, 0, false, -1);
        manager->CurrentTutorialStage().NextStep();
    };
    const TutorialStage& stage = manager->CurrentTutorialStage();
    if (OnCallbackRegistered.HasSubscribers())
        OnCallbackRegistered.Raise(action, TutorialUIStepData(true, stage.CurrentStepIndex(), stage.CurrentTutorialSection(), 0, false));
}

}  // namespace Marvane
