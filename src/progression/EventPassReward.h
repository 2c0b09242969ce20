#pragma once

#include <string>

#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "progression/EventRewards.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class LayoutGroup;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// One reward cell of a pass screen: icon, background, title and label, the claim button with its
// loader, the claimed checkmark and the shadow over a cell that cannot be claimed. The pass
// screens derive their cells from it.
class EventPassReward : public MonoContext {
public:
    static constexpr float CLAIMED_ALPHA = 0.8f;
    static constexpr float LABEL_INSET_WITH_BUTTON = 70;
    static constexpr float LABEL_INSET_WITHOUT_BUTTON = 10;

    // True when a claim starts, false when it ends.
    Engine::Event<bool> OnClaimingStatusChanged;
    EventRewardClaimBehaviorPtr ClaimBehavior;
    Engine::GameObject* SelfObject = nullptr;
    std::string RewardId;
    bool IsClaimed = false;

    // Template fields.
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Image* background = nullptr;
    Engine::GameObject* checkmark = nullptr;
    Engine::GameObject* shadow = nullptr;
    Engine::UI::Button* claimButton = nullptr;
    // The whole cell: a tap on a cell without its claim button still reaches the claim handler.
    Engine::UI::Button* cellButton = nullptr;
    Engine::GameObject* claimButtonObject = nullptr;
    Engine::GameObject* loader = nullptr;
    Engine::GameObject* claimText = nullptr;
    Engine::UI::Text* titleText = nullptr;
    Engine::UI::Text* labelText = nullptr;
    Engine::UI::LayoutGroup* labelGroup = nullptr;

    // The claim button's object is active.
    bool CanBeClaimed() const;
    const EventPassRewardData& RewardData() const { return _data; }

    void UpdateData(const EventPassRewardData& data);
    void SetClaimedState(bool claimed, bool canBeClaimed);
    void AddClaimBehavior(EventRewardClaimBehaviorPtr behaviour) { ClaimBehavior = std::move(behaviour); }
    // Destroys the cell's object when it still exists.
    void Dispose();

    virtual void OnClaimHandler();
    virtual void OnClaimFinished(bool success);
    virtual void SetInteractableClaimBtn(bool claimed, bool canBeClaimed);

protected:
    // Loader shown and claim text hidden, or the reverse.
    void SetActiveClaimingUI(bool claiming);

private:
    EventPassRewardData _data;
};

}  // namespace Marvane
