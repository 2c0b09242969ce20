/*
 * Turns presses on the fire button into weapon input, and redraws the button from what the own
 * kart's weapon slot reports. Init hooks up the managers. When the own kart spawns,
 * SubscribeToWeaponEvents hooks up its slot, and from then on shots, expiry, equipping and removal
 * drive the look. A shot starts a fill animation whose completion asks the slot whether the button
 * may be pressed again. Callbacks hold a weak reference to the button and are registered under it
 * as owner, so they can be dropped by owner.
 */
#include "combat/WeaponButton.h"

#include "app/ServiceLocator.h"
#include "combat/KartWeapon.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/PauseController.h"
#include "match/WZStationsController.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

WeaponButton::WeaponButton() = default;
WeaponButton::~WeaponButton() = default;

// Names the first part that is absent: with both gone, the icon is reported and the background is
// not.
std::string WeaponButton::MissingPart() const {
    if (icon == nullptr) return "icon";
    if (background == nullptr) return "background fill";
    return "";
}

void WeaponButton::Init() {
    Engine::Ref<WeaponButton> self(this);
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
        if (WeaponButton* button = self.Get()) button->SubscribeToWeaponEvents(kart);
    }, this);
    if (_gameplayManager != nullptr) {
        if (auto* stations = _gameplayManager->WZStationsController())
            stations->OnLeaveWZStation.Subscribe([self](float cooldown) {
        if (WeaponButton* button = self.Get()) button->CooldownAfterWzStation(cooldown);
    }, this);
        _gameplayManager->OnRoundFinished.Subscribe(
            [self](const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>& all) {
        if (WeaponButton* button = self.Get()) button->OnRoundFinished(mine, all);
    },
            this);
        if (auto* pause = _gameplayManager->PauseController())
            pause->IsOnPauseChanged.Subscribe([self](bool isOnPause) {
        if (WeaponButton* button = self.Get()) button->OnPauseChangedHandler(isOnPause);
    }, this);
    }
    _button->onClick.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->OnClickHandler();
    }, this);
    InitEventTrigger();
    // Starts out unpressable, because no slot has reported a weapon yet; OnWeaponEquippedHandler
    // turns the button on.
    SetInteractable(false);
    _initialised = true;
}

// Tracks the hold apart from the click: these two events just set a flag, which Update polls to
// repeat the shot.
void WeaponButton::InitEventTrigger() {
    Engine::Ref<WeaponButton> self(this);
    auto* trigger = gameObject()->AddComponent<Engine::UI::PointerEventTrigger>();
    trigger->pointerDown.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->_isHolding = true;
    }, this);
    trigger->pointerUp.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->_isHolding = false;
    }, this);
}

// Sets press state, tint and fill together, so it suits the resting states. During a cooldown the
// fill belongs to the running tween, which is why ShootCooldown sets press state and tint one by
// one.
void WeaponButton::SetInteractable(bool on) {
    SetButtonInteractable(on);
    SetIconTint(on ? defaultColor : disabledColor);
    SetFill(on ? 1.0f : 0.0f);
}

// Changes nothing on the button itself. If the press leads to a shot, the slot's OnShootCallback
// brings the cooldown back here.
void WeaponButton::OnClickHandler() { TarnwellKartPhysics::InputManager::PressWeaponMobile(); }

KartWeapon* WeaponButton::MyWeapon() const {
    TarnwellKartPhysics::Kart* kart = _myKart.Get();
    return kart != nullptr ? kart->Weapon : nullptr;
}

void WeaponButton::SubscribeToWeaponEvents(TarnwellKartPhysics::Kart* kart) {
    Engine::Ref<WeaponButton> self(this);
    // Must come before _myKart changes, since Unsubscribe finds the old slot through it. It also
    // keeps a second call for the same kart from doubling the handlers.
    Unsubscribe();
    _myKart = kart;
    KartWeapon* weapon = MyWeapon();
    if (weapon == nullptr) return;
    weapon->OnShootCallback.Subscribe([self](float cooldown) {
        if (WeaponButton* button = self.Get()) button->ShootCooldown(cooldown);
    }, this);
    weapon->Cooldown.OnCooldownExpired.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->OnCooldownExpiredHandler();
    }, this);
    weapon->OnWeaponEquipped.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->OnWeaponEquippedHandler();
    }, this);
    weapon->OnChargesRanOutCallback.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->Disable();
    }, this);
    weapon->OnWeaponRemoved.Subscribe([self] {
        if (WeaponButton* button = self.Get()) button->Disable();
    }, this);
}

void WeaponButton::Unsubscribe() {
    if (KartWeapon* weapon = MyWeapon()) {
        weapon->OnShootCallback.UnsubscribeOwner(this);
        weapon->Cooldown.OnCooldownExpired.UnsubscribeOwner(this);
        weapon->OnWeaponEquipped.UnsubscribeOwner(this);
        weapon->OnChargesRanOutCallback.UnsubscribeOwner(this);
        weapon->OnWeaponRemoved.UnsubscribeOwner(this);
    }
    // Cleared last because MyWeapon reads it above. A second call then finds no slot and does
    // nothing more.
    _myKart = nullptr;
}

void WeaponButton::Update() {
    // Runs each frame of a hold, so one long press fires again once the slot has left its cooldown
    // and the button is pressable.
    if (IsInert() || !Interactable() || !_isHolding) return;
    KartWeapon* weapon = MyWeapon();
    if (weapon == nullptr || weapon->Type == PowerupType::None || weapon->IsCooldown()) return;
    OnClickHandler();
}

// Shows a cooldown of the given seconds. Zero or less is ignored and leaves the button as it was.
// Any countdown still showing is finished first, so that the new one starts afresh.
void WeaponButton::ShootCooldown(float cooldown) {
    if (cooldown <= 0) return;
    CooldownFinishedHandler();
    CooldownAnimation(cooldown);
    SetIconTint(disabledColor);
    StartCooldown(cooldown);
    SetButtonInteractable(false);
}

void WeaponButton::CooldownAnimation(float duration) {
    SetFill(0);
    transform()->SetLocalScale(Engine::Vector3::One());
    // The old sequence is dropped without completing; otherwise its completion callback could make
    // the button pressable at the start of the new cooldown.
    if (_animationSequence) _animationSequence->Kill();
    Engine::Ref<WeaponButton> self(this);
    auto fill = Tweening::To<float>([self] { return self.Get() ? self.Get()->Fill() : 0.0f; },
                                    [self](const float& value) {
                                        if (WeaponButton* button = self.Get()) button->SetFill(value);
                                    },
                                    1.0f, duration);
    fill->SetLink(this);
    // Linear, so the fill reads as the elapsed share: with a 4 s cooldown it stands at 0.25 after
    // 1 s.
    fill->SetEase(Tweening::Ease::Linear);
    _animationSequence = Tweening::TweenManager::NewSequence();
    _animationSequence->SetTarget(this);
    _animationSequence->Append(fill);
    _animationSequence->OnComplete([self] {
        WeaponButton* button = self.Get();
        // The callback can arrive while the object is being torn down, when neither its transform
        // nor its images should be touched.
        if (button == nullptr || !button->IsAlive() || button->IsDestroyPending()) return;
        // The punch marks the button as ready again. It is left out during a hold, where Update
        // goes on firing.
        if (!button->_isHolding)
            Tweening::DOPunchScale(button->transform(), {0.1f, 0.1f, 0.1f}, button->shakeDuration, button->shakeVibration, 1)
                ->SetEase(Tweening::Ease::InOutBounce);
        // The slot is asked now, not when the shot was fired: the weapon may have gone during the
        // cooldown, and then the button goes dark instead.
        KartWeapon* weapon = button->MyWeapon();
        if (weapon == nullptr || weapon->Type == PowerupType::None)
            button->Disable();
        else
            button->SetInteractable(true);
    });
}

// Leaving a station looks just like a shot: the same fill, countdown and block on presses.
void WeaponButton::CooldownAfterWzStation(float cooldown) { ShootCooldown(cooldown); }

void WeaponButton::OnCooldownExpiredHandler() {
    CooldownFinishedHandler();
    // The slot's clock decides. If it expires before the animation ends, the sequence is completed
    // here so that its callback settles the button's state.
    if (_animationSequence) _animationSequence->Kill(true);
    transform()->SetLocalScale(Engine::Vector3::One());
}

void WeaponButton::OnWeaponEquippedHandler() {
    KartWeapon* weapon = MyWeapon();
    // A weapon picked up during a cooldown must not light the button early; the running
    // animation's completion does it.
    if (weapon != nullptr && weapon->IsCooldown()) return;
    if (PauseHelper()) PauseHelper()->Reset();
    if (_animationSequence) _animationSequence->Kill(true);
    // Comes after the sequence is completed, so that this state is the one that stays.
    SetInteractable(true);
}

void WeaponButton::Disable() {
    if (CurrentCooldown() > 0) CooldownFinishedHandler();
    SetInteractable(false);
}

void WeaponButton::OnPauseChangedHandler(bool isOnPause) {
    // Ends the hold, so firing does not resume by itself after the pause; the player has to press
    // again.
    if (isOnPause) _isHolding = false;
}

// Cuts the slot's events, so later shots no longer redraw the button. The spawn, station and pause
// subscriptions stay until OnDestroy.
void WeaponButton::OnRoundFinished(const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundFinished.UnsubscribeOwner(this);
    Unsubscribe();
    Tweening::TweenManager::KillByTarget(background);
    Tweening::TweenManager::KillByTarget(transform());
}

void WeaponButton::OnDestroy() {
    // The cached manager pointers may outlive their managers. Each one is looked up again and used
    // only if the locator still returns the same object.
    if (_initialised && ServiceLocator::Exists()) {
        if (auto* karts = ServiceLocator::TryGet<KartManager>(); karts == _kartManager && karts != nullptr)
            karts->OnMyKartSpawned.UnsubscribeOwner(this);
        if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>(); gameplay == _gameplayManager && gameplay != nullptr) {
            if (auto* stations = gameplay->WZStationsController()) stations->OnLeaveWZStation.UnsubscribeOwner(this);
            if (auto* pause = gameplay->PauseController()) pause->IsOnPauseChanged.UnsubscribeOwner(this);
            gameplay->OnRoundFinished.UnsubscribeOwner(this);
        }
    }
    if (_animationSequence) _animationSequence->Kill();
    Unsubscribe();
    CooldownButton::OnDestroy();
}

}  // namespace Marvane
