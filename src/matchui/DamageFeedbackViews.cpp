/*
 * Builds the object tree for damage feedback in code and hands back its root and the three
 * controllers. Two helpers make the effect sets: a plain one, and one that also gets a
 * floating-number effect with its own pool. The build wires three groups in turn: the feedback
 * hub, the floating numbers and the damage arrow. The root stays inactive during this and is
 * switched on as the last step. The main camera and the HUD are both optional, and each has a
 * fallback place for what would hang on it.
 */
#include "matchui/DamageFeedbackViews.h"

#include <string>

#include "matchui/DamageIndicator.h"
#include "matchui/FeedbackController.h"
#include "matchui/FloatingTextController.h"
#include "matchui/HUDDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Marvane {

namespace {

using CameraViewType = Enumerators::CameraViewType;

// Gives null when the object's transform is not a RectTransform. The callers here use the result
// unchecked, so pass only objects that were created with one.
Engine::RectTransform* RectOf(Engine::GameObject* go) { return dynamic_cast<Engine::RectTransform*>(go->transform()); }

// A flash or a sound cue: nothing of it is drawn in a headless build, its plays are recorded.
Feedback::EffectSet* MakeSet(const std::string& name, Engine::Transform* parent) {
    return Engine::GameObject::Create(name, parent, true)->AddComponent<Feedback::EffectSet>();
}

// A set that shows its intensity as a number from its own pool, for `seconds`.
Feedback::EffectSet* MakeNumberSet(const std::string& name, Engine::Transform* parent, Engine::Transform* pools, float seconds) {
    Feedback::EffectSet* set = MakeSet(name, parent);
    auto* effect = Engine::GameObject::Create("FloatingNumber", set->transform(), true)->AddComponent<Feedback::FloatingNumberEffect>();
    effect->duration = seconds;
    // The pool sits under the shared pools object and not under its set, and no two sets share
    // one. The effect finds its numbers only through the pointer set below, and the set knows the
    // effect only once it is in its effects list.
    Engine::GameObject* poolObject = Engine::GameObject::Create(name + "Pool", pools, true);
    auto* pool = poolObject->AddComponent<Feedback::FloatingNumberPool>();
    pool->makeNumber = [](Engine::GameObject& number) { number.AddComponent<FloatingTextOffset>(); };
    effect->pool = pool;
    set->effects.push_back(effect);
    return set;
}

}  // namespace

DamageFeedbackViews::Built DamageFeedbackViews::Build(TarnwellKartPhysics::HUDDialogContext* hud) {
    Built built;
    // Built inactive: each part wakes once all of it is wired.
    Engine::GameObject* root = Engine::GameObject::Create("DamageFeedback", nullptr, true);
    root->SetActive(false);
    root->AddComponent<Engine::UI::Canvas>();
    built.root = root;
    Engine::Transform* at = root->transform();

    // The feedback hub.
    Engine::GameObject* hubObject = Engine::GameObject::Create("FeedbackController", at, true);
    auto* hub = hubObject->AddComponent<FeedbackController>();
    Engine::Transform* sets = hubObject->transform();
    // Of the hub's sets only the zoom and the shake are given an effect in this build; the others
    // are created by name and handed to the hub as they are.
    hub->ZoneActivationFeedback = MakeSet("ZoneActivationFeedback", sets);
    hub->AddPointsFeedback = MakeSet("AddPointsFeedback", sets);
    hub->RaceBigMessageFeedback = MakeSet("RaceBigMessageFeedback", sets);
    hub->RaceStartCountdownFeedback = MakeSet("RaceStartCountdownFeedback", sets);
    hub->RaceFinishCountdownFeedback = MakeSet("RaceFinishCountdownFeedback", sets);
    hub->RaceStartFadeFeedback = MakeSet("RaceStartFadeFeedback", sets);
    hub->ObjectiveTimerFeedback = MakeSet("ObjectiveTimerFeedback", sets);
    hub->_decreaseHPLowFeedback = MakeSet("DecreaseHPLowFeedback", sets);
    hub->_decreaseHPMediumFeedback = MakeSet("DecreaseHPMediumFeedback", sets);
    hub->_decreaseHPHighFeedback = MakeSet("DecreaseHPHighFeedback", sets);
    hub->_increaseHPFeedback = MakeSet("IncreaseHPFeedback", sets);
    // The hit zoom narrows the follow camera; the camera's own zoom component keeps its initial view.
    Engine::UI::Camera* camera = Engine::UI::Camera::main();
    hub->_zoomCameraFeedbacks = MakeSet("ZoomCameraFeedbacks", sets);
    // This zoom is one of the set's effects and lasts 0.25 s. It is a different component from the
    // hub's cameraZoom below, which sits on the camera's own object.
    auto* zoom = Engine::GameObject::Create("CameraZoom", hub->_zoomCameraFeedbacks->transform())->AddComponent<Feedback::CameraZoomEffect>();
    zoom->duration = 0.25f;
    zoom->camera = camera;
    hub->_zoomCameraFeedbacks->effects.push_back(zoom);
    // Without a main camera the component goes on the hub's object, so hub->cameraZoom is set in
    // either case; only its camera pointer is then null.
    Engine::GameObject* zoomHolder = camera != nullptr ? camera->gameObject() : hubObject;
    hub->cameraZoom = zoomHolder->AddComponent<Feedback::CameraZoomEffect>();
    hub->cameraZoom->camera = camera;
    // Read once, at build time, so the camera must already have its normal field of view when
    // Build runs; a value taken in the middle of a zoom would be kept as the initial one.
    if (camera != nullptr) hub->cameraZoom->initialFieldOfView = camera->fieldOfView;
    hub->_feedbackCameraShakeFallenDown = MakeSet("FeedbackCameraShakeFallenDown", sets);
    auto* shake = Engine::GameObject::Create("CameraShake", hub->_feedbackCameraShakeFallenDown->transform())
                      ->AddComponent<Feedback::CameraShakeEffect>();
    shake->duration = 0.3f;
    hub->_feedbackCameraShakeFallenDown->effects.push_back(shake);
    built.feedback = hub;

    // The floating numbers: the target sets above the screen centre, the self sets below it.
    Engine::GameObject* textsObject = Engine::GameObject::Create("FloatingTextController", at, true);
    RectOf(textsObject)->Stretch();
    Engine::Transform* texts = textsObject->transform();
    Engine::GameObject* pools = Engine::GameObject::Create("FloatingTextPools", texts, true);
    Engine::GameObject* targetAnchor = Engine::GameObject::Create("TargetDamageAnchor", texts, true);
    RectOf(targetAnchor)->SetAnchoredPosition({0, 160});
    Engine::GameObject* selfAnchor = Engine::GameObject::Create("SelfDamageAnchor", texts, true);
    RectOf(selfAnchor)->SetAnchoredPosition({0, -220});
    auto* controller = textsObject->AddComponent<FloatingTextController>();
    controller->_targetDamageAnchor = RectOf(targetAnchor);
    controller->_selfDamageAnchor = RectOf(selfAnchor);
    // The critical and the ram numbers last 1.5 s, the other three 1.2 s. All five pools hang
    // under the same pools object.
    controller->_targetDamageFeedback = MakeNumberSet("TargetDamageFeedback", texts, pools->transform(), 1.2f);
    controller->_targetCritDamageFeedback = MakeNumberSet("TargetCritDamageFeedback", texts, pools->transform(), 1.5f);
    controller->_selfDamageFeedback = MakeNumberSet("SelfDamageFeedback", texts, pools->transform(), 1.2f);
    controller->_selfDamageRamFeedback = MakeNumberSet("SelfDamageRamFeedback", texts, pools->transform(), 1.5f);
    controller->_zoneDamageFeedback = MakeNumberSet("ZoneDamageFeedback", texts, pools->transform(), 1.2f);
    built.floatingTexts = controller;

    // The damage arrow, around the screen centre on the HUD.
    Engine::Transform* arrowParent = hud != nullptr ? hud->transform() : at;
    Engine::GameObject* indication = Engine::GameObject::Create("DamageIndication", arrowParent, true);
    RectOf(indication)->Stretch();
    Engine::GameObject* indicatorObject = Engine::GameObject::Create("DamageIndicator", indication->transform(), true);
    // The anchor is the pivot and the arrow sits 180 units above it. Turning the anchor therefore
    // swings the arrow around a circle of radius 180 and keeps it pointing outward; a quarter turn
    // clockwise moves it from the top to the right.
    Engine::GameObject* anchor = Engine::GameObject::Create("IndicatorAnchor", indicatorObject->transform(), true);
    Engine::GameObject* arrow = Engine::GameObject::Create("Arrow", anchor->transform(), true);
    RectOf(arrow)->SetAnchoredPosition({0, 180});
    auto* indicator = indicatorObject->AddComponent<DamageIndicator>();
    indicator->_indicatorAnchorRect = RectOf(anchor);
    indicator->_image = arrow->AddComponent<Engine::UI::Image>();
    indicator->_image->color = Engine::Color(1, 0.2f, 0.2f, 1);
    auto* indicationController = indication->AddComponent<DamageIndicationController>();
    // The preset offsets are added to the indicator's starting local position. From a starting y
    // of 0, FarAway puts it at -40 and Closer at 30.
    indicationController->_damageIndicator = indicator;
    // The nearer the camera, the higher the kart sits on the screen.
    indicationController->_presets = {{CameraViewType::FarAway, {0, -40, 0}},
                                      {CameraViewType::Close, {0, 0, 0}},
                                      {CameraViewType::Closer, {0, 30, 0}}};
    built.damageIndication = indicationController;

    // Components under the root wake from here on, so anything their Awake reads has to be wired
    // above this line.
    root->SetActive(true);
    return built;
}

}  // namespace Marvane
