#pragma once

#include <utility>
#include <vector>

#include "backend/staticdata/CameraVariationContainer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
class VirtualCamera;
class OrbitalFollowStage;
class AimStage;
namespace UI {
class Camera;
}
}  // namespace Engine

namespace Marvane {
class GameplayManager;
class DataManager;
class KartManager;
class IBuff;
}  // namespace Marvane

namespace Model {
class User;
}

namespace TarnwellKartPhysics {

class Kart;

// The match camera: points the rig's follow camera at one kart, placed by the player's camera
// preset; looks back, swings around the kart on a drag, widens for big karts and monster wheels,
// and switches the death post-processing. Its callers choose the kart. Nothing on the match server.
class KartCameraManager : public Engine::Component {
public:
    using CameraConfig = Marvane::StaticDatas::CameraConfig;

    // Seconds of an animated offset change.
    static constexpr float TRANSITION_TIME = 1.5f;

    // The live manager of the gameplay scene, or none.
    static KartCameraManager* Instance() { return _instance.Get(); }
    // After every preset change.
    static inline Engine::Event<const CameraConfig&> OnChangedPresetCallback;

    Engine::Ref<Kart> targetKart;
    Marvane::StaticDatas::CameraVariationContainer cameraVariationContainer;
    // Layers; nothing reads it.
    int castMask = 1;
    bool lookBack = false;
    Engine::Ref<Engine::GameObject> deathPostProcessing;
    Engine::Ref<Engine::VirtualCamera> virtualCartFollowCamera;
    Engine::Ref<Engine::VirtualCamera> mapViewCamera;
    // Copy of the preset's value.
    float maxVelDist = 1;
    // Degrees of orbit per unit of drag.
    float xAxisMultiplier = 1;

    // The scene camera's own field of view, degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float value);
    const CameraConfig& CurrentCameraConfig() const { return _currentCameraConfig; }
    Engine::UI::Camera* Camera() const;
    Engine::VirtualCamera* FollowCamera() const { return virtualCartFollowCamera.Get(); }
    // The follow offset being aimed at (an animated change ends on it).
    Engine::Vector3 FollowOffsetTarget() const { return _followOffsetVector; }

    void Awake() override;
    void OnDestroy() override;

    // A preset of type None counts as none: the error is logged and the Closer preset used.
    void OnCameraConfigChangedHandler(const CameraConfig& cameraConfig);
    void ChangePreset(const CameraConfig& config);
    // At once, or animated over TRANSITION_TIME from the offset reached so far.
    void RecalculateCameraOffset(bool isImmediatelyRecalculate);
    // Follows `kart`; with `resetCameraPosition` the camera jumps behind and above it.
    void Initialize(Kart* kart, bool resetCameraPosition);
    // Every call turns the camera round (the input raises it on press and on release).
    void SetLookBack(bool toggle);
    // A drag of the look-around widget; the damping comes back once the drag ends.
    void ChangeXAxis(float value);
    void EnableXAxisRecentering();
    void SetVirtualCamera(bool isVirtual);
    void RoundStartedHandler();
    void SetDeathPostProcessing(bool isOn);
    void OnBuffRemovedHandler(Marvane::IBuff* buff);

private:
    void IncreaseFollowOffset(Engine::Vector3 offset);
    void SetFollowOffset(Engine::Vector3 offset);
    Engine::Vector3 FollowOffset() const;
    Engine::Routine ReturnInitDampingCrt();
    void LeaveBuffRemoved(Kart* kart);
    void LeaveEvents();

    static inline Engine::Ref<KartCameraManager> _instance;

    float _fieldOfView = 70;
    CameraConfig _currentCameraConfig;
    Engine::Ref<Engine::UI::Camera> _cam;
    Engine::Ref<Engine::OrbitalFollowStage> _orbitStage;
    Engine::Ref<Engine::AimStage> _aimStage;
    Engine::RoutineHandle _returnInitDampingCrt;
    bool _isVirtualCamera = false;
    float _initDampingX = 0;
    Tweening::TweenHandle _followOffsetTween;
    Engine::Vector3 _followOffsetVector;
    bool _registered = false;

    Marvane::GameplayManager* _gameplayManager = nullptr;
    Marvane::DataManager* _dataManager = nullptr;
    Marvane::KartManager* _kartManager = nullptr;
    Model::User* _user = nullptr;
    Engine::EventToken _lookBackToken = 0, _cameraViewToken = 0, _roundStartedToken = 0;
    // Every kart whose buff removals this camera joined, left when it is destroyed.
    std::vector<std::pair<Engine::Ref<Kart>, Engine::EventToken>> _buffRemovedTokens;
};

}  // namespace TarnwellKartPhysics
