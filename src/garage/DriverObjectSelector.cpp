/*
 * Switches the driver model between suits by turning lists of game objects on and off, then drives
 * the animator of the suit shown. When subscribed to events, a login or a change in the player's
 * customization leads to UpdateSelectedParts, which reads the selected suit and passes it to Set.
 * Both Set overloads go through SwitchParts and differ only in what they ask of the animator.
 */
#include "garage/DriverObjectSelector.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "garage/DriverAnimator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane::Contexts {

void DriverObjectSelector::Awake() {
    _dataManager = OptionalService<DataManager>();
    _authManager = OptionalService<UserAuthenticationManager>();
    // With the flag off the model changes only when a caller uses Set or UpdateSelectedParts.
    if (!subscribeToEvents) return;
    if (_authManager) {
        _authManager->OnLogout.Subscribe([this] { Unsubscribe(); }, this);
        _authManager->OnLoginSucceded.Subscribe([this] { OnLogin(); }, this);
    }
    // The player may have signed in before this object woke, in which case no login event would
    // follow.
    OnLogin();
}

void DriverObjectSelector::OnDestroy() {
    Unsubscribe();
    // The service is looked up again so that a manager already replaced or removed is not touched.
    if (_authManager && OptionalService<UserAuthenticationManager>() == _authManager) {
        _authManager->OnLogout.UnsubscribeOwner(this);
        _authManager->OnLoginSucceded.UnsubscribeOwner(this);
    }
    _authManager = nullptr;
}

::Model::User* DriverObjectSelector::CurrentUser() const { return _dataManager ? _dataManager->CurrentUser() : nullptr; }

void DriverObjectSelector::OnLogin() {
    // Dropping the old subscription first keeps a repeated login from attaching the handler twice.
    Unsubscribe();
    Subscribe();
    UpdateSelectedParts();
}

void DriverObjectSelector::Subscribe() {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    _subscribedUser = user;
    user->Customization().OnDataChanged.Subscribe([this] { UpdateSelectedParts(); }, this);
}

void DriverObjectSelector::Unsubscribe() {
    ::Model::User* user = CurrentUser();
    // A user that is no longer current is not followed; its pointer is just forgotten.
    if (_subscribedUser && user == _subscribedUser) user->Customization().OnDataChanged.UnsubscribeOwner(this);
    _subscribedUser = nullptr;
}

void DriverObjectSelector::UpdateSelectedParts() {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    Set(user->Customization().SelectedSettings.suit, Enumerators::DriverMove::Idle);
}

// Returns the first matching entry that has a parts list. Further entries of the same type are
// switched on too, but their animators are not returned. An entry with unset parts is skipped even
// if its type matches.
DriverSuitObject* DriverObjectSelector::SwitchParts(Enumerators::DriverSuit suit) {
    Suit = suit;
    DriverSuitObject* shown = nullptr;
    for (DriverSuitObject& object : suits) {
        if (!object.parts) {
            Engine::Debug::LogWarning("DRIVER_SELECTOR->Suit type " + std::string(Enumerators::EnumName(suit)) + " is null !");
            continue;
        }
        const bool on = object.type == suit;
        for (const auto& part : *object.parts)
            if (Engine::GameObject* go = part.Get()) go->SetActive(on);
        if (on && !shown) shown = &object;
    }
    return shown;
}

void DriverObjectSelector::Set(Enumerators::DriverSuit suit, Enumerators::DriverMove movementAnimation) {
    DriverSuitObject* shown = SwitchParts(suit);
    if (!shown) return;
    if (DriverAnimator* animator = shown->animator.Get()) {
        // The loop is ended before the trigger is set, so the requested move is not competing with
        // it.
        animator->StopLoopAnimations();
        animator->animTrigger = movementAnimation;
        animator->Play();
    }
}

void DriverObjectSelector::Set(Enumerators::DriverSuit suit, bool loopAnimations) {
    DriverSuitObject* shown = SwitchParts(suit);
    // With loopAnimations false just the parts change; a loop already running is not stopped.
    if (!shown || !loopAnimations) return;
    if (DriverAnimator* animator = shown->animator.Get()) animator->StartLoopAnimations();
}

}  // namespace Marvane::Contexts
