/*
 * Turns an arrow carried by the camera toward a target that changes with the match. At start it
 * attaches itself to a camera, takes its position from the camera view's settings and picks one
 * source of targets: the tutorial's steps, or the match's objectives. Events from that source
 * replace the target, a change of camera view moves the arrow, and each late update aims it. All
 * handlers hold a weak reference to a shared marker, which is dropped on destruction.
 */
#include "matchui/ObjectiveArrow.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "backend/model/UserSettingsDataContainer.h"
#include "backend/staticdata/CameraVariationContainer.h"
#include "backend/staticdata/StaticData.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialStep.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"

namespace Marvane {

namespace {

::Model::User* CurrentUser() {
    auto* data = ServiceLocator::TryGet<DataManager>();
    return data != nullptr ? data->CurrentUser() : nullptr;
}

}  // namespace

void ObjectiveArrow::Start() {
    _gameplayManager = OptionalService<GameplayManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    // The arrow rides on the match camera; a scene without the kart camera (a test scene, the
    // tutorial's own) has its main camera carry it instead.
    Engine::Transform* camera = nullptr;
    if (TarnwellKartPhysics::KartCameraManager* cameras = TarnwellKartPhysics::KartCameraManager::Instance())
        if (Engine::UI::Camera* main = cameras->Camera()) camera = main->transform();
    if (camera == nullptr) {
        auto tagged = Engine::GameObject::FindGameObjectsWithTag("MainCamera");
        if (!tagged.empty()) camera = tagged.front()->transform();
    }
    // Passing false drops the world position, so the arrow's local placement counts from the
    // camera it now hangs on.
    if (camera != nullptr) transform()->SetParent(camera, false);
    PlaceForCamera();
    transform()->SetLocalScale({1, 1, 1});
    _isTracking = true;

    std::weak_ptr<int> alive = _alive;
    if (_tutorialManager != nullptr && _tutorialManager->IsTutorial()) {
        if (TutorialStepsController* steps = _tutorialManager->StepsController()) {
            // The current step may have started before this subscription, and its event will not
            // come again, so its target is read directly first.
            if (const TutorialStepPtr& current = steps->Current()) _target = current->arrowTarget;
            steps->OnStepStarted.Subscribe(
                [this, alive](const TutorialStepPtr& step) {
                    if (!alive.expired() && step) _target = step->arrowTarget;
                },
                this);
        }
    } else {
        Bind();
    }
    if (::Model::User* user = CurrentUser())
        user->SettingsDataContainer().OnCameraViewTypeChanged.Subscribe(
            [this, alive](const auto&) {
                if (!alive.expired()) PlaceForCamera();
            },
            this);
}

// Not called in the tutorial, where the objectives pointer stays null. An objective already under
// way is read before subscribing, because its start event has passed.
void ObjectiveArrow::Bind() {
    _objectives = _gameplayManager != nullptr ? _gameplayManager->ObjectivesController() : nullptr;
    if (_objectives == nullptr) return;
    if (Objective* current = _objectives->CurrentObjective())
        if (ObjectiveZone* zone = current->zone.Get()) _target = Engine::Ref<Engine::Transform>(zone->transform());
    std::weak_ptr<int> alive = _alive;
    _objectives->OnObjectiveStarted.Subscribe(
        [this, alive](Objective& objective) {
            if (alive.expired()) return;
            ObjectiveZone* zone = objective.zone.Get();
            // An objective without a zone clears the target, so the arrow stops turning instead of
            // pointing at the previous zone.
            _target = zone != nullptr ? Engine::Ref<Engine::Transform>(zone->transform()) : Engine::Ref<Engine::Transform>();
        },
        this);
}

void ObjectiveArrow::PlaceForCamera() {
    ::Model::User* user = CurrentUser();
    auto* data = OptionalService<DataManager>();
    const auto* statics = data != nullptr ? data->StaticData() : nullptr;
    // Without a user or static data the arrow keeps the position it has.
    if (user == nullptr || statics == nullptr) return;
    const auto* placement =
        statics->CameraVariationsStaticData().GetArrowConfig(user->SettingsDataContainer().CurrentCameraViewType());
    if (placement != nullptr) transform()->SetLocalPosition(placement->position);
}

// Runs after the ordinary updates, so the aim uses this frame's positions. Dropping the local
// pitch keeps the arrow level relative to its parent: local angles of {20, 90, 0} become {0, 90,
// 0} before the offset is added. With no target the last rotation stays.
void ObjectiveArrow::LateUpdate() {
    Engine::Transform* target = _target.Get();
    if (target == nullptr) return;
    transform()->LookAt(target->position());
    Engine::Vector3 euler = transform()->localEulerAngles();
    euler.x = 0;
    transform()->SetLocalEulerAngles(euler + _angleOffset);
}

void ObjectiveArrow::OnDestroy() {
    // The services may go before the scene does (at program end, or a test's peers): they are
    // looked up again here, and every handler checks that the arrow still lives.
    _alive.reset();
    if (auto* tutorial = ServiceLocator::TryGet<TutorialManager>())
        if (TutorialStepsController* steps = tutorial->StepsController()) steps->OnStepStarted.UnsubscribeOwner(this);
    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    // The stored pointer is only compared, not followed, until the current match service confirms
    // it is still its controller; a controller that has already gone is thus never touched.
    if (_objectives != nullptr && gameplay != nullptr && gameplay->ObjectivesController() == _objectives)
        _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
    if (::Model::User* user = CurrentUser()) user->SettingsDataContainer().OnCameraViewTypeChanged.UnsubscribeOwner(this);
}

}  // namespace Marvane
