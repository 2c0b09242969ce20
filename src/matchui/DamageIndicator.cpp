/*
 * Shows an arrow pointing to whoever hit the own kart. The controller follows the own kart across
 * spawns, listens to its health for damage, and turns each hit that has a dealer into a world
 * direction for the indicator. The indicator turns that direction into a screen rotation and runs
 * one routine that shows the arrow, waits, fades it and hides it. The controller also shifts the
 * arrow when the camera view changes. Its event subscriptions are given back when it is destroyed.
 */
#include "matchui/DamageIndicator.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/model/User.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "menus/CameraSettingsDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"

namespace Marvane {

// ---- DamageIndicator ----------------------------------------------------------------------------

void DamageIndicator::Awake() {
    // Recorded before any fade can lower the alpha; ResetIndicator restores this colour after
    // every showing.
    if (_image != nullptr) _defaultColor = _image->color;
    ResetIndicator();
}

bool DamageIndicator::IsShown() const { return _image != nullptr && _image->enabled(); }

// Prefers the rotator's heading over the kart's own transform. Without an own kart it is 0, which
// leaves the arrow relative to the world's forward axis.
float DamageIndicator::OwnKartYaw() {
    auto* karts = OptionalService<KartManager>();
    const TarnwellKartPhysics::Kart* own = karts != nullptr ? karts->MyKart() : nullptr;
    if (own == nullptr) return 0;
    const Engine::Transform* body = own->rotator ? own->rotator.Get() : own->transform();
    return body->rotation().EulerAngles().y;
}

void DamageIndicator::DisplayIndicator(Engine::Vector3 direction) {
    // A handle that is still set means an arrow is showing. Its routine has to stop first, or it
    // would go on to hide the new arrow at the old one's time.
    if (_fadeRoutine) {
        StopCoroutine(_fadeRoutine);
        ResetIndicator();
    }
    _direction = direction;
    _kartYaw = OwnKartYaw();
    // On an inactive object no routine starts and the hit shows no arrow; only the direction and
    // heading are kept.
    if (gameObject()->activeInHierarchy()) _fadeRoutine = StartCoroutine(FadeRoutine());
}

Engine::Routine DamageIndicator::FadeRoutine() {
    // Keeping only y and w and normalizing drops the pitch, so a dealer higher or lower does not
    // tilt the arrow. The turn is the kart's yaw minus the dealer's: with the kart heading 0 and
    // the dealer at 90 degrees it is -90, a quarter turn clockwise to the right; with the kart
    // heading 90 as well it is 0, straight up.
    const Engine::Quaternion q = Engine::Quaternion::LookRotation(_direction);
    // The direction's yaw turned into a turn about the screen axis, less the kart's own heading.
    const Engine::Quaternion screen(0, 0, -q.y, q.w);
    const Engine::Quaternion rotation = screen.Normalized() * Engine::Quaternion::AngleAxis(_kartYaw, Engine::Vector3::Forward());
    if (_indicatorAnchorRect != nullptr) _indicatorAnchorRect->SetLocalRotation(rotation);
    if (_image != nullptr) _image->SetEnabled(true);
    co_await Engine::WaitForSeconds(_delayBeforeFade);
    if (_image != nullptr) {
        _fadeTween = Tweening::DOFade(_image, 0, _fadeDuration);
        _fadeTween->SetLink(this);
    }
    co_await Engine::WaitForSeconds(_fadeDuration);
    ResetIndicator();
}

void DamageIndicator::ResetIndicator() {
    // Completing the tween writes its end value, alpha 0, so this must come before the colour is
    // restored, or the next arrow would be invisible.
    if (_fadeTween) _fadeTween->Complete();
    _fadeTween.reset();
    if (_image != nullptr) {
        _image->SetEnabled(false);
        _image->color = _defaultColor;
    }
    _fadeRoutine = {};
}

void DamageIndicator::OnDestroy() {
    // Killed and not completed, so that no end value is written to the image during destruction.
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween.reset();
}

// ---- DamageIndicationController -----------------------------------------------------------------

void DamageIndicationController::Awake() {
    // Must be read before the first CameraViewChanged below, which moves the indicator by its
    // preset offset.
    if (_damageIndicator != nullptr) _initialPos = _damageIndicator->transform()->localPosition();
    auto* data = OptionalService<DataManager>();
    if (::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr)
        CameraViewChanged(user->SettingsDataContainer().CurrentCameraViewType());
    Engine::Ref<DamageIndicationController> self(this);
    _kartManager = OptionalService<KartManager>();
    if (_kartManager != nullptr) {
        // The own kart may have spawned before this component woke, so it is taken directly as
        // well as through the spawn event.
        if (TarnwellKartPhysics::Kart* own = _kartManager->MyKart()) Subscribe(own);
        _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (DamageIndicationController* controller = self.Get()) controller->Subscribe(kart);
        });
    }
    _viewToken = Contexts::CameraSettings::CameraSettingsDialogContext::OnCameraViewChanged.Subscribe(
        [self](Enumerators::CameraViewType type) {
            if (DamageIndicationController* controller = self.Get()) controller->CameraViewChanged(type);
        });
}

void DamageIndicationController::CameraViewChanged(Enumerators::CameraViewType type) {
    Engine::Vector3 offset;
    for (const IndicatorPositionPreset& preset : _presets)
        if (preset.CameraViewType == type) {
            offset = preset.PositionOffset;
            break;
        }
    // Set from the recorded start and not from the current place, so offsets do not add up: from y
    // 0, Closer gives 30 and a later FarAway gives -40, not -10.
    if (_damageIndicator != nullptr) _damageIndicator->transform()->SetLocalPosition(_initialPos + offset);
}

void DamageIndicationController::Subscribe(TarnwellKartPhysics::Kart* kart) {
    // Once per kart: a later spawn replaces the earlier kart's subscription.
    Unsubscribe();
    if (kart == nullptr || kart->Health == nullptr) return;
    _kart = kart;
    Engine::Ref<DamageIndicationController> self(this);
    _damageToken = kart->Health->OnDamageExtended.Subscribe([self](bool, const DamageParameters& parameters) {
        if (DamageIndicationController* controller = self.Get()) controller->OnDamage(parameters);
    });
}

void DamageIndicationController::Unsubscribe() {
    if (TarnwellKartPhysics::Kart* kart = _kart.Get())
        if (kart->Health != nullptr) kart->Health->OnDamageExtended.Unsubscribe(_damageToken);
    _damageToken = 0;
    _kart = nullptr;
}

void DamageIndicationController::OnDamage(const DamageParameters& parameters) {
    const TarnwellKartPhysics::Kart* own = _kart.Get();
    if (parameters.DamageDealer == nullptr || own == nullptr || _damageIndicator == nullptr) return;
    Engine::Vector3 direction = parameters.DamageDealer->transform()->position() - own->transform()->position();
    // Looking back turns the view around, so a dealer behind the kart has to appear at the top;
    // negating the direction gives that half turn.
    if (TarnwellKartPhysics::InputManager::lookBackButton) direction = -direction;
    _damageIndicator->DisplayIndicator(direction);
}

void DamageIndicationController::OnDestroy() {
    Unsubscribe();
    // The stored pointer is used only while it is still the registered manager; the comparison
    // itself does not touch the object, which may be gone by now.
    if (_kartManager != nullptr && OptionalService<KartManager>() == _kartManager)
        _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    _spawnToken = 0;
    Contexts::CameraSettings::CameraSettingsDialogContext::OnCameraViewChanged.Unsubscribe(_viewToken);
    _viewToken = 0;
}

}  // namespace Marvane
