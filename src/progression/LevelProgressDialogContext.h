#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/staticdata/LevelProgressTable.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine
namespace Engine::UI {
class GridLayoutGroup;
class HorizontalLayoutGroup;
class ScrollRect;
}  // namespace Engine::UI
namespace Marvane {
class DataManager;
class LocalizationManager;
}  // namespace Marvane
namespace Model {
class UserProgressContainer;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartStaticDataContainer;
}  // namespace Marvane::StaticDatas::Karts

namespace Marvane::Contexts::LevelProgress {

using LevelProgressData = ::Model::StaticDatas::LevelProgress::LevelProgressData;

class LevelProgressDialogState : public IDialogState {
public:
    explicit LevelProgressDialogState(bool activeContinueBtns_) : activeContinueBtns(activeContinueBtns_) {}
    bool activeContinueBtns = false;
};

// One point of the road's bar.
class LevelPointContext : public Marvane::MonoContext {
public:
    LevelProgressData LevelData;

    // Reached (black label, reached picture) when the row's border is strictly below the XP.
    void Init(const LevelProgressData& levelData, int playerXP, Engine::UI::SpriteRef reachedPointdSprite,
              Engine::UI::SpriteRef notReachedPointSprite);
    void SetAsCurrentLevel();

    std::string LevelLabel() const { return _levelLabel; }
    Engine::UI::SpriteRef PointSprite() const { return _pointSprite; }
    bool IsCurrentLvl() const { return _isCurrentLvl; }
    Engine::Color LevelLabelColor() const { return _levelLabelColor; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    std::string _levelLabel;
    Engine::UI::SpriteRef _pointSprite;
    bool _isCurrentLvl = false;
    Engine::Color _levelLabelColor = Engine::Color::White();
};

// A rarity look of a card: the objects shown for one kart rarity.
struct KartPartsItemViewData {
    Enumerators::KartRarity Type = Enumerators::KartRarity::Common;
    std::vector<Engine::GameObject*> Objects;
};

// A reward card under a point: coins, a kart the level unlocks, or a kart's parts.
class LevelProgressCardContext : public Marvane::MonoContext {
public:
    std::vector<KartPartsItemViewData> _kartPartsItemViews;

    void Init(Engine::UI::SpriteRef rewardSprite, const std::string& rewardLabel, const LevelProgressData& levelData,
              int playerXP);
    // Checked once the XP reaches the row's border.
    void SetActiveCheckMark(const LevelProgressData& levelData, int playerXP);
    // Shows the objects of the looks of `rarity` and hides every other look's.
    void DefineKartRarity(Enumerators::KartRarity rarity);

    Engine::UI::SpriteRef RewardSprite() const { return _rewardSprite; }
    std::string RewardLabel() const { return _rewardLabel; }
    bool IsActiveCheckMark() const { return _isActiveCheckMark; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::UI::SpriteRef _rewardSprite;
    std::string _rewardLabel;
    bool _isActiveCheckMark = false;
};

class LevelProgressKartCardContext : public LevelProgressCardContext {
public:
    void Init(const StaticDatas::Karts::KartStaticData& kart, const LocalizationManager* localization,
              const LevelProgressData& levelData, int playerXP);
    Engine::Color RarityColor() const { return _rarityColor; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;
    Engine::Color _rarityColor = Engine::Color::White();
};

class LevelProgressKartPartsCardContext : public LevelProgressCardContext {
public:
    void Init(const std::pair<const Enumerators::KartId, int>& parts, const StaticDatas::Karts::KartStaticData& kart,
              const LocalizationManager* localization, const LevelProgressData& levelData, int playerXP);
    Engine::Color RarityColor() const { return _rarityColor; }
    Engine::UI::SpriteRef PartsSprite() const { return _partsSprite; }
    std::string CountLabel() const { return _countLabel; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::Color _rarityColor = Engine::Color::White();
    Engine::UI::SpriteRef _partsSprite;
    std::string _countLabel;
};

// The column of cards under one point: coins (not at level 1), the karts the level unlocks
// (default karts left out), the kart parts; four at most.
class LevelRewardsContainerContext : public Marvane::MonoContext {
public:
    static constexpr int MAX_CARDS = 4;

    LevelProgressData LevelData;
    Engine::UI::GridLayoutGroup* gridContainer = nullptr;
    std::string coinsCardTemplate;
    std::string kartCardTemplate;
    std::string kartPartsCardTemplate;

    void Init(const LevelProgressData& levelData, int playerXP, const DataManager* data);
    const std::vector<LevelProgressCardContext*>& Cards() const { return _cards; }
    void OnDestroy() override;

private:
    void CreateRewards(int playerXP);
    template <typename Card>
    Card* MakeCard(const std::string& name);

    std::vector<LevelProgressCardContext*> _cards;
    Engine::RoutineHandle _centreLastCard;
};

// The levels road: a point per level along a bar filled up to the player's XP, and the column of
// rewards under each, centred on the current level. Opened from the level-up screen (with a
// state) its continue button leads to the daily trophy road or the lobby.
class LevelProgressDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr float POINT_IMAGE_OFFSET = 29;
    static constexpr float CENTRE_DURATION = 0.5f;

    std::string levelPointTemplate;
    std::string rewardsColumnTemplate;
    Engine::RectTransform* barContainer = nullptr;
    Engine::RectTransform* rewardsContainer = nullptr;
    Engine::UI::ScrollRect* scrollRect = nullptr;
    Engine::RectTransform* currLevelBgImage = nullptr;
    Engine::RectTransform* middleBackgound = nullptr;
    Engine::UI::SpriteRef reachedPointdSprite;
    Engine::UI::SpriteRef notReachedPointSprite;
    Engine::RectTransform* progressTitlePos = nullptr;
    Engine::RectTransform* barBGImage = nullptr;
    Engine::RectTransform* barFillImage = nullptr;
    Engine::UI::HorizontalLayoutGroup* horizontalLayoutGroup = nullptr;

    void ContinueBtnClick();
    void BackBtnClick();

    void Enable() override;
    void Destroy() override;
    // The layout at the current XP: now the progress label, next frame the positions.
    void UpdateUI();

    std::string ProgressLabel() const { return _progressLabel; }
    bool IsMaximumLevel() const { return _isMaximumLevel; }
    std::string ContinueBtnLabel() const { return _continueBtnLabel; }

    const std::vector<LevelPointContext*>& LevelPoints() const { return _levelPointItems; }
    const std::vector<LevelRewardsContainerContext*>& RewardColumns() const { return _levelRewardsContainers; }
    LevelPointContext* CurrentLevelPoint() const { return _currLevelPoint; }
    LevelPointContext* NextLevelPoint() const { return _nextLevelPoint; }
    LevelRewardsContainerContext* CurrentRewardColumn() const { return _curLevelRewardContainer; }
    std::size_t PendingFrameCalls() const;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void CreateLevelItems();
    void RefreshLevelProgress();
    void OnUserProgressUpdateHandler();
    void NextFrame(std::function<void()> step);
    void StopPendingCalls();
    void SetProgressTitlePosition();
    void SetBarValue();
    void SetBarHeight();
    void SetCurrentColumnHighlight();
    void CentreOnCurrentLevel();
    int PlayerXP() const;

    DataManager* _dataManager = nullptr;
    ::Model::UserProgressContainer* _progress = nullptr;
    Engine::EventToken _progressToken = 0;
    std::shared_ptr<LevelProgressDialogState> _state;
    std::vector<LevelPointContext*> _levelPointItems;
    std::vector<LevelRewardsContainerContext*> _levelRewardsContainers;
    LevelPointContext* _currLevelPoint = nullptr;
    LevelPointContext* _nextLevelPoint = nullptr;
    LevelRewardsContainerContext* _curLevelRewardContainer = nullptr;
    std::vector<Engine::RoutineHandle> _pendingCalls;
    Tweening::TweenHandle _centreTween;
    bool _tutorialLevelProgressIsDone = false;

    std::string _progressLabel;
    bool _isMaximumLevel = false;
    std::string _continueBtnLabel;
};

}  // namespace Marvane::Contexts::LevelProgress
