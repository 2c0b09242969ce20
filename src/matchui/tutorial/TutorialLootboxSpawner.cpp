/*
 * Ties one loot box to the step events of the tutorial's steps controller: the start handler
 * stores the box in _lootbox and the completion handler picks it up from there. Awake subscribes
 * both with this component as owner, and OnDestroy removes them by that owner. The tutorial
 * service must therefore have its steps controller before this component awakes, or the component
 * stays idle.
 */
#include "matchui/tutorial/TutorialLootboxSpawner.h"

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "combat/LootboxGiver.h"
#include "combat/PointOfInterest.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialStep.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {
bool IsReachZone(const TutorialStepPtr& step) { return step && step->stepId == TutorialStepId::ReachZone; }
}  // namespace

void TutorialLootboxSpawner::Awake() {
    _tutorialManager = OptionalService<TutorialManager>();
    TutorialStepsController* steps = _tutorialManager ? _tutorialManager->StepsController() : nullptr;
    if (steps == nullptr) return;
    // Set only once there is a controller to subscribe to, so Unsubscribe returns at once for a
    // component that awoke without one.
    _subscribed = true;
    steps->OnStepStarted.Subscribe(
        [this](const TutorialStepPtr& step) {
            if (!IsReachZone(step)) return;
            // Read when the step starts and not in Awake, because TutorialObjects::Build assigns
            // the point after it has added this component.
            PointOfInterest* point = pointOfInterest.Get();
            _lootbox = point != nullptr ? point->SpawnTutorialLootbox() : nullptr;
            if (LootboxGiver* box = _lootbox.Get())
                box->gameObject()->SetActive(false);
            else
                Engine::Debug::Log("LootBox in null!!!");
        },
        this);
    steps->OnStepCompleted.Subscribe(
        [this](const TutorialStepPtr& step) {
            if (!IsReachZone(step)) return;
            if (LootboxGiver* box = _lootbox.Get())
                box->gameObject()->SetActive(true);
            else
                Engine::Debug::Log("LootBox in null!!!");
        },
        this);
}

// The tutorial service may be gone first when the program closes.
void TutorialLootboxSpawner::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    // The stored pointer may outlive its service, so it is only compared by address; the calls go
    // through the pointer looked up here.
    auto* tutorial = ServiceLocator::TryGet<TutorialManager>();
    if (tutorial == nullptr || tutorial != _tutorialManager) return;
    if (TutorialStepsController* steps = tutorial->StepsController()) {
        steps->OnStepStarted.UnsubscribeOwner(this);
        steps->OnStepCompleted.UnsubscribeOwner(this);
    }
}

void TutorialLootboxSpawner::OnDestroy() { Unsubscribe(); }

}  // namespace Marvane
