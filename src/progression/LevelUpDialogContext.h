#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/staticdata/LevelProgressTable.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}
namespace Marvane {
class AnalyticsManager;
class DataManager;
class LocalizationManager;
class ResourcePanelManager;
}  // namespace Marvane
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
}
namespace Marvane::UI {
class GainKartPartsAnimation;
}
namespace Marvane::UI::Animation {
class CustomAnimation;
}

namespace Marvane::Contexts::LevelProgress {

using LevelProgressData = ::Model::StaticDatas::LevelProgress::LevelProgressData;
using KartRecords = std::vector<const StaticDatas::Karts::KartStaticData*>;

enum class LevelUpRewardType : int { SoftCurrency = 0, KartParts = 1, Kart = 2 };

// One page of the level-up reveal.
class LevelUpReward {
public:
    LevelUpReward(LevelUpRewardType type_, Engine::UI::SpriteRef rewardSprite_, std::string label_,
                  std::string rewardCount_)
        : type(type_), rewardSprite(std::move(rewardSprite_)), label(std::move(label_)),
          rewardsCountLabel(std::move(rewardCount_)) {}
    LevelUpReward(LevelUpRewardType type_, Engine::UI::SpriteRef rewardSprite_, std::string label_,
                  std::string rewardCount_, std::optional<Engine::Color> color_, Engine::UI::SpriteRef rewardCurrencySprite_,
                  Engine::UI::SpriteRef additionalSprite_)
        : type(type_), rewardSprite(std::move(rewardSprite_)), rewardCurrencySprite(std::move(rewardCurrencySprite_)),
          additionalSprite(std::move(additionalSprite_)), label(std::move(label_)),
          rewardsCountLabel(std::move(rewardCount_)), color(color_) {}
    virtual ~LevelUpReward() = default;

    LevelUpRewardType type;
    Engine::UI::SpriteRef rewardSprite;
    Engine::UI::SpriteRef rewardCurrencySprite;
    Engine::UI::SpriteRef additionalSprite;
    std::string label;
    std::string rewardsCountLabel;
    // White when absent.
    std::optional<Engine::Color> color;
};

class KartPartsLevelupReward : public LevelUpReward {
public:
    template <typename... Args>
    KartPartsLevelupReward(Enumerators::KartId kartId, Args&&... args)
        : LevelUpReward(std::forward<Args>(args)...), KartId(kartId) {}
    Enumerators::KartId KartId;
};

}  // namespace Marvane::Contexts::LevelProgress

namespace Marvane::Contexts::LevelUp {

using LevelProgress::KartRecords;
using LevelProgress::LevelProgressData;

class LevelUpDialogState : public IDialogState {
public:
    LevelUpDialogState(LevelProgressData currLevel_, KartRecords unlockedByLevelKarts_, bool showLevelProgressDialog_)
        : currLevel(std::move(currLevel_)), unlockedByLevelKarts(std::move(unlockedByLevelKarts_)),
          showLevelProgressDialog(showLevelProgressDialog_) {}
    LevelProgressData currLevel;
    // The karts whose unlock level is the new level.
    KartRecords unlockedByLevelKarts;
    bool showLevelProgressDialog = false;
};

// One cell of the level-up summary grid.
class LevelUpGridItem : public Marvane::MonoContext {
public:
    Marvane::UI::GainKartPartsAnimation* _kartPartsAnimation = nullptr;

    void Init(int index, const std::string& rewardLabel, Engine::UI::SpriteRef rewardSprite,
              const std::string& rewardsCount, Engine::UI::SpriteRef currencySprite,
              Engine::UI::SpriteRef additionalSprite);
    void Init(int index, const std::string& rewardLabel, Engine::UI::SpriteRef rewardSprite,
              const std::string& rewardsCount, Engine::UI::SpriteRef currencySprite,
              Engine::UI::SpriteRef additionalSprite, Engine::Color rarityColor);
    void ActivateKartPartsAnimation(Enumerators::KartId id);
    void SetRarityLabel(const std::string& value);

    std::string RewardLabel() const { return _rewardLabel; }
    Engine::UI::SpriteRef RewardSprite() const { return _rewardSprite; }
    Engine::UI::SpriteRef AdditionalRewardSprite() const { return _additionalRewardSprite; }
    std::string RewardsCountLabel() const { return _rewardsCountLabel; }
    Engine::Color RarityColor() const { return _rarityColor; }
    Engine::UI::SpriteRef RewardCurrencySprite() const { return _rewardCurrencySprite; }
    // Degrees: (0, 0, 180) on odd indexes.
    Engine::Vector3 Rotation() const { return _rotation; }
    std::string RarityLabel() const { return _rarityLabel; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::string _rewardLabel;
    Engine::UI::SpriteRef _rewardSprite;
    Engine::UI::SpriteRef _additionalRewardSprite;
    std::string _rewardsCountLabel;
    Engine::Color _rarityColor = Engine::Color::White();
    Engine::UI::SpriteRef _rewardCurrencySprite;
    Engine::Vector3 _rotation;
    std::string _rarityLabel;
};

// The summary grid: coins, then each unlocked kart, then each kart's parts.
class LevelUpContainer : public Engine::Component {
public:
    std::string cellTemplate;
    Engine::UI::SpriteRef coinsCurrencySprite;
    Engine::UI::SpriteRef partsCurrencySprite;

    void Init(const LevelProgressData& currLevel, const KartRecords& unlockedByLevelKarts,
              const LocalizationManager* localization, const DataManager* data);
    const std::vector<LevelUpGridItem*>& Cells() const { return _cells; }
    bool WantsUpdate() const override { return false; }

private:
    LevelUpGridItem* MakeCell();
    std::vector<LevelUpGridItem*> _cells;
};

// The level-up screen: the new level's rewards one page at a time (coins, each kart the level
// unlocks, each kart's parts), then a summary grid with the way back to the lobby and the way on
// to the levels road. It grants nothing; paging waits for the player refresh to answer.
class LevelUpDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char NEW_LEVEL_KEY[] = "player_progress_new_level_text";

    LevelUpContainer* levelUpContainer = nullptr;
    Engine::GameObject* openingPanel = nullptr;
    Engine::GameObject* summaryPanel = nullptr;
    Engine::UI::SpriteRef coinsSprite;
    Engine::UI::SpriteRef rewardCurrencySprite;
    Marvane::UI::Animation::CustomAnimation* rewardAnimScale = nullptr;
    Marvane::UI::Animation::CustomAnimation* rewardAnimShake = nullptr;
    Marvane::UI::GainKartPartsAnimation* _kartPartsAnimation = nullptr;

    Engine::Event<const LevelProgressData&, const KartRecords&> OnLevelUp;

    void OnReciveBtnClick();
    void OnContinueBtnClick();
    void OnSeeProgressBtnClick();

    void Enable() override;
    void Destroy() override;

    std::string NewLevelLabel() const { return _newLevelLabel; }
    std::string RewardLabel() const { return _rewardLabel; }
    Engine::UI::SpriteRef RewardSprite() const { return _rewardSprite; }
    Engine::UI::SpriteRef AdditionalRewardSprite() const { return _additionalRewardSprite; }
    std::string RewardsCountLabel() const { return _rewardsCountLabel; }
    Engine::Color RarityColor() const { return _rarityColor; }
    Engine::UI::SpriteRef RewardCurrencySprite() const { return _rewardCurrencySprite; }

    const std::vector<std::unique_ptr<LevelProgress::LevelUpReward>>& Rewards() const { return _rewards; }
    int ShowingRewardIndex() const { return _showingRewardIndex; }
    bool CanSkip() const { return _canSkip; }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void GenerateRewards();
    void ShowReward();
    void RemoveXPFlyingAnimation();

    ResourcePanelManager* _resourcePanelManager = nullptr;
    DataManager* _dataManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    Engine::EventToken _analyticsToken = 0;
    Engine::EventToken _chainToken = 0;
    std::shared_ptr<LevelUpDialogState> _state;
    std::vector<std::unique_ptr<LevelProgress::LevelUpReward>> _rewards;
    int _showingRewardIndex = 0;
    bool _canSkip = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    std::string _newLevelLabel;
    std::string _rewardLabel;
    Engine::UI::SpriteRef _rewardSprite;
    Engine::UI::SpriteRef _additionalRewardSprite;
    std::string _rewardsCountLabel;
    Engine::Color _rarityColor = Engine::Color::White();
    Engine::UI::SpriteRef _rewardCurrencySprite;
};

}  // namespace Marvane::Contexts::LevelUp
