/*
 * Keeps the on-screen booster button in step with the booster of the local player's kart. Init
 * connects to the match services; each spawn of that kart moves the subscriptions to its booster,
 * whose events then decide icon, tint, fill and whether the button can be pressed. A use starts
 * the draining fill and the cooldown, and expiry returns the button to the state of the equipped
 * booster. Handlers hold an Engine::Ref and do nothing once the button is gone. The end of the
 * round or destruction releases the subscriptions and stops the animations.
 */
#include "combat/BoosterButton.h"

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/KartBooster.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/WZStationsController.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

BoosterButton::BoosterButton() = default;
BoosterButton::~BoosterButton() = default;

// Names the first part that is not assigned, or gives "" when both are present.
std::string BoosterButton::MissingPart() const {
    if (icon == nullptr) return "icon";
    if (background == nullptr) return "background fill";
    return "";
}

// The icon and _button must be assigned by now. Services that are absent are skipped, and the
// button then simply receives none of their events.
void BoosterButton::Init() {
    Engine::Ref<BoosterButton> self(this);
    _button->onClick.Subscribe([self] {
        if (BoosterButton* button = self.Get()) button->OnClickHandler();
    }, this);
    // Remembered before a booster's icon can replace it, as this is the picture shown whenever the
    // button is switched off.
    _initialIcon = icon->sprite;
    SetIconSprite(_initialIcon);
    _inputManager = Engine::FindObjectOfType<TarnwellKartPhysics::InputManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _dataManager = ServiceLocator::TryGet<DataManager>();
    if (_kartManager != nullptr)
        _kartManager->OnMyKartSpawned.Subscribe([self](TarnwellKartPhysics::Kart* kart) {
        if (BoosterButton* button = self.Get()) button->Subscribe(kart);
    }, this);
    if (_gameplayManager != nullptr) {
        if (auto* stations = _gameplayManager->WZStationsController())
            stations->OnLeaveWZStation.Subscribe([self](float cooldown) {
        if (BoosterButton* button = self.Get()) button->LeftWZStationHandler(cooldown);
    }, this);
        _gameplayManager->OnRoundFinished.Subscribe(
            [self](const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>& all) {
        if (BoosterButton* button = self.Get()) button->OnRoundFinished(mine, all);
    },
            this);
    }
    SetInteractable(false);
    // Tells OnDestroy that there may be service subscriptions to release.
    _initialised = true;
}

// Switching off also restores the initial icon and empties the fill; switching on leaves the icon
// to the caller.
void BoosterButton::SetInteractable(bool on) {
    SetButtonInteractable(on);
    if (!on) SetIconSprite(_initialIcon);
    SetIconTint(on ? defaultColor : disabledColor);
    SetFill(on ? 1.0f : 0.0f);
}

// Only passes the press on as booster input. The cooldown look follows from the booster's OnUsed
// event, not from the click.
void BoosterButton::OnClickHandler() { TarnwellKartPhysics::InputManager::PressBoosterMobile(); }

KartBooster* BoosterButton::MyBooster() const {
    TarnwellKartPhysics::Kart* kart = _myKart.Get();
    return kart != nullptr ? kart->Booster : nullptr;
}

void BoosterButton::Subscribe(TarnwellKartPhysics::Kart* kart) {
    Engine::Ref<BoosterButton> self(this);
    // Has to run while _myKart is still the old kart; otherwise its booster would keep calling
    // this button after a respawn.
    Unsubscribe();
    _myKart = kart;
    KartBooster* booster = MyBooster();
    if (booster == nullptr) return;
    booster->OnEquipped.Subscribe([self] {
        if (BoosterButton* button = self.Get()) button->OnBoosterChangedHandler();
    }, this);
    booster->OnRemoved.Subscribe([self] {
        if (BoosterButton* button = self.Get()) button->OnBoosterRemovedHandler();
    }, this);
    booster->OnCooldownExpired.Subscribe([self] {
        if (BoosterButton* button = self.Get()) button->OnCooldownExpiredHandler();
    }, this);
    booster->OnUsed.Subscribe([self](KartBooster* used) {
        if (BoosterButton* button = self.Get()) button->OnUsedHandler(used);
    }, this);
}

void BoosterButton::Unsubscribe() {
    if (KartBooster* booster = MyBooster()) {
        booster->OnEquipped.UnsubscribeOwner(this);
        booster->OnRemoved.UnsubscribeOwner(this);
        booster->OnCooldownExpired.UnsubscribeOwner(this);
        booster->OnUsed.UnsubscribeOwner(this);
    }
    // Cleared last, because MyBooster finds the booster through it.
    _myKart = nullptr;
}

void BoosterButton::OnUsedHandler(KartBooster* booster) {
    // A missing booster or missing props gives a cooldown of 0.
    const float cooldown = booster != nullptr && booster->Props ? booster->Props->durationOrCooldown : 0.0f;
    CooldownFinishedHandler();
    CooldownAnimation(cooldown);
    // SetInteractable(false) would not do here: it would swap the booster's icon for the initial
    // one and empty the fill that the animation has just set to full.
    SetButtonInteractable(false);
    SetIconTint(disabledColor);
    StartCooldown(cooldown);
}

void BoosterButton::CooldownAnimation(float duration) {
    SetFill(1);
    // The previous drain must stop, or two tweens would write the fill at once.
    if (_animationSequence) _animationSequence->Kill();
    Engine::Ref<BoosterButton> self(this);
    // Runs from full to empty at a constant rate, so after a quarter of the duration the fill
    // stands at 0.75.
    auto drain = Tweening::To<float>([self] { return self.Get() ? self.Get()->Fill() : 0.0f; },
                                     [self](const float& value) {
                                         if (BoosterButton* button = self.Get()) button->SetFill(value);
                                     },
                                     0.0f, duration);
    drain->SetLink(this);
    drain->SetEase(Tweening::Ease::Linear);
    _animationSequence = Tweening::TweenManager::NewSequence();
    _animationSequence->SetTarget(this);
    _animationSequence->Append(drain);
    _animationSequence->OnComplete([self] {
        BoosterButton* button = self.Get();
        // The sequence can complete while the button is being torn down, when a new tween on its
        // transform must not start.
        if (button == nullptr || !button->IsAlive() || button->IsDestroyPending()) return;
        Tweening::DOPunchScale(button->transform(), {0.1f, 0.1f, 0.1f}, button->shakeDuration, button->shakeVibration, 1)
            ->SetEase(Tweening::Ease::InOutBounce);
    });
}

void BoosterButton::OnCooldownExpiredHandler() {
    CooldownFinishedHandler();
    // The drain ends before the refresh below, so that the fill set there is not overwritten by a
    // later tween step.
    if (_animationSequence) _animationSequence->Kill(true);
    OnBoosterChangedHandler();
}

void BoosterButton::OnBoosterChangedHandler() {
    Engine::UI::SpriteRef sprite = _initialIcon;
    KartBooster* booster = MyBooster();
    // Without a DataManager the icons come from the loader's current static data.
    const auto* data = _dataManager != nullptr ? _dataManager->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    if (booster != nullptr && data != nullptr)
        if (const auto* row = data->PowerupIcons().Find(booster->Type)) sprite = row->icon;
    const bool usable = booster != nullptr && booster->Type != PowerupType::None;
    // This order matters: switching off resets the icon, so the chosen sprite has to be set
    // afterwards.
    SetInteractable(usable);
    SetIconSprite(sprite);
    if (PauseHelper()) PauseHelper()->Reset();
}

void BoosterButton::OnBoosterRemovedHandler() {
    TarnwellKartPhysics::Kart* kart = _myKart.Get();
    // Removal switches the button off only for a dead kart; with a living one the look stays until
    // another event changes it.
    if (kart != nullptr && kart->Health && !kart->Health->IsAlive()) SetInteractable(false);
}

void BoosterButton::LeftWZStationHandler(float) {
    TarnwellKartPhysics::Kart* kart = _myKart.Get();
    KartBooster* booster = MyBooster();
    // Acts only when the kart carries no buffs and its booster slot is empty; a kart that took a
    // booster keeps its button as it is. The cooldown argument is not used.
    if (kart == nullptr || kart->Buffs.HasAnyBuffs() || booster == nullptr || booster->Type != PowerupType::None) return;
    OnCooldownExpiredHandler();
    SetButtonInteractable(false);
    SetIconTint(disabledColor);
}

void BoosterButton::KillAllAnimations() {
    Tweening::TweenManager::KillByTarget(background);
    // The closing punch is started apart from _animationSequence, so it is stopped through the
    // transform it scales.
    Tweening::TweenManager::KillByTarget(transform());
    if (_animationSequence) _animationSequence->Kill();
}

void BoosterButton::OnRoundFinished(const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundFinished.UnsubscribeOwner(this);
    Unsubscribe();
    KillAllAnimations();
}

void BoosterButton::OnDestroy() {
    if (_initialised && ServiceLocator::Exists()) {
        // The registry is asked again and compared with the stored pointer, which may be stale by
        // now. The stored pointer is never dereferenced, and a newer service that this button did
        // not subscribe to is left alone.
        if (auto* karts = ServiceLocator::TryGet<KartManager>(); karts == _kartManager && karts != nullptr)
            karts->OnMyKartSpawned.UnsubscribeOwner(this);
        if (auto* gameplay = ServiceLocator::TryGet<GameplayManager>(); gameplay == _gameplayManager && gameplay != nullptr) {
            if (auto* stations = gameplay->WZStationsController()) stations->OnLeaveWZStation.UnsubscribeOwner(this);
            gameplay->OnRoundFinished.UnsubscribeOwner(this);
        }
    }
    // Outside the guard above, since the booster's subscriptions hang on the kart and not on the
    // service registry.
    Unsubscribe();
    CooldownButton::OnDestroy();
    KillAllAnimations();
}

}  // namespace Marvane
