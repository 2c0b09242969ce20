#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Feedback {
class CameraZoomEffect;
class EffectSet;
}  // namespace Feedback

namespace Marvane::StaticDatas {
struct CameraConfig;
}

namespace Marvane {

struct FeedbackControllerSettings {
    // Displayed km/h (velMag x 6) from which a collision zooms the camera.
    float minimumKartSpeedToZoom = 30;
    // Seconds of air time a landing must exceed to shake the camera.
    float limitAirTimeForShaking = 0.3f;
    // The hit zoom's field of view over the camera's initial one.
    float cameraZoomKoef = 0.71f;
};

// The gameplay scene's hub of named effect sets: the camera zoom on hits, the shake on landing,
// the health loss and gain flashes, and the sets the countdowns, the objective timer, the victory
// points and the round start play. One per scene.
class FeedbackController : public Engine::Component {
public:
    static FeedbackController* Instance() { return _instance.Get(); }

    // Played by others (absent ones are skipped by their callers).
    Feedback::EffectSet* ZoneActivationFeedback = nullptr;
    Feedback::EffectSet* AddPointsFeedback = nullptr;
    Feedback::EffectSet* RaceBigMessageFeedback = nullptr;
    Feedback::EffectSet* RaceStartCountdownFeedback = nullptr;
    Feedback::EffectSet* RaceFinishCountdownFeedback = nullptr;
    Feedback::EffectSet* RaceStartFadeFeedback = nullptr;
    Feedback::EffectSet* ObjectiveTimerFeedback = nullptr;

    Feedback::EffectSet* _decreaseHPLowFeedback = nullptr;
    Feedback::EffectSet* _decreaseHPMediumFeedback = nullptr;
    Feedback::EffectSet* _decreaseHPHighFeedback = nullptr;
    Feedback::EffectSet* _increaseHPFeedback = nullptr;
    Feedback::EffectSet* _zoomCameraFeedbacks = nullptr;
    Feedback::EffectSet* _feedbackCameraShakeFallenDown = nullptr;
    // The follow camera's zoom component; it keeps the camera's initial field of view.
    Feedback::CameraZoomEffect* cameraZoom = nullptr;
    FeedbackControllerSettings settings;

    void ZoomOnHit();
    // Shakes only above the air-time limit (strictly).
    void FallenDownShake(float airTime);
    // Nothing below 1; up to 10 the low set, up to 20 the medium one, beyond the high one.
    void OnDecreaseHealthPoints(int amount);
    void OnIncreaseHealthPoints(int amount);
    void OnCameraConfigChanged(const StaticDatas::CameraConfig& config);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    static inline Engine::Ref<FeedbackController> _instance;
    Engine::EventToken _cameraToken = 0;
    bool _subscribed = false;
};

}  // namespace Marvane
