#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/IDialogState.h"
#include "backend/RewardItemContent.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"
#include "progression/LootboxItemViews.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/LootboxOpeningState.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class RawImage;
class Text;
}  // namespace Engine::UI

namespace Marvane::DTO {
class CalendarEvent;
}

namespace Marvane {

class LootboxItem;
class LootboxOpeningRenderer;

// A reward row and the badge its cell shows.
struct RewardBonus {
    RewardItemContent content;
    std::string bonusLabel;
};

}  // namespace Marvane

namespace Marvane::Contexts {

// The screen after a match: what the match earned, first as a grid, then, after the open button,
// revealed one by one at each press of the pointer. It credits nothing but a level reached,
// whose reward it claims as it opens; it leads on to the level-up screen, the trophy road or the
// lobby, or replays a match.
class MatchRewardDialogContext : public Dialogs::BaseDialogContext {
public:
    using EventList = std::vector<std::shared_ptr<DTO::CalendarEvent>>;

    static constexpr float OPEN_DELAY = 0.5f;

    // The view's parts, set by its template.
    std::string gridItemTemplate;
    std::string bigItemTemplate;
    Engine::UI::RawImage* _output = nullptr;
    Engine::GameObject* _counter = nullptr;
    Engine::UI::Text* _textCounter = nullptr;
    Engine::GameObject* _openButton = nullptr;
    std::vector<LootboxPanel> _panels;
    std::vector<LootboxPanel> _itemContainers;
    Engine::UI::SpriteRef _backgroundSprite;
    Engine::GameObject* _victoryDecorations = nullptr;
    Engine::UI::Text* _continueButtonText = nullptr;
    std::string continueKey = "tutorial_button_continue_continue";
    std::string lobbyKey = "gameplay_final_screen_lobby";
    LootboxOpeningRenderer* _renderer = nullptr;

    // The replay button's notice with the chain the reward was shown in.
    Engine::Event<LootBoxOpeningChainType> OnReplay;

    void OnOpenButtonClickHandler();
    void OnContinueButtonClickHandler();
    void OnCloseButtonClickHandler();
    void OnReplayButtonClickHandler();

    void Enable() override;
    void Disable() override;
    void Destroy() override;
    void Update() override;
    bool WantsUpdate() const override { return true; }

    // For the tests and the screens that look at it.
    const std::shared_ptr<LootboxOpeningState>& State() const { return _state; }
    LootboxPanelType CurrentPanel() const { return _currentPanel; }
    int CurrentItemIndex() const { return _currentItemIndex; }
    const std::vector<LootboxItem*>& GridItems() const { return _gridItems; }
    const std::vector<RewardBonus>& ShownRows() const { return _shownRows; }
    LootboxItem* BigItem() const { return _bigItem; }
    Dialogs::DialogTypeId NextDialog() const { return _nextDialog; }
    const Dialogs::DialogStatePtr& NextDialogState() const { return _nextDialogState; }
    const std::string& ContinueTextKey() const { return _continueTextKey; }

    // The container for `count` shown rows: small below 4, medium at 4, big above.
    static LootboxPanelType ContainerTypeFor(std::size_t count);
    // A row as its cell shows it: a coin row multiplied by a triple-coins event of the match with
    // a multiplier above 0 (halves to even), with the badge "x{multiplier}"; other rows as they are.
    static RewardBonus GetBonus(const RewardItemContent& row, const EventList& matchEvents);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;

private:
    void AddEventRows();
    void DecideNextDialog();
    void BuildSummary();
    void ClearGrid();
    void ShowPanel(LootboxPanelType type);
    void RevealNext();
    void SetCounter(int count);
    const LootboxPanel* Container(LootboxPanelType type) const;
    void CancelDelay();
    EventList MatchEvents() const;

    std::shared_ptr<LootboxOpeningState> _state;
    std::vector<RewardBonus> _shownRows;
    std::vector<LootboxItem*> _gridItems;
    std::vector<std::unique_ptr<LootboxItemViewBehaviorBase>> _viewBehaviors;
    LootboxItem* _bigItem = nullptr;
    int _currentItemIndex = -1;
    LootboxPanelType _currentPanel = LootboxPanelType::Summary;
    Dialogs::DialogTypeId _nextDialog = Dialogs::DialogTypeId::LobbyDialog;
    Dialogs::DialogStatePtr _nextDialogState;
    std::string _continueTextKey;
    Tweening::SequenceHandle _openDelay;
    Engine::EventToken _replayToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::Contexts
