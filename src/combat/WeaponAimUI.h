#pragma once

#include <memory>
#include <vector>

#include "backend/staticdata/HUDSettingObject.h"
#include "combat/AimAssist.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class RectTransform;
}

namespace Engine::UI {
class Camera;
class Image;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class DeathController;
class KartManager;
class KartWeapon;

// The HUD's aim marker: while the own kart holds a weapon it shows where the shot will go. It
// picks the held weapon's homing target with the aim assist and writes it into the slot's
// CurrentTarget, which a player's homing projectile takes at its spawn; without a target it rests
// on a point 100 m ahead of the kart. It hides while the player looks back, when the weapon is
// gone and when the own kart dies.
//
// Bound properties: the marker's anchored position (canvas units), its sprite, its scale and
// whether it is shown. The marker image is a child of its own, so hiding it leaves this
// component and its routine running.
class WeaponAimUI : public MonoContext {
public:
    using WeaponAimData = Contexts::HUD::WeaponAimData;

    // Frames between two target searches.
    static constexpr int RAYCAST_FRAMES_INTERVAL = 3;
    // Metres ahead of the kart the marker rests on without a target.
    static constexpr float RestingDistance = 100;

    WeaponAimUI();
    ~WeaponAimUI() override;

    // Editor.
    Engine::UI::Image* _aimImage = nullptr;
    // Added to the resting point ahead of the kart.
    Engine::Vector3 _castPointOffset{};

    Engine::Event<> OnAimShow;
    Engine::Event<> OnAimHide;

    Engine::Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Engine::UI::SpriteRef Sprite() const { return _sprite; }
    Engine::Vector3 Scale() const { return _scale; }
    bool Visible() const { return _visible; }
    // The canvas scale factor the marker's position is divided by.
    float ScaleFactor() const { return _scaleFactor; }
    // Set at wake when the static data has no aim records: the marker never works.
    bool IsInert() const { return _inert; }
    // The marker routine runs now.
    bool IsAiming() const { return _raycastCor.IsRunning(); }

    float MinDistance_Debug() const { return _minDistance; }
    void SetMinDistance_Debug(float value) { _minDistance = value; }
    float LerpVal_Debug() const { return _lerpVal; }
    void SetLerpVal_Debug(float value) { _lerpVal = value; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void SubscribeToWeaponEvents(TarnwellKartPhysics::Kart* kart);
    void OnWeaponEquippedHandler();
    void NoWeaponHandler();
    void OnLookBackChangedHandler(bool state);
    void KartDiedHandler(TarnwellKartPhysics::Kart* kart);
    void ShowAim();
    void HideAim();
    // False (and the empty record kept) when the kind has no record or its record no default sprite.
    bool TryGetSpriteForWeponType(PowerupType type, Engine::UI::SpriteRef& sprite);
    void ChangeColor(Engine::Transform* target);
    // Moves the marker a share of the way towards where `worldPoint` is on the screen.
    void AlignAimToRaycast(Engine::Vector3 worldPoint);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetAnchorPosition();
    void SubscribeToDeaths();
    void UnsubscribeWeapon();
    void StartMarkerRoutine();
    void StopMarkerRoutine();
    Engine::Routine MarkerRoutine();
    KartWeapon* Weapon() const;

    void SetAnchoredPosition(Engine::Vector2 value);
    void SetSprite(Engine::UI::SpriteRef value);
    void SetScale(Engine::Vector3 value);
    void SetVisible(bool value);

    float _minDistance = 2;
    float _lerpVal = 0.2f;
    std::vector<WeaponAimData> _aimDatas;
    WeaponAimData _currentAimData;
    Engine::Ref<Engine::UI::Camera> _mainCamera;
    KartManager* _kartManager = nullptr;
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    Engine::RoutineHandle _raycastCor;
    // A marker routine is wanted: the engine stops it while the HUD is hidden and it is started
    // again when the HUD shows.
    bool _holdsRoutine = false;
    float _scaleFactor = 1;
    bool _hasWeapon = false;
    bool _aimNeeded = false;
    bool _isBackView = false;
    bool _inert = false;
    bool _woken = false;
    std::unique_ptr<AimAssist> _aimAssist;

    Engine::Vector2 _anchoredPosition{};
    Engine::UI::SpriteRef _sprite;
    Engine::Vector3 _scale = Engine::Vector3::One();
    bool _visible = false;
};

}  // namespace Marvane
