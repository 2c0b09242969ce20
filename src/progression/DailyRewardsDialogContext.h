/*
 * Models the dialog with the day's trophy cards and the animated bar beneath them. The dialog is
 * opened with a state object whose options say what to hide and how many trophies to animate. A
 * card's Init receives its threshold, the player's trophies, the claims, that state and the bar,
 * and a claim is reported back through a callback without arguments. While the bar animates it
 * publishes the trophy value shown, and the card has a handler taking the same int. Cards and
 * dialog keep subscription tokens and raw manager pointers, so listening has to end before they go
 * away.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/RewardItemContent.h"
#include "backend/staticdata/DailyRewardItemSettingObject.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class RectTransform;
}  // namespace Engine
namespace Engine::UI {
class HorizontalLayoutGroup;
class Image;
}  // namespace Engine::UI
namespace Model {
class UserDailyRewards;
}
namespace Core::Managers {
class ShopManager;
}

namespace Marvane {
class DailyRewardsManager;
class DataManager;
class Lootbox;
class TutorialManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts::DailyReward {
// The card takes the bar by pointer and the bar lists cards, so one has to be named before it is
// defined. The bar lives in DailyReward and the cards in DailyRewards, two namespaces that differ
// by one letter.
class DailyRewardProgressBarContext;
}

namespace Marvane::Contexts::DailyRewards {

// Options for one opening of the dialog, passed around as a shared_ptr. The fields are public and
// not const, so a change made by one holder is seen by the others.
class DailyRewardsDialogState : public IDialogState {
public:
    DailyRewardsDialogState(bool hideLobbyBtn_, bool hideResourcePanel_, std::int32_t trophiesGainedFromRace_,
                            bool disableClaimButtonsOnOpening_)
        : hideLobbyBtn(hideLobbyBtn_),
          hideResourcePanel(hideResourcePanel_),
          trophiesGainedFromRace(trophiesGainedFromRace_),
          disableClaimButtonsOnOpening(disableClaimButtonsOnOpening_) {}

    bool hideLobbyBtn = false;
    bool hideResourcePanel = false;
    // Trophies just won; above 0 the bar animates up to today's trophies.
    std::int32_t trophiesGainedFromRace = 0;
    // Every card starts locked and unlocks only as the animated bar passes it.
    bool disableClaimButtonsOnOpening = false;
};

enum class DailyRewardState : int { CannotClaim = 0, CanClaim = 1, Claimed = 2 };

// One container's card: its box, the claim button with the threshold or the claim text, and the
// dot on the bar.
class DailyRewardItemContext : public Marvane::MonoContext {
public:
    using Contents = std::vector<RewardItemContent>;

    DailyRewardItemContext();
    // Defined out of line because destroying _lootbox needs the complete Lootbox type, which this
    // header only forward declares.
    ~DailyRewardItemContext() override;

    // Template fields.
    DailyRewardId dailyRewardId = DailyRewardId::SmallLootbox;
    Engine::UI::Image* lootboxImage = nullptr;
    Engine::GameObject* tropheyBtnImage = nullptr;
    Engine::GameObject* checkImage = nullptr;
    Engine::GameObject* glowImage = nullptr;

    Engine::Event<> OnClaimed;

    // The settings and the bar come as raw pointers and the claims map by reference, so the caller
    // keeps ownership of all three. The card has fields for the settings, the bar and the handler,
    // but none for the claims map or the dialog state.
    void Init(int limitPoints, int playerTrophyPoints, const std::map<std::string, bool>& claimedRewards,
              const ::Model::StaticDatas::DailyRewardItemSettingObject* settings,
              std::shared_ptr<DailyRewardsDialogState> dailyRewardsDialogState,
              DailyReward::DailyRewardProgressBarContext* dailyRewardProgressBarContext,
              std::function<void()> onClaimedHandler);
    void UpdateUIElements(const ::Model::StaticDatas::DailyRewardItemSettingObject* settings);
    // Takes the same vector type that DailyRewardsManager::ClaimReward passes to its onContent
    // callback, so it can serve as the target of a claim. Being virtual, it lets a derived card
    // react differently to the same grant.
    virtual void OnClaimedHandler(const Contents& contents);
    void SetItemId(const ::Model::StaticDatas::DailyRewardItemSettingObject* settings);
    void SetItemId(const std::string& itemId) { _itemId = itemId; }
    // Static, so the answer cannot come from a card's own _state or _limitPoints. The claims map
    // is not among the arguments, so a claim already made has to be recognized outside this
    // method.
    static DailyRewardState GetClaimState(int limitPoints, int playerTrophyPoints,
                                          const DailyRewardsDialogState* dailyRewardsDialogState);

    // Bound commands.
    void ClaimItem();
    void OnInfoBtnClicked();

    int LimitPoints() const { return _limitPoints; }
    DailyRewardState State() const { return _state; }
    const std::string& ItemId() const { return _itemId; }
    Engine::UI::SpriteRef CaseSprite() const { return _caseSprite; }
    Engine::UI::SpriteRef ButtonSprite() const { return _buttonSprite; }
    const std::string& ButtonText() const { return _buttonText; }
    Engine::UI::SpriteRef DotSprite() const { return _dotSprite; }
    bool IsInteractible() const { return _isInteractible; }

    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void OnUpdateAnimation(int shownTrophies);
    void OnShortUpdated();
    void OnDialogClosed(int type);
    void FlyReward();
    const ::Model::StaticDatas::DailyRewardItemContainer* Container() const;
    void FollowBar(DailyReward::DailyRewardProgressBarContext* bar);
    void StopListeningToUser();
    void StopListeningToDialogs();

    DailyRewardState _state = DailyRewardState::CannotClaim;
    std::string _itemId;
    int _limitPoints = 0;
    std::unique_ptr<Lootbox> _lootbox;
    const ::Model::StaticDatas::DailyRewardItemSettingObject* _settings = nullptr;
    Contents _claimedContent;
    Engine::Ref<DailyReward::DailyRewardProgressBarContext> _dailyRewardProgressBarContext;
    std::function<void()> _onClaimedHandler;
    // A token is useful only together with the event that issued it, so that event has to be
    // reachable when listening stops. Zero is the value before a subscription.
    Engine::EventToken _claimedToken = 0;
    Engine::EventToken _barToken = 0;
    Engine::EventToken _shortUpdateToken = 0;
    // Held as void*, so it serves for comparing addresses; it cannot be dereferenced without a
    // cast.
    void* _shortUpdateUser = nullptr;
    Engine::EventToken _closedToken = 0;

    Core::Managers::ShopManager* _shopManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    DailyRewardsManager* _dailyRewardsManager = nullptr;

    Engine::UI::SpriteRef _caseSprite;
    Engine::UI::SpriteRef _buttonSprite;
    std::string _buttonText;
    Engine::UI::SpriteRef _dotSprite;
    bool _isInteractible = false;
};

}  // namespace Marvane::Contexts::DailyRewards

namespace Marvane::Contexts::DailyReward {

// The bar of today's trophies under the cards: a handle at the trophies shown and a fill up to it.
// After a match it animates once from the trophies before the match to today's.
class DailyRewardProgressBarContext : public Marvane::MonoContext {
public:
    using Card = DailyRewards::DailyRewardItemContext;

    // Template fields.
    Engine::RectTransform* tropheyPointSliderHandler = nullptr;
    Engine::RectTransform* barFillImage = nullptr;
    // A separate vector from the dialog's field of the same name: filling one does not fill the
    // other. The pointers do not own the cards.
    std::vector<Card*> dailyRewardItems;
    // The animation's length in seconds.
    float _barAnimationSpeed = 1;
    // Easing over 0..1.
    std::function<float(float)> _animationCurve = [](float t) { return t; };

    // The trophy value the bar shows while it animates.
    Engine::Event<int> OnUpdateAnimation;

    // trophyPoints is the final total, not the starting point: with 50 trophies today and 20 of
    // them gained in the match, the count before the match is 30.
    void UpdateUI(int trophyPoints, int maxPoints, int trophiesGainedFromRace, bool animate);
    float AnimateBar(int trophyPoints, int maxPoints, int trophiesGainedFromRace);
    bool CanBeAnimated() const;
    // The handle's position for a trophy value, between the cards around it.
    Engine::Vector2 HandlePosition(float points) const;

    float BarFill() const { return _barFill; }
    bool IsActiveSlider() const { return _isActiveSlider; }
    const std::string& TropheyPointsLabel() const { return _tropheyPointsLabel; }
    bool AnimationPlayed() const { return _animationPlayed; }

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    // The parameters are taken by value because the routine outlives the call that starts it, so
    // references to the caller's locals could dangle once it resumes.
    Engine::Routine Animate(int trophyPoints, int maxPoints, int gained);
    void SetFill(int points, int maxPoints);
    void SetSlider(bool active);
    void SetLabel(std::string label);
    void MoveHandle(Engine::Vector2 position);

    Engine::RoutineHandle _animationCor;
    // Kept apart from _animationPlayed so that a run that has begun can be told from one that has
    // ended. Only the latter has an accessor.
    bool _animationStarted = false;
    bool _animationPlayed = false;
    float _barFill = 0;
    bool _isActiveSlider = false;
    std::string _tropheyPointsLabel;
};

}  // namespace Marvane::Contexts::DailyReward

namespace Marvane::Contexts {

// The daily trophy road: today's containers as cards under the trophy bar, and the time left in
// the day.
class DailyRewardsDialogContext : public Dialogs::BaseDialogContext {
public:
    // Template references.
    DailyReward::DailyRewardProgressBarContext* progressBarContext = nullptr;
    std::vector<DailyRewards::DailyRewardItemContext*> dailyRewardItems;
    Engine::GameObject* lobbyBtn = nullptr;
    Engine::UI::HorizontalLayoutGroup* horizontalLayoutGroup = nullptr;

    const std::vector<DailyRewards::DailyRewardItemContext*>& DailyRewardItems() const { return dailyRewardItems; }
    const std::string& UpdateTimeLabel() const { return _updateTimeLabel; }
    int TrophyPoints() const { return _trophyPoints; }
    int MaxPoints() const { return _maxPoints; }

    // The tutorial's bar animation: the seconds it lasts.
    float AnimateBar();
    void OnLobbyButtonClickHandler();

    void Enable() override;
    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void UpdateUI();
    // Has the signature of the card's onClaimedHandler. Without arguments the dialog learns that a
    // claim happened, but not from which card or with what contents.
    void OnClaimed();
    bool InTutorial() const;
    void StopListening();

    const ::Model::StaticDatas::DailyRewardItemSettingObject* _dailyRewardsSettingsData = nullptr;
    std::shared_ptr<DailyRewards::DailyRewardsDialogState> _lastState;
    int _trophyPoints = 0;
    int _trophiesGainedFromRace = 0;
    int _maxPoints = 0;
    DailyRewardsManager* _dailyRewardManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    Engine::EventToken _recordToken = 0;
    void* _recordUser = nullptr;
    Engine::RoutineHandle _tutorialStart;
    std::string _updateTimeLabel;
};

}  // namespace Marvane::Contexts
