/*
 * Shows a bar and a text for the reload of the own kart's weapon. Awake hooks up the aim marker,
 * the kart spawn, the station and the round end; a kart spawn then hooks the weapon slot, and each
 * equip hooks the slot's firing events again if the weapon's type shows the bar. Charge changes
 * set the fill directly, while an emptied weapon or leaving a station starts a timed refill
 * through StartReload, which ends in ResetView. Stored weapon pointers are dereferenced for
 * unsubscribing only after they match the slot of a kart that still exists.
 */
#include "matchui/ReloadBarView.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "combat/KartWeapon.h"
#include "combat/WeaponAimUI.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/WZStationsController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/i18n/NumberFormat.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane::UI {

// The root stays inactive while the parts are created and assigned, because Awake gives up without
// a bar holder and reads the aim and parent fields. Activating it comes last for that reason.
// Without an aim image the bar rides under the aim component's own transform; without an aim at
// all, _aimParent stays null and MoveUnder ignores it.
ReloadBarView* ReloadBarView::Build(Engine::Transform* parent, WeaponAimUI* aim) {
    Engine::GameObject* root = Engine::GameObject::Create("ReloadBar", parent, true);
    root->SetActive(false);
    auto* view = root->AddComponent<ReloadBarView>();
    Engine::GameObject* holder = Engine::GameObject::Create("BarHolder", root->transform(), true);
    Engine::GameObject::Create("Background", holder->transform(), true)->AddComponent<Engine::UI::Image>();
    auto* filler = Engine::GameObject::Create("Filler", holder->transform(), true)->AddComponent<Engine::UI::Image>();
    filler->type = Engine::UI::Image::Type::Filled;
    view->_barHolder = holder;
    view->_barFiller = filler;
    view->_reloadText = Engine::GameObject::Create("ReloadText", holder->transform(), true)->AddComponent<Engine::UI::Text>();
    view->_weaponAimUI = aim;
    view->_defaultParent = root->transform();
    if (aim != nullptr) view->_aimParent = aim->_aimImage != nullptr ? aim->_aimImage->transform() : aim->transform();
    root->SetActive(true);
    return view;
}

bool ReloadBarView::ShowsBar(PowerupType type) {
    return std::find(_weaponToCheck.begin(), _weaponToCheck.end(), type) != _weaponToCheck.end();
}

bool ReloadBarView::IsShown() const { return _barHolder != nullptr && _barHolder->activeSelf(); }

// Reads the slot through the kart reference at each call, so the result is null once the kart is
// gone or when it has no weapon slot.
KartWeapon* ReloadBarView::MyWeapon() const {
    TarnwellKartPhysics::Kart* kart = _myKart.Get();
    return kart != nullptr ? kart->Weapon : nullptr;
}

void ReloadBarView::Awake() {
    if (_barHolder == nullptr) {
        Engine::Debug::LogError("ReloadBarView '" + gameObject()->name() + "' has no bar holder in its template");
        return;
    }
    // Marks that subscriptions may exist. OnDestroy skips its unsubscribing when Awake stopped
    // early at the missing holder.
    _woken = true;
    Engine::Ref<ReloadBarView> self(this);
    // Kept beside the raw pointer so that OnDestroy can tell whether the aim marker still exists.
    _aimRef = _weaponAimUI;
    if (_weaponAimUI != nullptr) {
        _weaponAimUI->OnAimShow.Subscribe([self] {
            if (ReloadBarView* view = self.Get()) view->MoveUnder(view->_aimParent, view->_aimPosOffset);
        }, this);
        _weaponAimUI->OnAimHide.Subscribe([self] {
            if (ReloadBarView* view = self.Get()) view->MoveUnder(view->_defaultParent, {0, 0});
        }, this);
    }
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
            if (ReloadBarView* view = self.Get()) view->OnMyKartSpawned(kart);
        }, this);
    if (_gameplayManager != nullptr) {
        if (auto* stations = _gameplayManager->WZStationsController())
            stations->OnLeaveWZStation.Subscribe([self](float invincibility) {
                if (ReloadBarView* view = self.Get()) view->OnLeaveStation(invincibility);
            }, this);
        // The handler removes itself and the weapon events when the round ends. It does not stop a
        // countdown that is already running, which still finishes through its own reset.
        _gameplayManager->OnRoundFinished.Subscribe([self](const auto&, const auto&) {
            ReloadBarView* view = self.Get();
            if (view == nullptr) return;
            if (view->_gameplayManager != nullptr) view->_gameplayManager->OnRoundFinished.UnsubscribeOwner(view);
            view->UnsubscribeFromWeaponEvents();
        }, this);
    }
    MoveUnder(_defaultParent, {0, 0});
    Hide();
}

// The position is set after the parent because it is local to it: with the default offset the bar
// sits 60 units below the marker's origin, and at 0, 0 under its own root.
void ReloadBarView::MoveUnder(Engine::Transform* parent, Engine::Vector2 position) {
    if (_barHolder == nullptr || parent == nullptr) return;
    Engine::Transform* bar = _barHolder->transform();
    bar->SetParent(parent, false);
    bar->SetLocalPosition({position.x, position.y, 0});
}

// Both unsubscribe steps must run before _myKart changes, since they compare the stored slots with
// the slot of the old kart. Afterwards the new slot is followed and the view starts hidden, with
// no countdown left over from the previous kart.
void ReloadBarView::OnMyKartSpawned(TarnwellKartPhysics::Kart* kart) {
    UnsubscribeFromWeaponEvents();
    if (_equipWeapon != nullptr && _myKart.Get() != nullptr && MyWeapon() == _equipWeapon)
        _equipWeapon->OnWeaponEquipped.UnsubscribeOwner(this);
    _equipWeapon = nullptr;
    _myKart = kart;
    if (KartWeapon* weapon = MyWeapon()) {
        Engine::Ref<ReloadBarView> self(this);
        weapon->OnWeaponEquipped.Subscribe([self] {
            if (ReloadBarView* view = self.Get()) view->OnWeaponEquipped();
        }, this);
        _equipWeapon = weapon;
    }
    SubscribeToWeaponEvents();
    ResetView();
}

// Dropping the old handlers first keeps a repeated call, such as one per equip, from stacking a
// second set on the same slot. For a weapon type without the bar it returns after that, leaving
// nothing subscribed.
void ReloadBarView::SubscribeToWeaponEvents() {
    UnsubscribeFromWeaponEvents();
    KartWeapon* weapon = MyWeapon();
    if (weapon == nullptr || !ShowsBar(weapon->Type)) return;
    Engine::Ref<ReloadBarView> self(this);
    weapon->OnShootCallback.Subscribe([self](float cooldown) {
        if (ReloadBarView* view = self.Get()) view->OnShoot(cooldown);
    }, this);
    weapon->Cooldown.OnChargesChanged.Subscribe([self](int charges) {
        if (ReloadBarView* view = self.Get()) view->OnChargesChanged(charges);
    }, this);
    weapon->Cooldown.OnCooldownExpired.Subscribe([self] {
        if (ReloadBarView* view = self.Get()) view->ResetView();
    }, this);
    weapon->OnChargesRanOutCallback.Subscribe([self] {
        if (ReloadBarView* view = self.Get()) view->Hide();
    }, this);
    weapon->OnWeaponRemoved.Subscribe([self] {
        if (ReloadBarView* view = self.Get()) view->Hide();
    }, this);
    // The full count that OnChargesChanged divides by, read again at each subscription because the
    // slot may now hold another weapon.
    _maxWeaponCharges = weapon->Cooldown.Charges;
    _subscribedWeapon = weapon;
}

void ReloadBarView::UnsubscribeFromWeaponEvents() {
    // A kart already gone took its slot and the slot's events with it.
    if (_subscribedWeapon != nullptr && _myKart.Get() != nullptr && MyWeapon() == _subscribedWeapon) {
        _subscribedWeapon->OnShootCallback.UnsubscribeOwner(this);
        _subscribedWeapon->Cooldown.OnChargesChanged.UnsubscribeOwner(this);
        _subscribedWeapon->Cooldown.OnCooldownExpired.UnsubscribeOwner(this);
        _subscribedWeapon->OnChargesRanOutCallback.UnsubscribeOwner(this);
        _subscribedWeapon->OnWeaponRemoved.UnsubscribeOwner(this);
    }
    _subscribedWeapon = nullptr;
}

// A full weapon needs no bar, and a maximum of 0 or less would make the division meaningless, so
// both hide it. Otherwise the fill is the share left: 3 charges of 4 give 0.75.
void ReloadBarView::OnChargesChanged(int charges) {
    if (charges == _maxWeaponCharges || _maxWeaponCharges <= 0) {
        Hide();
        return;
    }
    _barHolder->SetActive(true);
    if (_barFiller != nullptr)
        _barFiller->SetFillAmount(static_cast<float>(charges) / static_cast<float>(_maxWeaponCharges));
}

// Only the shot that leaves no charges starts the timed reload; with charges left, the bar keeps
// showing the share set by OnChargesChanged.
void ReloadBarView::OnShoot(float cooldown) {
    KartWeapon* weapon = MyWeapon();
    if (cooldown > 0 && weapon != nullptr && weapon->Cooldown.CurrentCharges() == 0) StartReload(cooldown);
}

// During a cooldown nothing is touched, so a running countdown and the present subscriptions stay.
// Otherwise a type without the bar clears the view, and subscribing again drops the handlers of
// the previous weapon.
void ReloadBarView::OnWeaponEquipped() {
    KartWeapon* weapon = MyWeapon();
    if (weapon == nullptr || weapon->IsCooldown()) return;
    if (!ShowsBar(weapon->Type)) ResetView();
    SubscribeToWeaponEvents();
}

// The station case reuses the reload display with the invincibility time as its length, whatever
// charges the weapon has.
void ReloadBarView::OnLeaveStation(float invincibility) {
    KartWeapon* weapon = MyWeapon();
    if (weapon != nullptr && ShowsBar(weapon->Type)) StartReload(invincibility);
}

// Restarts the display from empty, replacing any run in progress. The tween moves the fill and the
// routine writes the text over the same duration: for 2 seconds, after half a second the fill is
// 0.25 and the text reads about 1.5.
void ReloadBarView::StartReload(float duration) {
    _barHolder->SetActive(true);
    if (_barFiller != nullptr) _barFiller->SetFillAmount(0);
    // The previous sequence has to go before the new one is stored, or two tweens would write the
    // same fill.
    if (_animationSequence) _animationSequence->Kill();
    Engine::Ref<ReloadBarView> self(this);
    auto fill = Tweening::To<float>(
        [self] {
            ReloadBarView* view = self.Get();
            return view != nullptr && view->_barFiller != nullptr ? view->_barFiller->fillAmount() : 0.0f;
        },
        [self](const float& value) {
            if (ReloadBarView* view = self.Get(); view != nullptr && view->_barFiller != nullptr)
                view->_barFiller->SetFillAmount(value);
        },
        1.0f, duration);
    fill->SetLink(this);
    fill->SetEase(Tweening::Ease::Linear);
    _animationSequence = Tweening::TweenManager::NewSequence();
    _animationSequence->SetTarget(this);
    _animationSequence->Append(fill);
    StopCoroutine(_countdown);
    _countdown = StartCoroutine(Countdown(duration));
}

// Writes the remaining time with one decimal once per frame, then resets the view. The text is set
// before the frame's time is added, so the first value shown is the full duration. A duration of 0
// or less skips the loop and resets directly.
Engine::Routine ReloadBarView::Countdown(float duration) {
    float elapsed = 0;
    while (elapsed < duration) {
        if (_reloadText != nullptr) _reloadText->SetText(I18n::FormatNumber("{0:F1}", duration - elapsed));
        elapsed += Engine::Time::DeltaTime();
        co_await Engine::NextFrame();
    }
    // The routine ends here; the reset must not stop it from inside.
    _countdown = {};
    ResetView();
}

// Switches off only the holder; a countdown or fill tween in progress goes on and can still reach
// ResetView.
void ReloadBarView::Hide() {
    if (_barHolder != nullptr) _barHolder->SetActive(false);
}

// The common end state: hidden, no countdown, no sequence, empty text and a full bar. It can be
// called with nothing running. The fill is set to 1 last, so it holds whatever value the killed
// sequence left behind.
void ReloadBarView::ResetView() {
    Hide();
    StopCoroutine(_countdown);
    _countdown = {};
    if (_animationSequence) _animationSequence->Kill(true);
    _animationSequence.reset();
    if (_reloadText != nullptr) _reloadText->SetText("");
    if (_barFiller != nullptr) _barFiller->SetFillAmount(1);
}

void ReloadBarView::OnDestroy() {
    if (_woken) {
        UnsubscribeFromWeaponEvents();
        if (_equipWeapon != nullptr && _myKart.Get() != nullptr && MyWeapon() == _equipWeapon)
            _equipWeapon->OnWeaponEquipped.UnsubscribeOwner(this);
        _equipWeapon = nullptr;
        // The services may have gone before the scene: each is touched only while the registry holds it.
        if (_kartManager != nullptr && OptionalService<KartManager>() == _kartManager)
            _kartManager->OnMyKartSpawned.UnsubscribeOwner(this);
        if (_gameplayManager != nullptr && OptionalService<GameplayManager>() == _gameplayManager) {
            if (auto* stations = _gameplayManager->WZStationsController()) stations->OnLeaveWZStation.UnsubscribeOwner(this);
            _gameplayManager->OnRoundFinished.UnsubscribeOwner(this);
        }
        if (WeaponAimUI* aim = _aimRef.Get()) {
            aim->OnAimShow.UnsubscribeOwner(this);
            aim->OnAimHide.UnsubscribeOwner(this);
        }
        _woken = false;
    }
    // Stands outside the _woken block, so it runs for whatever sequence is still held, however far
    // Awake got.
    if (_animationSequence) _animationSequence->Kill();
}

}  // namespace Marvane::UI
