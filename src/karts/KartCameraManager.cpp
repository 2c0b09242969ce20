/*
 * Places the camera around the followed kart and adapts it to the player's view preset, looking
 * back, manual orbiting and the own kart's size. Awake registers the single live manager, finds
 * the rig's stages and applies the current preset; Initialize then gives the camera a kart.
 * ChangePreset sets the base values, and RecalculateCameraOffset follows it to add the
 * vehicle-dependent part. The orbit stage's followOffset is shared by presets, the transition
 * tween and looking back, so a change to one must take the others into account.
 */
#include "karts/KartCameraManager.h"

#include <algorithm>
#include <cmath>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "backend/staticdata/CameraDefaults.h"
#include "backend/staticdata/StaticData.h"
#include "combat/MonsterWheelsBuff.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/NetworkManager.h"
#include "platform/audio/AudioListenerObject.h"
#include "platform/camera/CameraRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Camera.h"

namespace TarnwellKartPhysics {

namespace {
// Where a reset puts the camera: behind and above the kart's rotator.
constexpr float RESET_DISTANCE = 20, RESET_HEIGHT = 4;
// The forward axis follows a preset's maxVelDist within these bounds.
constexpr float MIN_FORWARD_DAMPING = 0.25f, MAX_FORWARD_DAMPING = 0.4f;
}  // namespace

void KartCameraManager::Awake() {
    // A duplicate stops before _registered is set, so its OnDestroy leaves the live instance and
    // its subscriptions untouched.
    if (KartCameraManager* live = _instance.Get(); live != nullptr && live != this) {
        Engine::Debug::LogError("Duplicate Instance of KartCameraManager on " + gameObject()->name());
        return;
    }
    _instance = this;
    _registered = true;
    _gameplayManager = Marvane::OptionalService<Marvane::GameplayManager>();
    _dataManager = Marvane::OptionalService<Marvane::DataManager>();
    _kartManager = Marvane::OptionalService<Marvane::KartManager>();
    // The server's manager is registered as the instance but takes no camera, stages or
    // subscriptions.
    if (Marvane::NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    _cam = gameObject()->GetComponent<Engine::UI::Camera>();
    if (Engine::VirtualCamera* follow = virtualCartFollowCamera.Get()) {
        _orbitStage = follow->gameObject()->GetComponent<Engine::OrbitalFollowStage>();
        _aimStage = follow->gameObject()->GetComponent<Engine::AimStage>();
    }
    // Kept because ChangeXAxis sets the damping to 0, and ReturnInitDampingCrt needs the value to
    // climb back to.
    if (Engine::OrbitalFollowStage* orbit = _orbitStage.Get()) _initDampingX = orbit->xDamping;
    if (auto* listener = gameObject()->GetComponent<Engine::AudioListenerObject>())
        listener->velocityUpdateMode = Engine::AudioListenerObject::VelocityUpdateMode::Fixed;

    Engine::Ref<KartCameraManager> self(this);
    _lookBackToken = InputManager::OnLookBackChanged.Subscribe([self](bool toggle) {
        if (KartCameraManager* camera = self.Get()) camera->SetLookBack(toggle);
    });
    _user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (_user != nullptr) {
        auto& settings = _user->SettingsDataContainer();
        _cameraViewToken = settings.OnCameraViewTypeChanged.Subscribe([self](const CameraConfig& config) {
            if (KartCameraManager* camera = self.Get()) camera->OnCameraConfigChangedHandler(config);
        });
        // The subscription reports later changes only, so the view in force now is applied by
        // hand.
        OnCameraConfigChangedHandler(settings.CurrCameraConfig());
    } else {
        // No player (a test or a headless client without one): the default preset, unannounced.
        _currentCameraConfig = Marvane::StaticDatas::DefaultCameraConfig(cameraVariationContainer);
        ChangePreset(_currentCameraConfig);
        RecalculateCameraOffset(true);
    }
    if (_gameplayManager != nullptr)
        _roundStartedToken = _gameplayManager->OnRoundStarted.Subscribe([self] {
            if (KartCameraManager* camera = self.Get()) camera->RoundStartedHandler();
        });
}

void KartCameraManager::OnDestroy() {
    if (!_registered) return;
    LeaveEvents();
    // The tween writes to this camera's offset, so it is ended along with the manager.
    if (_followOffsetTween) _followOffsetTween->Kill();
    _followOffsetTween.reset();
    if (_instance.Get() == this) _instance.Reset();
}

void KartCameraManager::LeaveEvents() {
    InputManager::OnLookBackChanged.Unsubscribe(_lookBackToken);
    // The user may have been replaced (a sign-out) since; only the one joined is left.
    if (_user != nullptr && _dataManager != nullptr && _dataManager->CurrentUser() == _user)
        _user->SettingsDataContainer().OnCameraViewTypeChanged.Unsubscribe(_cameraViewToken);
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundStarted.Unsubscribe(_roundStartedToken);
    _lookBackToken = _cameraViewToken = _roundStartedToken = 0;
    // Karts that have died in the meantime took their buff events with them; the remaining ones
    // must drop the handler.
    for (auto& [kart, token] : _buffRemovedTokens)
        if (Kart* k = kart.Get()) k->Buffs.OnBuffRemoved.Unsubscribe(token);
    _buffRemovedTokens.clear();
}

void KartCameraManager::SetFieldOfView(float value) {
    _fieldOfView = value;
    if (Engine::UI::Camera* camera = Camera()) camera->fieldOfView = value;
}

Engine::UI::Camera* KartCameraManager::Camera() const { return _cam.Get(); }

void KartCameraManager::OnCameraConfigChangedHandler(const CameraConfig& cameraConfig) {
    CameraConfig config = cameraConfig;
    // A view type of None marks a config that could not be found; the default preset replaces it,
    // so the camera keeps usable distances.
    const bool missing = cameraConfig.cameraType == Marvane::Enumerators::CameraViewType::None;
    if (missing) {
        Engine::Debug::LogError("Camera config is null: True!!!");
        config = Marvane::StaticDatas::DefaultCameraConfig(cameraVariationContainer);
    }
    _currentCameraConfig = config;
    ChangePreset(config);
    // ChangePreset wrote the bare preset offset; this call puts the big-vehicle and monster-wheel
    // additions back on top in the same frame.
    RecalculateCameraOffset(true);
}

// The tilt is realised through the aim point: the camera aims at a point below its own height,
// so that it looks down by rotationXOffset.
void KartCameraManager::ChangePreset(const CameraConfig& config) {
    if (Engine::VirtualCamera* follow = virtualCartFollowCamera.Get()) follow->fieldOfView = config.fieldOfView;
    if (Engine::OrbitalFollowStage* orbit = _orbitStage.Get()) {
        // Negative z lies behind the kart, so looking back places the camera in front.
        orbit->followOffset.z = lookBack ? config.initialDist : -config.initialDist;
        orbit->followOffset.y = config.initialHeight;
    }
    // With height 4, distance 10 and a tilt of 15 degrees, the aim point sits at 4 - 10 *
    // tan(15°), about 1.32. A tilt of 0 aims level with the camera's height.
    if (Engine::AimStage* aim = _aimStage.Get())
        aim->trackedObjectOffset.y =
            config.initialHeight - config.initialDist * std::tan(config.rotationXOffset * Engine::Mathf::PI / 180.0f);
    maxVelDist = config.maxVelDist;
    // A maxVelDist of 0.1 gives a damping of 0.25, 0.3 passes unchanged, and 1 gives 0.4.
    if (Engine::OrbitalFollowStage* orbit = _orbitStage.Get())
        orbit->zDamping = std::clamp(maxVelDist, MIN_FORWARD_DAMPING, MAX_FORWARD_DAMPING);
    if (OnChangedPresetCallback.Count() > 0) OnChangedPresetCallback.Raise(config);
}

Engine::Vector3 KartCameraManager::FollowOffset() const {
    Engine::OrbitalFollowStage* orbit = _orbitStage.Get();
    return orbit != nullptr ? orbit->followOffset : Engine::Vector3{};
}

void KartCameraManager::SetFollowOffset(Engine::Vector3 offset) {
    if (Engine::OrbitalFollowStage* orbit = _orbitStage.Get()) orbit->followOffset = offset;
}

// Rebuilds the target offset from the preset each time, so additions never pile up over repeated
// calls. A transition still running is ended first, as it would go on writing its old target over
// the new one.
void KartCameraManager::RecalculateCameraOffset(bool isImmediatelyRecalculate) {
    if (_followOffsetTween) _followOffsetTween->Kill();
    _followOffsetTween.reset();
    const float dist = _currentCameraConfig.initialDist;
    _followOffsetVector = {0, _currentCameraConfig.initialHeight, lookBack ? dist : -dist};
    // For example, distance 10 and height 4 with a bigVehicleOffset of (0, 1, -2) give (0, 5, -12)
    // for a big vehicle.
    IncreaseFollowOffset(cameraVariationContainer.bigVehicleOffset);
    Kart* mine = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    if (mine != nullptr && mine->Buffs.Get<Marvane::MonsterWheelsBuff>() != nullptr)
        IncreaseFollowOffset(cameraVariationContainer.monsterWheelsOffset);
    if (isImmediatelyRecalculate) {
        SetFollowOffset(_followOffsetVector);
        return;
    }
    Engine::Ref<KartCameraManager> self(this);
    // Starts from the offset the stage has now, so a transition cut short continues from where it
    // stood without a jump.
    auto tween = Tweening::To<Engine::Vector3>(
        [self] { return self ? self->FollowOffset() : Engine::Vector3{}; },
        [self](const Engine::Vector3& v) {
            if (KartCameraManager* camera = self.Get()) camera->SetFollowOffset(v);
        },
        _followOffsetVector, TRANSITION_TIME);
    tween->SetLink(this);
    tween->SetEase(Tweening::Ease::InOutSine);
    _followOffsetTween = tween;
}

// Both additions go by the own kart's type, whichever kart is followed: a kart that is not a big
// vehicle gets neither.
void KartCameraManager::IncreaseFollowOffset(Engine::Vector3 offset) {
    // An unknown own kart, absent static data or a missing record all count as not being a big
    // vehicle.
    Kart* mine = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    if (mine == nullptr) return;
    const auto* data = _dataManager != nullptr ? _dataManager->StaticData() : nullptr;
    const auto* record = data != nullptr ? data->KartsData().Get(mine->KartId) : nullptr;
    if (record != nullptr && record->isBigVehicle) _followOffsetVector = _followOffsetVector + offset;
}

void KartCameraManager::Initialize(Kart* kart, bool resetCameraPosition) {
    // A null kart clears the target, but the rig's follow and lookAt stay on the previous rotator.
    targetKart = kart;
    if (kart == nullptr) return;
    Engine::Transform* rotator = kart->rotator.Get();
    if (Engine::VirtualCamera* follow = virtualCartFollowCamera.Get()) {
        follow->follow = rotator;
        follow->lookAt = rotator;
        // A rotator at the origin facing +z puts the camera at (0, 4, -20) with the rotator's
        // rotation. Without a reset the camera moves over from its present place.
        if (resetCameraPosition && rotator != nullptr)
            follow->ForceCameraPosition(
                rotator->position() - rotator->forward() * RESET_DISTANCE + Engine::Vector3::Up() * RESET_HEIGHT,
                rotator->rotation());
    }
    _isVirtualCamera = true;
    // Following the same kart again would otherwise leave two handlers on its buff event.
    LeaveBuffRemoved(kart);
    Engine::Ref<KartCameraManager> self(this);
    const Engine::EventToken token = kart->Buffs.OnBuffRemoved.Subscribe([self](Marvane::IBuff* buff) {
        if (KartCameraManager* camera = self.Get()) camera->OnBuffRemovedHandler(buff);
    });
    _buffRemovedTokens.emplace_back(kart, token);
}

void KartCameraManager::LeaveBuffRemoved(Kart* kart) {
    // Entries of dead karts are dropped without unsubscribing, and those of other living karts
    // stay, so their buff events keep reaching this manager until LeaveEvents.
    std::erase_if(_buffRemovedTokens, [&](auto& entry) {
        Kart* joined = entry.first.Get();
        if (joined == nullptr) return true;
        if (joined != kart) return false;
        joined->Buffs.OnBuffRemoved.Unsubscribe(entry.second);
        return true;
    });
}

void KartCameraManager::SetLookBack(bool toggle) {
    lookBack = toggle;
    // Mirrors the present offset, additions included, instead of computing it from the flag. Each
    // call therefore has to be a real change of state, as two equal ones would cancel out.
    if (Engine::OrbitalFollowStage* orbit = _orbitStage.Get()) orbit->followOffset.z = -orbit->followOffset.z;
}

// Manual orbiting: with no damping the view follows the input directly. The running return of the
// damping has to stop first, or it would raise the damping again, and recentering is switched off
// so it doesn't pull against the player.
void KartCameraManager::ChangeXAxis(float value) {
    Engine::OrbitalFollowStage* orbit = _orbitStage.Get();
    if (orbit == nullptr) return;
    orbit->xDamping = 0;
    if (_returnInitDampingCrt.IsRunning()) StopCoroutine(_returnInitDampingCrt);
    _returnInitDampingCrt = {};
    orbit->headingRecentering = false;
    orbit->orbitAngle += xAxisMultiplier * value;
}

void KartCameraManager::EnableXAxisRecentering() {
    Engine::OrbitalFollowStage* orbit = _orbitStage.Get();
    if (orbit == nullptr) return;
    // Only one return may run, as two together would raise the damping at double speed.
    if (_returnInitDampingCrt.IsRunning()) StopCoroutine(_returnInitDampingCrt);
    _returnInitDampingCrt = StartCoroutine(ReturnInitDampingCrt());
    orbit->headingRecentering = true;
}

// One unit of damping per second of game time, frame by frame, ending exactly on the scene's value.
Engine::Routine KartCameraManager::ReturnInitDampingCrt() {
    Engine::Ref<Engine::OrbitalFollowStage> stage = _orbitStage;
    // From 0 to an initial damping of 1 this takes about one second. The stage is tested again
    // after the wait because it may be destroyed while the routine is suspended.
    while (stage && stage->xDamping < _initDampingX) {
        co_await Engine::WaitForSeconds(Engine::Time::DeltaTime());
        if (!stage) co_return;
        stage->xDamping += Engine::Time::DeltaTime();
    }
    // The last step can overshoot by part of a frame's time; this assignment removes the excess.
    if (stage) stage->xDamping = _initDampingX;
}

void KartCameraManager::SetVirtualCamera(bool isVirtual) {
    _isVirtualCamera = isVirtual;
    if (Engine::VirtualCamera* follow = virtualCartFollowCamera.Get()) follow->gameObject()->SetActive(isVirtual);
}

void KartCameraManager::RoundStartedHandler() {
    // The follow camera goes on before the map view goes off, so the rig is not left without an
    // active camera in between.
    if (Engine::VirtualCamera* follow = virtualCartFollowCamera.Get()) follow->gameObject()->SetActive(true);
    if (Engine::VirtualCamera* map = mapViewCamera.Get()) map->gameObject()->SetActive(false);
}

// The effect's object and the camera's post-processing switch change together; without the object
// neither is touched.
void KartCameraManager::SetDeathPostProcessing(bool isOn) {
    Engine::GameObject* post = deathPostProcessing.Get();
    if (post == nullptr) return;
    post->SetActive(isOn);
    if (Engine::UI::Camera* camera = Camera()) camera->renderPostProcessing = isOn;
}

void KartCameraManager::OnBuffRemovedHandler(Marvane::IBuff* buff) {
    // The offset glides here instead of jumping. The recalculation looks up the own kart's buffs
    // afresh, so the wheels' addition goes only if the buff has already left the kart when the
    // event is raised.
    if (dynamic_cast<Marvane::MonsterWheelsBuff*>(buff) != nullptr) RecalculateCameraOffset(false);
}

}  // namespace TarnwellKartPhysics
