/*
 * Declares the screen's binding context, which works from one cached state object per board. The
 * Update methods and the reward check take such a state, while the accessors hand the results to
 * outside readers: two row lists, the countdown and toggle texts, and the flags. Replies from the
 * backend come in through separate read and failure handlers, each told which board it answers
 * for. The state objects belong to the context, and the row lists are shared with whoever asks for
 * them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/binding/ObservableList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"
#include "progression/GlobalLeaderboardState.h"

namespace Engine {
// The members below hold just pointers to these types, so forward declarations are enough here.
// Code that calls into them has to include their full headers.
class GameObject;
}
namespace Engine::UI {
class CanvasGroup;
}
namespace UI::Components::Toggles {
class ButtonBasedCustomToggle;
}
namespace Marvane {
class DataManager;
namespace Dialogs {
class DialogManager;
}
namespace Contexts {
class GlobalLeaderBoardRewardContext;
}
}  // namespace Marvane

namespace Marvane::Contexts::GlobalLeaderboard {

// The leaderboard screen: the top 50 and the player's own row of the continent board (shown
// first) and of the global board, one read per board per opening, the time left in the season,
// and the season reward check once a board has loaded.
class GlobalLeaderboardDialogContext : public Dialogs::BaseDialogContext {
public:
    using Items = Binding::ObservableList<std::shared_ptr<GlobalLeaderboardItem>>;

    // Template references.
    Engine::UI::SpriteRef backGroundImg;
    Engine::Color backGroundClr = Engine::Color::White();
    ::UI::Components::Toggles::ButtonBasedCustomToggle* globalLeaderboardToggle = nullptr;
    ::UI::Components::Toggles::ButtonBasedCustomToggle* localLeaderboardToggle = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;
    Engine::GameObject* noDataObject = nullptr;
    GlobalLeaderBoardRewardContext* _globalLeaderBoardRewardContext = nullptr;

    void ChangeStateTo(LeaderboardTypeId id);
    void UpdateLeaderboardUI(bool isLoading);
    // `read` may be null: the state's constructor accepts that and starts at version 0.
    GlobalLeaderboardState& GetState(LeaderboardTypeId id, const GameBackend::GetLeaderboardResult* read);
    void UpdatePlayersList(const GlobalLeaderboardState& state);
    void UpdateMinePlayersList(const GlobalLeaderboardState& state);
    void UpdateCountdownText(const GlobalLeaderboardState& state);
    // Takes the state as non-const, unlike the list and countdown updates, which can only read the
    // cached state they are given.
    void UpdateVersion(GlobalLeaderboardState& state, const GameBackend::GetLeaderboardResult& read);
    void ActivateRewardContent(const GlobalLeaderboardState& state);
    void ShareResults();
    void OnClosedHandler(Dialogs::DialogTypeId type);

    // Hands out shared ownership of the list itself, not a copy. Change the list in place: putting
    // a new list into _items would leave earlier callers holding the old one.
    std::shared_ptr<Items> PlayerItems() const { return _items; }
    std::shared_ptr<Items> MinePlayersItems() const { return _minePlayersItems; }
    const std::string& TimeToReset() const { return _timeToReset; }
    const std::string& GlobalToggleText() const { return _globalToggleText; }
    const std::string& LocalToggleText() const { return _localToggleText; }
    bool IsLoading() const { return _isLoading; }
    bool IsGlobalLeaderboard() const { return _isGlobalLeaderboard; }
    LeaderboardTypeId CurrentTypeId() const { return _currentTypeId; }
    const std::vector<std::unique_ptr<GlobalLeaderboardState>>& States() const { return _states; }

    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Engine::Routine CountdownTimers();
    // The board's id comes with the reply, because the board on show may be a different one by the
    // time the answer arrives.
    void OnBoardRead(LeaderboardTypeId id, const GameBackend::GetLeaderboardResult& read);
    void OnBoardFailed(LeaderboardTypeId id);
    void FindMineRow(LeaderboardTypeId id);

    std::shared_ptr<Items> _items = std::make_shared<Items>();
    std::shared_ptr<Items> _minePlayersItems = std::make_shared<Items>();
    // Held through unique_ptr so that a reference to a state stays valid when the vector grows:
    // only the pointers move. Erasing an entry ends that state's life.
    std::vector<std::unique_ptr<GlobalLeaderboardState>> _states;
    // This starting value and _isGlobalLeaderboard = false describe the same choice, the continent
    // board, so change them together.
    LeaderboardTypeId _currentTypeId = LeaderboardTypeId::TotalPointsByContinent;
    std::string _myBackendPlayerId;
    Dialogs::DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    Engine::EventToken _closedToken = 0;
    std::string _timeToReset;
    std::string _globalToggleText;
    std::string _localToggleText;
    bool _isLoading = false;
    bool _isGlobalLeaderboard = false;
    // Lifetime marker; the number in it carries no data. A callback that may outlive the context
    // can hold a weak_ptr to it and test whether it has expired. Holding a shared_ptr copy would
    // keep the marker alive and defeat the test.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::Contexts::GlobalLeaderboard
