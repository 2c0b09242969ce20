#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI
namespace Marvane::Contexts::GlobalLeaderboard {
class GlobalLeaderboardState;
}

namespace Marvane {

class DataManager;

// The season reward popup's state: the player's 1-based place of the last season, whether it is
// known, and where the flying currency starts.
class LeaderboardRewardState : public IDialogState {
public:
    int myRank = 1;
    bool showRank = false;
    std::optional<Engine::Vector3> StartPosition;
};

namespace Contexts {

// The season reward popup: the player's rank of the last season and the reward, with a claim
// that unlocks the reward container the leaderboard screen found.
class LeaderboardRewardDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char REWARD_INVENTORY_ITEM_ID[] = "LeaderboardsTop10";
    static constexpr int DEFAULT_REWARD_AMOUNT = 500;

    Engine::UI::Text* infoText = nullptr;
    Engine::UI::Text* amountText = nullptr;
    Engine::UI::Text* claimText = nullptr;
    Engine::GameObject* claimButtonLoader = nullptr;
    Engine::Transform* content = nullptr;
    Engine::UI::Button* _claimRewardButton = nullptr;

    void SetInfoText(bool showRank, int place);
    void ClaimClickHandler();
    void SetLoadingState(bool loading);
    void ClaimReward(std::function<void()> onSuccess, std::function<void()> onError);
    void ActivateFlyingAnimation(Engine::Vector3 start);
    void Close();

    int RewardAmount() const { return _rewardAmount; }
    const std::optional<GameBackend::ItemInstance>& RewardItemInstance() const { return _rewardItemInstance; }

    void OnDisable() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    std::optional<GameBackend::ItemInstance> _rewardItemInstance;
    int _rewardAmount = DEFAULT_REWARD_AMOUNT;
    DataManager* _dataManager = nullptr;
    Engine::Vector3 _startFlyingAnimationPosition{0, 0, 0};
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The season reward panel of the leaderboard screen: the reward, how many places of the player's
// continent are rewarded, the player's own row, and a claim of its own once the player's data
// shows a reward container.
class GlobalLeaderBoardRewardContext : public Engine::Component {
public:
    static constexpr int REWARD_CURRENCY_AMOUNT = 500;
    static constexpr const char REWARD_TEXT_ID[] = "achievments_condition_1";
    static constexpr const char CLAIM_TEXT_ID[] = "daily_rewards_button_claim";

    Engine::GameObject* _claimButton = nullptr;
    Engine::GameObject* _claimButtonLoader = nullptr;
    Engine::UI::Text* _claimButtonText = nullptr;
    Engine::UI::Text* _amountRewardText = nullptr;
    Engine::UI::Text* _rewardDescriptionText = nullptr;
    Engine::GameObject* _rewardImageObject = nullptr;
    Engine::GameObject* _playerLeaderboardItem = nullptr;

    Engine::GameObject* RewardImageObject() const { return _rewardImageObject; }
    bool CanClaim() const { return _canClaim; }

    void OnEnable() override;
    void UpdateContentByLeaderboardState(const GlobalLeaderboard::GlobalLeaderboardState& state);
    void OnUserUpdateHandler(const GameBackend::GetPlayerCombinedInfoResultPayload* info);
    bool CheckPlayerPlaceReward(const GameBackend::GetPlayerCombinedInfoResultPayload* info);
    void ClaimRewardButtonOnClick();
    void ClaimReward(std::function<void(const std::string& firstItemId)> onSuccess, std::function<void()> onError);
    void ActivateFlyingAnimation(const std::string& itemId);
    // How many top places the title data rewards on the player's continent; 0 without the record.
    static int RewardedPositions();
    bool WantsUpdate() const override { return false; }

private:
    void ShowSpinner(bool spinning);

    std::optional<GameBackend::ItemInstance> _rewardItemInstance;
    bool _canClaim = false;
    DataManager* _dataManager = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Contexts
}  // namespace Marvane
