/*
 * Shows the aim marker for the local player's weapon and chooses that weapon's homing target while
 * the marker is up. Each spawn of the own kart rebinds the weapon events: equipping shows the
 * marker, while losing the weapon, looking back or dying hides it. ShowAim and HideAim start and
 * stop one coroutine, which searches for a target at intervals, stores it in the weapon's
 * `CurrentTarget` and eases the marker towards it. Position, sprite, scale and visibility reach
 * the view as bound properties. A failed Awake sets `_inert`, after which nothing is bound or
 * shown.
 */
#include "combat/WeaponAimUI.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/extensions/CanvasExtensions.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "backend/Constants.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/KartWeapon.h"
#include "combat/ProjectilePrototypes.h"
#include "combat/SpawnedProjectile.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/DeathController.h"
#include "match/KartManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

WeaponAimUI::WeaponAimUI() : _aimAssist(std::make_unique<AimAssist>()) {}
WeaponAimUI::~WeaponAimUI() = default;

// The names must match those the setters pass to OnPropertyChanged.
void WeaponAimUI::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("AnchoredPosition", this, &WeaponAimUI::AnchoredPosition);
    table.Add("Sprite", this, &WeaponAimUI::Sprite);
    table.Add("Scale", this, &WeaponAimUI::Scale);
    table.Add("Visible", this, &WeaponAimUI::Visible);
}

void WeaponAimUI::Awake() {
    if (_aimImage == nullptr) {
        // Once, here: an incomplete template would otherwise fail at every weapon event.
        Engine::Debug::LogError("WeaponAimUI '" + gameObject()->name() + "' has no aim image in its template; the marker stays inert");
        _inert = true;
        return;
    }
    auto* data = ServiceLocator::TryGet<DataManager>();
    const auto* staticData = data != nullptr ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    if (staticData != nullptr) _aimDatas = staticData->HUDSettingsData().weaponAimData;
    if (_aimDatas.empty()) {
        Engine::Debug::LogError(
            "<color=red>ERROR</red> WeaponAimUI.AimDatas is not specified. WeaponAimUI initialization aborted");
        _inert = true;
        return;
    }
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _aimAssist->Init();
    SetVisible(false);
    // Also works out `_scaleFactor`, which AlignAimToRaycast divides by later.
    SetAnchorPosition();

    Engine::Ref<WeaponAimUI> self(this);
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](Kart* kart) {
            if (WeaponAimUI* aim = self.Get()) aim->SubscribeToWeaponEvents(kart);
        }, this);
    TarnwellKartPhysics::InputManager::OnLookBackChanged.Subscribe([self](bool state) {
        if (WeaponAimUI* aim = self.Get()) aim->OnLookBackChangedHandler(state);
    }, this);
    SubscribeToDeaths();
    // Tells OnDestroy that there are subscriptions to undo; the early returns above leave it
    // false.
    _woken = true;
    // The own kart may have spawned before this subscription, and its event would then be missed.
    if (_kartManager != nullptr)
        if (Kart* mine = _kartManager->MyKart()) SubscribeToWeaponEvents(mine);
}

// Again at every own kart: a mode change replaces the kart service's death controller, and the
// new one may even sit where the old one was, so it is never told apart by its address.
void WeaponAimUI::SubscribeToDeaths() {
    DeathController* current = _kartManager != nullptr ? _kartManager->DeathController() : nullptr;
    if (current == nullptr) return;
    Engine::Ref<WeaponAimUI> self(this);
    // Removing the old handler first leaves exactly one, also when the controller is still the
    // same.
    current->OnDeath.UnsubscribeOwner(this);
    current->OnDeath.Subscribe([self](Kart* kart) {
        if (WeaponAimUI* aim = self.Get()) aim->KartDiedHandler(kart);
    }, this);
}

void WeaponAimUI::OnEnable() {
    // The engine stopped the routine while the HUD was hidden.
    if (_holdsRoutine) {
        // Clears the stale handle and the flag; the start below sets both anew.
        StopMarkerRoutine();
        StartMarkerRoutine();
    }
}

void WeaponAimUI::OnDestroy() {
    StopMarkerRoutine();
    if (!_woken) return;
    // The kart service may have gone before the HUD: it is touched only while the registry holds it.
    if (_kartManager != nullptr && ServiceLocator::Exists() && ServiceLocator::TryGet<KartManager>() == _kartManager) {
        _kartManager->OnMyKartSpawned.UnsubscribeOwner(this);
        if (DeathController* deaths = _kartManager->DeathController()) deaths->OnDeath.UnsubscribeOwner(this);
    }
    TarnwellKartPhysics::InputManager::OnLookBackChanged.UnsubscribeOwner(this);
    UnsubscribeWeapon();
}

// Reads the weapon through the kart's Ref at each call instead of keeping a pointer, so once the
// kart is gone this gives null.
KartWeapon* WeaponAimUI::Weapon() const {
    Kart* kart = _kart.Get();
    return kart != nullptr ? kart->Weapon : nullptr;
}

void WeaponAimUI::UnsubscribeWeapon() {
    if (KartWeapon* weapon = Weapon()) {
        weapon->OnWeaponEquipped.UnsubscribeOwner(this);
        weapon->OnChargesRanOutCallback.UnsubscribeOwner(this);
        weapon->OnWeaponRemoved.UnsubscribeOwner(this);
    }
    _kart = nullptr;
}

void WeaponAimUI::SubscribeToWeaponEvents(Kart* kart) {
    if (_inert) return;
    // Must come before `_kart` changes, because the old weapon is reached through the old kart.
    UnsubscribeWeapon();
    SubscribeToDeaths();
    _kart = kart;
    KartWeapon* weapon = Weapon();
    if (weapon == nullptr) return;
    Engine::Ref<WeaponAimUI> self(this);
    weapon->OnWeaponEquipped.Subscribe([self] {
        if (WeaponAimUI* aim = self.Get()) aim->OnWeaponEquippedHandler();
    }, this);
    weapon->OnChargesRanOutCallback.Subscribe([self] {
        if (WeaponAimUI* aim = self.Get()) aim->NoWeaponHandler();
    }, this);
    weapon->OnWeaponRemoved.Subscribe([self] {
        if (WeaponAimUI* aim = self.Get()) aim->NoWeaponHandler();
    }, this);
}

void WeaponAimUI::OnWeaponEquippedHandler() {
    // Set even if ShowAim then returns because the player is looking back:
    // OnLookBackChangedHandler reads it to show the marker once the view turns forward.
    _aimNeeded = true;
    ShowAim();
}

void WeaponAimUI::NoWeaponHandler() {
    // Also ends a marker routine that is still running, which tests this flag every frame.
    _hasWeapon = false;
    _aimNeeded = false;
    HideAim();
}

void WeaponAimUI::OnLookBackChangedHandler(bool state) {
    _isBackView = state;
    if (_isBackView || !_aimNeeded)
        HideAim();
    else
        ShowAim();
}

void WeaponAimUI::KartDiedHandler(Kart* kart) {
    if (kart != nullptr && kart->IsMyVehicle) HideAim();
}

void WeaponAimUI::ShowAim() {
    if (_inert || _isBackView) return;
    KartWeapon* weapon = Weapon();
    Engine::UI::SpriteRef sprite;
    if (weapon == nullptr || !TryGetSpriteForWeponType(weapon->Type, sprite)) return;
    SetSprite(_currentAimData.AimTextureDefault);
    SetVisible(true);
    // Must be set before the routine starts, as its first pass ends at once without it.
    _hasWeapon = true;
    const float scale = _currentAimData.AimScale;
    SetScale({scale, scale, scale});
    // A restart, not just a start: the routine reads the weapon's model, the rotator and the
    // camera once at its beginning, so a new weapon needs a new run.
    StopMarkerRoutine();
    StartMarkerRoutine();
    OnAimShow.Raise();
}

void WeaponAimUI::HideAim() {
    if (_inert) return;
    SetVisible(false);
    // Otherwise the weapon would keep a target that no marker shows any more.
    if (KartWeapon* weapon = Weapon()) weapon->CurrentTarget = nullptr;
    StopMarkerRoutine();
    OnAimHide.Raise();
}

bool WeaponAimUI::TryGetSpriteForWeponType(PowerupType type, Engine::UI::SpriteRef& sprite) {
    // ShowAim and ChangeColor read this record later. Clearing it first keeps a type without a
    // record from using the last weapon's textures.
    _currentAimData = WeaponAimData{};
    for (const WeaponAimData& record : _aimDatas)
        if (record.Type == type) {
            _currentAimData = record;
            break;
        }
    sprite = _currentAimData.AimTextureDefault;
    return sprite != nullptr;
}

void WeaponAimUI::ChangeColor(Engine::Transform* target) {
    SetSprite(target != nullptr ? _currentAimData.AimTextureActive : _currentAimData.AimTextureDefault);
}

void WeaponAimUI::SetAnchorPosition() {
    const int width = Engine::Screen::Width(), height = Engine::Screen::Height();
    auto* scaler = GetComponentInParent<Engine::UI::CanvasScaler>();
    if (scaler == nullptr || width <= 0 || height <= 0) {
        _scaleFactor = 1;
    } else {
        Engine::Vector2 reference = scaler->referenceResolution;
        if (TabletsAdapterHelper::IsTablet()) {
            const Engine::Vector2 standard = Constants::DefaultResolution;
            const float aspect = static_cast<float>(width) / static_cast<float>(height);
            // Uses the real width and scales the standard width by the ratio of the two aspects.
            // If the standard were 1920 x 1080, a 2048 x 1536 tablet would give 1.333 / 1.778 =
            // 0.75 and a reference of 2048 x 1440.
            reference = {static_cast<float>(width), aspect / (standard.x / standard.y) * standard.x};
        }
        _scaleFactor = ::Extensions::CanvasExtensions::GetScaleFactor(width, height, reference,
                                                                      scaler->matchWidthOrHeight);
        // Written as a negation so that NaN is caught along with zero and negatives; the factor is
        // a divisor from here on.
        if (!(_scaleFactor > 0)) _scaleFactor = 1;
    }
    // The screen's centre in canvas units: 1920 x 1080 pixels at a factor of 2 give (480, 270).
    SetAnchoredPosition({static_cast<float>(width) / _scaleFactor * 0.5f, static_cast<float>(height) / _scaleFactor * 0.5f});
}

void WeaponAimUI::AlignAimToRaycast(Engine::Vector3 worldPoint) {
    Engine::UI::Camera* camera = _mainCamera.Get();
    if (camera == nullptr) return;
    const Engine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    const Engine::Vector2 target{screen.x / _scaleFactor, screen.y / _scaleFactor};
    // Each call covers this share of the remaining way, so the marker slows as it nears: at 0.25,
    // a gap of 100 closes by 25, then by 18.75. The clamp keeps it from overshooting.
    const float share = std::clamp(_lerpVal, 0.0f, 1.0f);
    SetAnchoredPosition(_anchoredPosition + (target - _anchoredPosition) * share);
}

void WeaponAimUI::StartMarkerRoutine() {
    // Records that a routine is wanted, even when it cannot start now; OnEnable acts on this flag.
    _holdsRoutine = true;
    // Hidden with the HUD: OnEnable starts it when the HUD shows.
    if (isActiveAndEnabled()) _raycastCor = StartCoroutine(MarkerRoutine());
}

void WeaponAimUI::StopMarkerRoutine() {
    if (_raycastCor.IsRunning()) StopCoroutine(_raycastCor);
    _raycastCor = {};
    _holdsRoutine = false;
}

Engine::Routine WeaponAimUI::MarkerRoutine() {
    KartWeapon* weapon = Weapon();
    Kart* kart = _kart.Get();
    // Held as Refs because the model and the rotator may be destroyed while the routine waits
    // between frames; both are tested on each pass.
    Engine::Ref<Engine::Transform> weaponTransform;
    if (weapon != nullptr)
        if (Engine::GameObject* model = weapon->WeaponObject.Get()) weaponTransform = model->transform();
    Engine::Ref<Engine::Transform> rotator = kart != nullptr ? kart->rotator : nullptr;
    int frameCounter = 0;
    if (weapon != nullptr) weapon->CurrentTarget = nullptr;
    auto* cameraManager = TarnwellKartPhysics::KartCameraManager::Instance();
    _mainCamera = cameraManager != nullptr ? cameraManager->Camera() : nullptr;

    while (true) {
        // The slot lives in its kart: once the kart is gone so is the weapon.
        weapon = Weapon();
        if (!_hasWeapon || weapon == nullptr || !rotator || !weaponTransform) {
            // The routine ends by itself here, so it clears its own handle and flag; a flag left
            // set would make OnEnable start it again.
            _raycastCor = {};
            _holdsRoutine = false;
            co_return;
        }
        if (_aimNeeded) {
            SpawnedProjectile* projectile = nullptr;
            if (const std::string* name = weapon->GetProjectileTemplate()) projectile = ProjectilePrototypes::Get(*name);
            if (frameCounter <= 0) {
                // Only the search is spaced out; the marker still follows the stored target every
                // frame. An interval of 3 would search on frames 0, 3, 6 and so on.
                frameCounter = RAYCAST_FRAMES_INTERVAL;
                weapon->CurrentTarget = _aimAssist->FindHomingTargetFor(
                    _kart.Get(), projectile, false, weaponTransform->position(), rotator->forward());
            }
            --frameCounter;
            Engine::Transform* target = weapon->CurrentTarget;
            // The popcorn's pellets spread and do not home: its marker always rests ahead.
            Engine::Vector3 point;
            if (target != nullptr && projectile != nullptr && projectile->powerupType != PowerupType::PopcornShotgun)
                point = target->position();
            else
                point = rotator->position() + rotator->forward() * RestingDistance + _castPointOffset;
            AlignAimToRaycast(point);
            ChangeColor(target);
        }
        co_await Engine::NextFrame();
    }
}

void WeaponAimUI::SetAnchoredPosition(Engine::Vector2 value) {
    // The routine calls this and SetSprite every frame, so the equality test keeps unchanged
    // values from notifying the view each time.
    if (value == _anchoredPosition) return;
    _anchoredPosition = value;
    OnPropertyChanged("AnchoredPosition");
}

void WeaponAimUI::SetSprite(Engine::UI::SpriteRef value) {
    if (value == _sprite) return;
    _sprite = std::move(value);
    OnPropertyChanged("Sprite");
}

void WeaponAimUI::SetScale(Engine::Vector3 value) {
    if (value == _scale) return;
    _scale = value;
    OnPropertyChanged("Scale");
}

void WeaponAimUI::SetVisible(bool value) {
    if (value == _visible) return;
    _visible = value;
    OnPropertyChanged("Visible");
}

}  // namespace Marvane
