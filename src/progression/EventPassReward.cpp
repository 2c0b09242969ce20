/*
 * Draws one event pass reward and moves it between locked, claimable and claimed. UpdateData fills
 * in the content and SetClaimedState the look. A claim starts in OnClaimHandler, which only shows
 * the loader and announces it; whoever performs the claim must then call OnClaimFinished to end
 * the waiting state. Widgets are optional, so a missing one is skipped.
 */
#include "progression/EventPassReward.h"

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Marvane {

// The button's own active flag is the record of claimability, so hiding the button for any other
// reason also changes this answer.
bool EventPassReward::CanBeClaimed() const { return claimButtonObject != nullptr && claimButtonObject->activeSelf(); }

void EventPassReward::UpdateData(const EventPassRewardData& data) {
    _data = data;
    if (icon != nullptr && data.icon) icon->sprite = data.icon;
    if (titleText != nullptr) titleText->text = data.title;
    if (labelText != nullptr) labelText->text = data.label;
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    if (background == nullptr || statics == nullptr) return;
    for (const auto& entry : statics->ShopSettings().backgrounds) {
        // The first entry of the matching type wins; with no match the previous sprite stays.
        if (entry.type != data.type) continue;
        background->sprite = entry.sprite;
        return;
    }
}

void EventPassReward::SetClaimedState(bool claimed, bool canBeClaimed) {
    IsClaimed = claimed;
    Engine::Color tint = claimed ? Engine::Color(1, 1, 1, CLAIMED_ALPHA) : Engine::Color::White();
    if (icon != nullptr) icon->color = tint;
    if (background != nullptr) background->color = tint;
    bool showButton = canBeClaimed && !claimed;
    if (claimButtonObject != nullptr) claimButtonObject->SetActive(showButton);
    SetInteractableClaimBtn(claimed, canBeClaimed);
    if (checkmark != nullptr) checkmark->SetActive(claimed);
    // The shadow covers both claimed and locked rewards, since neither shows the button.
    if (shadow != nullptr) shadow->SetActive(!showButton);
    if (labelGroup != nullptr) {
        labelGroup->padding.bottom = static_cast<int>(showButton ? LABEL_INSET_WITH_BUTTON : LABEL_INSET_WITHOUT_BUTTON);
        // The changed padding is applied at once instead of waiting for the next layout pass.
        Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(labelGroup->gameObject()->GetComponent<Engine::RectTransform>());
    }
}

void EventPassReward::SetInteractableClaimBtn(bool claimed, bool canBeClaimed) {
    if (claimButton != nullptr) claimButton->SetInteractable(canBeClaimed && !claimed);
}

void EventPassReward::SetActiveClaimingUI(bool claiming) {
    if (loader != nullptr) loader->SetActive(claiming);
    if (claimText != nullptr) claimText->SetActive(!claiming);
}

void EventPassReward::OnClaimHandler() {
    Engine::Debug::Log("---> Want to claim: " + RewardId);
    SetActiveClaimingUI(true);
    OnClaimingStatusChanged.Raise(true);
}

void EventPassReward::OnClaimFinished(bool success) {
    SetActiveClaimingUI(false);
    // Success gives (true, false): checkmark and no button. Failure gives (false, true), which
    // brings the button back for another try. The look is settled before listeners hear that
    // claiming ended.
    SetClaimedState(success, !success);
    OnClaimingStatusChanged.Raise(false);
}

void EventPassReward::Dispose() {
    // Skipping an object already dead or about to be destroyed avoids a second Destroy, and
    // clearing the pointer makes a repeated Dispose harmless.
    if (SelfObject != nullptr && SelfObject->IsAlive() && !SelfObject->IsDestroyPending()) {
        Engine::Object::Destroy(SelfObject);
    }
    SelfObject = nullptr;
}

}  // namespace Marvane
