/*
 * Plays the scene's feedback effect sets on request and keeps the hit zoom in step with the
 * player's camera choice. Awake claims the single instance slot, subscribes to the user's camera
 * setting and applies the current one; later changes arrive through the same handler. The play
 * methods only test a threshold and start a set, and an absent set is skipped. OnDestroy gives
 * back the slot and the subscription.
 */
#include "matchui/FeedbackController.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "backend/staticdata/CameraVariationContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/feedback/FeedbackEffects.h"

namespace Marvane {

namespace {

void PlayIfSet(Feedback::EffectSet* set) {
    if (set != nullptr) set->Play();
}

}  // namespace

void FeedbackController::Awake() {
    // A second hub destroys its own object and returns before subscribing; _subscribed stays
    // false, so its OnDestroy leaves the first hub's slot and the user's event alone.
    if (_instance.Get() != nullptr && _instance.Get() != this) {
        Engine::Debug::LogError("FeedbackController Instance already exists!");
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    // The callback holds an Engine::Ref and tests it, so a call after the hub is gone does
    // nothing.
    Engine::Ref<FeedbackController> self(this);
    if (auto* data = OptionalService<DataManager>())
        if (::Model::User* user = data->CurrentUser()) {
            auto& userSettings = user->SettingsDataContainer();
            _cameraToken = userSettings.OnCameraViewTypeChanged.Subscribe([self](const StaticDatas::CameraConfig& config) {
                if (FeedbackController* hub = self.Get()) hub->OnCameraConfigChanged(config);
            });
            _subscribed = true;
            // Applied at once, because the subscription only brings later changes.
            OnCameraConfigChanged(userSettings.CurrCameraConfig());
        }
}

void FeedbackController::OnCameraConfigChanged(const StaticDatas::CameraConfig& config) {
    if (cameraZoom == nullptr) {
        Engine::Debug::LogError("FeedbackController: the camera zoom component is missing; the hit zoom keeps its field of view");
        return;
    }
    // A field of view of zero or less counts as a missing configuration and leaves the previous
    // values in place.
    if (config.fieldOfView <= 0) {
        Engine::Debug::LogError("FeedbackController: the camera configuration is missing; the hit zoom keeps its field of view");
        return;
    }
    cameraZoom->initialFieldOfView = config.fieldOfView;
    if (_zoomCameraFeedbacks == nullptr) return;
    for (Feedback::Effect* effect : _zoomCameraFeedbacks->effects)
        if (auto* zoom = dynamic_cast<Feedback::CameraZoomEffect*>(effect)) {
            // Only the first zoom effect in the set is adjusted. A field of view of 60 with the
            // factor 0.71 gives 42.6.
            zoom->zoomFieldOfView = cameraZoom->initialFieldOfView * settings.cameraZoomKoef;
            break;
        }
}

void FeedbackController::ZoomOnHit() { PlayIfSet(_zoomCameraFeedbacks); }

void FeedbackController::FallenDownShake(float airTime) {
    if (airTime > settings.limitAirTimeForShaking) PlayIfSet(_feedbackCameraShakeFallenDown);
}

void FeedbackController::OnDecreaseHealthPoints(int amount) {
    if (amount < 1) return;
    if (amount <= 10)
        PlayIfSet(_decreaseHPLowFeedback);
    else if (amount <= 20)
        PlayIfSet(_decreaseHPMediumFeedback);
    else
        PlayIfSet(_decreaseHPHighFeedback);
}

void FeedbackController::OnIncreaseHealthPoints(int amount) {
    if (amount > 0) PlayIfSet(_increaseHPFeedback);
}

void FeedbackController::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
    if (!_subscribed) return;
    if (auto* data = OptionalService<DataManager>())
        if (::Model::User* user = data->CurrentUser()) user->SettingsDataContainer().OnCameraViewTypeChanged.Unsubscribe(_cameraToken);
    _subscribed = false;
}

}  // namespace Marvane
