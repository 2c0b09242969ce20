#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "matchui/LeaderboardsItem.h"
#include "matchui/RaceDialogStates.h"
#include "platform/engine/Time.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Marvane {
class GameplayManager;
class MatchPlayerData;
class ResourcePanelManager;
class SceneManager;
class SoundManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

class DriverObjectSelector;

// The results of a match in the main scene: the ranking, the own row and figures, the podium of
// the first drivers on a victory (or the defeat look), sharing a picture of the screen, and
// continue, which leads to the match rewards (or back to the lobby after a leave).
class RaceResultsDialogContext : public Dialogs::BaseDialogContext {
public:
    // The own row's place in the view.
    static constexpr const char* MyRankingPath = "Leaderboards/MyRanking";
    // The podium's moves, one drawn per place.
    static constexpr Enumerators::DriverMove VictoryMoves[] = {
        Enumerators::DriverMove::Cheer, Enumerators::DriverMove::Cry, Enumerators::DriverMove::HeyYou,
        Enumerators::DriverMove::Idle, Enumerators::DriverMove::Punching};

    // The view's parts, set by its template.
    Engine::UI::Button* _continueButton = nullptr;
    Engine::UI::Button* _shareResultsButton = nullptr;
    Engine::UI::Text* _continueButtonTextMesh = nullptr;
    Engine::UI::SpriteRef _victoryBackground;
    Engine::UI::SpriteRef _defeatBackground;
    std::vector<Engine::GameObject*> victoryObjects;
    std::vector<Engine::GameObject*> defeatObjects;
    Engine::UI::Text* _vehicleDestroyed = nullptr;
    Engine::UI::Text* _damageDealt = nullptr;
    Engine::UI::Text* _timeSpent = nullptr;
    // First place first.
    std::vector<DriverObjectSelector*> _characters;
    // Row templates for places 1, 2 and 3, then the one of every lower place; at least four.
    std::vector<std::string> _itemTemplates;
    Engine::Transform* _itemsContainer = nullptr;

    // The template-bound handlers.
    void OnContinueClickHandler();
    // Closes the top dialog, back to the lobby.
    void OnLobbyClickHandler();
    // A new match of the last one's network role; only in the main scene.
    void OnReplayClickHandler();
    void ShareRaceResults();

    void Enable() override;
    void Disable() override;
    void Destroy() override;
    void SetUpBackGround() override;

    const std::vector<std::unique_ptr<LeaderboardsItem>>& Items() const { return _items; }
    LeaderboardsItem* MyRanking() const { return _myRanking.get(); }
    const std::shared_ptr<Dialogs::RaceResultsDialogState>& State() const { return _state; }
    // The time in the match in whole seconds: from its start to `now` on a victory, to the
    // player's defeat otherwise; never below 0, and 0 without a record.
    static int SecondsInMatch(bool isVictory, const MatchPlayerData* mine, Engine::WallTime matchStart, Engine::WallTime now);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void FillItems();
    void DisposeItems();
    void SetUpMyRanking();
    void SetState(bool isVictory);
    void FillStatistics();
    void LogPlayerNames() const;
    // Closes the top dialog; with none left below it, the lobby opens.
    void CloseToLobby();
    const MatchPlayerData* MyPlayerData() const;

    std::vector<std::unique_ptr<LeaderboardsItem>> _items;
    std::unique_ptr<LeaderboardsItem> _myRanking;
    std::shared_ptr<Dialogs::RaceResultsDialogState> _state;
    SceneManager* _sceneManager = nullptr;
    SoundManager* _soundManager = nullptr;
    ResourcePanelManager* _resourceManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane::Contexts
