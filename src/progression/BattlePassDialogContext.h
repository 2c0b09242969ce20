/*
 * Declares the battle pass screen together with the dots and reward cells it keeps lists of. A
 * level's data row goes into a cell along with a flag for the free or the star-pass side, and a
 * cell that cannot be claimed reports back through the callback it was given. The screen holds
 * plain pointers to its cells, dots and managers, next to routine handles and event tokens that
 * must be released while their targets still exist. Header texts are kept as strings behind bound
 * properties.
 */
#pragma once

#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"
#include "progression/EventPassReward.h"

namespace Engine {
// Pointers and references to the forward-declared types are enough for this header. A member held
// by value would need the type's full definition.
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class CanvasGroup;
class Image;
class ScrollRect;
}  // namespace Engine::UI
namespace Core::Managers {
class ShopManager;
}
namespace Model {
class User;
}
namespace Marvane::StaticDatas::Karts {
struct KartStaticData;
struct KartSkinStaticData;
}  // namespace Marvane::StaticDatas::Karts
namespace Marvane::StaticDatas::Drivers {
struct DriverSuitStaticData;
}
namespace Marvane::DTO {
class BattlePassEvent;
class CalendarEvent;
}  // namespace Marvane::DTO

namespace Marvane {

class CalendarEventsManager;
class DataManager;
class IgnoreSafeAreaPool;
class ResourcePanelManager;
namespace Dialogs {
class DialogManager;
}

// The zero value is Done, not Undone, so a value-initialised state would read as finished. That is
// why the fields of this type below name Undone explicitly.
enum class BattlePassProgressState : int { Done = 0, Current = 1, Undone = 2 };

// One row of a dot's look table: the state is the key, the icon and the text colour are what it
// selects.
struct BattlePassProgressDotState {
    BattlePassProgressState state = BattlePassProgressState::Undone;
    Engine::UI::SpriteRef icon;
    Engine::Color textColor = Engine::Color::White();
};

// A numbered dot of a pass's progress track.
class BattlePassProgressDot : public MonoContext {
public:
    Engine::GameObject* SelfObject = nullptr;
    int Level = 0;
    // Template fields.
    Engine::UI::Image* _icon = nullptr;
    Engine::UI::Text* _text = nullptr;
    // Searched by state, so order matters only between duplicates: with two Current entries, the
    // earlier one supplies icon and colour and the later one is never reached.
    std::vector<BattlePassProgressDotState> _states;

    void Init(const BattlePassProgress& progress);
    // The look of the first entry of `_states` with that state; nothing without one.
    void SetProgressState(BattlePassProgressState state);
    BattlePassProgressState State() const { return _state; }
    void Dispose();

private:
    BattlePassProgressState _state = BattlePassProgressState::Undone;
};

// One battle-pass cell: the free or the star-pass reward of a level.
class BattlePassReward : public EventPassReward {
public:
    using CantClaimCallback = std::function<void(BattlePassReward&)>;

    // Needed beside Data because a progress row carries both a freeRewardId and a paidRewardId.
    // This flag tells which of the two the cell stands for.
    bool IsFree = true;
    BattlePassProgress Data;
    // May be empty. Calling an empty std::function throws std::bad_function_call, so it has to be
    // tested before use.
    CantClaimCallback OnCantClaimed;
    // Template fields.
    Engine::GameObject* _rarityContainer = nullptr;
    // A list of pairs and not a map: finding a rarity's object means walking the list, and nothing
    // in the type rules out a rarity that is listed twice or not at all.
    std::vector<std::pair<Enumerators::KartRarity, Engine::GameObject*>> _kartRarity;
    std::vector<std::pair<Enumerators::KartSkinRarity, Engine::GameObject*>> _kartSkinRarity;

    void Init(const BattlePassProgress& progress, bool isFree, CantClaimCallback onCantClaimed);
    void SetKartRarity(Enumerators::KartRarity rarity);
    void SetKartSkinRarity(Enumerators::KartSkinRarity rarity);

    // The claim button's press.
    void OnClaimHandler() override;
    void OnClaimFinished(bool success) override;
    // Always interactable, so a tap on a cell that cannot be claimed reaches OnClaimHandler.
    void SetInteractableClaimBtn(bool claimed, bool canBeClaimed) override;
    void OnDestroy() override;

private:
    void OnUserUpdated();
    void StopListeningToUser();

    bool _successfulyClaimed = false;
    ::Model::User* _listenedUser = nullptr;
    Engine::EventToken _userToken = 0;
};

// The battle pass screen: the season's level columns with a star-pass and a free cell each, the
// numbered progress track, the header with the level and its stars, and the star-pass block.
class BattlePassDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr float SCROLL_SECONDS = 0.5f;
    static constexpr float SNAP_MARGIN = 50;

    // Template fields.
    Engine::Transform* _paidRewardsContainer = nullptr;
    Engine::Transform* _freeRewardsContainer = nullptr;
    Engine::Transform* _dotsContainer = nullptr;
    Engine::UI::Image* _rewardsProgress = nullptr;
    Engine::UI::Image* _levelProgress = nullptr;
    Engine::GameObject* _starPassInactive = nullptr;
    Engine::GameObject* _starPassActive = nullptr;
    Engine::UI::CanvasGroup* _canvasGroup = nullptr;
    Engine::UI::ScrollRect* _scroll = nullptr;
    std::string rewardTemplate;
    std::string dotTemplate;
    IgnoreSafeAreaPool* ignoreSafeAreaPool = nullptr;

    // Gives out the member itself, not a copy. A caller sees later changes to the list, and its
    // iterators may break when cells are added or cleared.
    const std::vector<BattlePassReward*>& Rewards() const { return _rewards; }
    const std::vector<BattlePassProgressDot*>& ProgressDots() const { return _progressDots; }
    const std::string& LevelText() const { return _levelText; }
    const std::string& LevelProgressText() const { return _levelProgressText; }
    const std::string& TitleText() const { return _titleText; }
    const std::string& BuyButtonText() const { return _buyButtonText; }
    const std::string& ActivatedButtonText() const { return _activatedButtonText; }
    // The cell the screen scrolls to at opening; none when there is none.
    BattlePassReward* ScrollTarget() const { return _scrollTarget; }

    void Enable() override;
    void Destroy() override;

    // Buttons.
    void BackButtonHandler();
    void BuyPassButtonHandler();

    void FillRewards(const DTO::BattlePassEvent& event);
    void LoadStarPassState(bool fetchInventory);
    void UpdateStarPassState();
    void ScrollToFirstUnclaimedReward(const DTO::BattlePassEvent& event);
    void UpdateRewardsProgressUI(const DTO::BattlePassEvent& event);
    void ClearRewards();
    Engine::Vector2 GetSnapPosition(Engine::RectTransform* target) const;
    Engine::UI::SpriteRef GetSprite(const EventPassRewardCustomData& data) const;
    // Returns two results through references to the caller's pointers. Being static, it can read
    // nothing of the screen, so the answer depends on the reward data and on global services
    // alone.
    static void GetKartData(const EventPassRewardCustomData& data, const StaticDatas::Karts::KartStaticData*& kart,
                            const StaticDatas::Karts::KartSkinStaticData*& skin);
    static const StaticDatas::Drivers::DriverSuitStaticData* GetDriverSuitData(const EventPassRewardCustomData& data);

    void OnClaimingStatusChanged(bool isLoading);
    void OnCantClaimedRewardHandler(BattlePassReward& cell);
    // Has the same empty signature as BattlePassPopupBuyDialogContext::OnSuccessPurchase, which is
    // raised after the player data was refreshed and so carries no content.
    void OnStarPassPurchased();
    // Matches BattlePassPopupState::ConfirmCallback, the route by which the star-pass offer hands
    // back the granted content.
    void OnConfirmHandler(const std::vector<RewardItemContent>& content);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;
    // Takes the base event by pointer, so it can be null and has to be narrowed to BattlePassEvent
    // before FillRewards or UpdateRewardsProgressUI can use it.
    virtual void OnDialogOpened(const DTO::CalendarEvent* event);

private:
    // The bundles are the one argument that can be null, as the catalog is passed by pointer while
    // the others are references.
    void SetupCell(BattlePassReward& cell, const std::vector<GameBackend::CatalogItem>* bundles,
                   const SeasonEventsClaimBehaviorFactory& factory, const DTO::BattlePassEvent& event);
    BattlePassReward* AddCell(const BattlePassProgress& row, bool isFree);
    void SetTitle();
    void UpdateUIForIgnoreSafeAreaObjects();
    void StopListening();
    // Takes the backing string by reference and the property by name. The name is plain text that
    // the compiler cannot check, so it must equal the one registered in DeclareProperties.
    void SetText(std::string& field, std::string value, const char* property);

    std::vector<BattlePassReward*> _rewards;
    std::vector<BattlePassProgressDot*> _progressDots;
    // Does not keep the cell alive, so it must be reset when the cells are destroyed.
    BattlePassReward* _scrollTarget = nullptr;
    // A count can stand for overlapping claims: with two running, the end of one leaves 1, where a
    // flag would already read as idle.
    int _claimsRunning = 0;
    // Three separate handles, so that one routine can be stopped or restarted without touching the
    // other two.
    Engine::RoutineHandle _updateRewardsUICrt;
    Engine::RoutineHandle _scrollCrt;
    Engine::RoutineHandle _safeAreaCrt;

    DataManager* _dataManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    CalendarEventsManager* _eventsManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    Engine::EventToken _inventoryToken = 0;
    Engine::EventToken _purchaseToken = 0;
    Engine::EventToken _orientationToken = 0;

    std::string _levelText;
    std::string _levelProgressText;
    std::string _titleText;
    std::string _buyButtonText;
    std::string _activatedButtonText;
};

}  // namespace Marvane
