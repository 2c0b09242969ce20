#pragma once

#include <memory>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "matchui/LeaderboardsItemBase.h"
#include "matchui/RaceDialogStates.h"
#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class CanvasGroup;
}

namespace Marvane {

class DeathController;
class GameplayManager;
class MatchPlayerData;
class SoundManager;

// A row of the defeat screen's list: the base row, dimmed when asked.
class DefeatLeaderboardsItem : public LeaderboardsItemBase {
public:
    DefeatLeaderboardsItem(Engine::GameObject* rowObject, const LeaderboardsItemModel& model, bool dimColors);
};

}  // namespace Marvane

namespace Marvane::Contexts {

// The results of a player who was defeated or left through an exit button: vehicles destroyed,
// damage dealt, time survived and trophies. During the match it offers to spectate the others;
// continue leads to the match reward screen, or to the lobby when the player did not finish.
class RaceResultsDefeatDialogContext : public Dialogs::BaseDialogContext {
public:
    // The view's parts, set by its template.
    Engine::UI::SpriteRef _backgroundSprite;
    Engine::GameObject* _spectateButton = nullptr;
    Engine::GameObject* _continueButton = nullptr;

    const std::string& VehicleDestroyedLabel() const { return _vehicleDestroyedLabel; }
    const std::string& DamageDealtLabel() const { return _damageDealtLabel; }
    const std::string& TimeSpentLabel() const { return _timeSpentLabel; }
    const std::string& TrophiesLabel() const { return _trophiesLabel; }
    const std::string& ContinueButtonLabel() const { return _continueButtonLabel; }

    void OnContinueButtonClick();
    void OnLobbyButtonClick();
    void OnShareButtonClick();
    void OnSpectateButtonClick();

    void Enable() override;
    void Destroy() override;
    void OnDisable() override;

    const std::shared_ptr<Dialogs::RaceResultsDialogState>& State() const { return _state; }
    // The time survived: whole seconds from the match start to the defeat, or to `now` for a
    // winner or a leaver (a negative span counts as 0).
    static int SecondsSurvived(const Dialogs::RaceResultsDialogState* state, const MatchPlayerData* mine,
                               Engine::WallTime matchStart, Engine::WallTime now);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetLabel(std::string& field, const std::string& value, const std::string& (RaceResultsDefeatDialogContext::*getter)() const);
    void FillStatistics();
    void UpdateSpectatorState();
    void OnRoundFinished();
    void OnRaceResultsShownAfterRound();
    void OnRaceResultsShownAfterExit();
    // Makes the screen non-interactive and moves it under the popup canvas, persistent; false
    // (logged) without a canvas group.
    bool MoveToPopupLayer();
    void SetInteractable(bool interactable);
    Engine::UI::CanvasGroup* Group() const;
    void StopListeningToDeaths();

    std::shared_ptr<Dialogs::RaceResultsDialogState> _state;
    GameplayManager* _gameplay = nullptr;
    SoundManager* _soundManager = nullptr;
    std::string _vehicleDestroyedLabel;
    std::string _damageDealtLabel;
    std::string _timeSpentLabel;
    std::string _trophiesLabel;
    std::string _continueButtonLabel;
    Engine::EventToken _roundFinishedToken = 0;
    Engine::EventToken _resultsShownToken = 0;
    Engine::EventToken _deathToken = 0;
    DeathController* _deathController = nullptr;
    Tweening::TweenHandle _fade;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::Contexts
