/*
 * Runs the results screen: opening it takes the state, wires the buttons and fills the rows, the
 * own row, the podium, the figures and the background from it. The state must be set before any of
 * these steps, so a missing one is replaced by an empty defeat. Listed rows live only while the
 * dialog is enabled, while the own row is set up once. Continue leads to the rewards or the lobby,
 * and replay starts the next match according to the network role. The resource panel is off from
 * opening until Destroy.
 */
#include "matchui/RaceResultsDialogContext.h"

#include <algorithm>
#include <chrono>

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/ScreenshotMaker.h"
#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "garage/DriverObjectSelector.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "matchui/VictoryDrivers.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

namespace {

using Dialogs::DialogTypeId;

// Shown rows in the tutorial's results.
constexpr std::size_t TUTORIAL_ROWS = 2;
// Places 1, 2 and 3 and the default row.
constexpr std::size_t REQUIRED_TEMPLATES = 4;

// No tutorial service counts as a normal match.
bool IsTutorial() {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial != nullptr && tutorial->IsTutorial();
}

}  // namespace

int RaceResultsDialogContext::SecondsInMatch(bool isVictory, const MatchPlayerData* mine, Engine::WallTime matchStart,
                                             Engine::WallTime now) {
    if (mine == nullptr) return 0;
    // A winner's time runs until now, a defeated player's until the moment of defeat. A defeat
    // 95.7 s after the start gives 95, as the cast drops the fraction; an end before the start is
    // clamped to 0, so no negative time is shown.
    const Engine::WallTime end = isVictory ? now : mine->PlayerStatistics.defeatTime;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - matchStart).count();
    return static_cast<int>(std::clamp<long long>(seconds, 0, std::numeric_limits<int>::max()));
}

// ---- Opening ------------------------------------------------------------------------------------

void RaceResultsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // The services are looked up once and any of them may be missing, so each use below has its
    // own null check.
    _sceneManager = OptionalService<SceneManager>();
    _soundManager = OptionalService<SoundManager>();
    _resourceManager = OptionalService<ResourcePanelManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    // The panel is hidden for as long as the results exist; Destroy brings it back.
    if (_resourceManager != nullptr)
        if (ResourcePanelContext* panel = _resourceManager->ResourcePanel()) panel->Disable();
    _state = std::dynamic_pointer_cast<Dialogs::RaceResultsDialogState>(state);
    if (!_state) {
        // Nothing to rank: an empty defeat whose continue still leads on.
        Engine::Debug::LogWarning("RaceResultsDialog opened without a state");
        _state = std::make_shared<Dialogs::RaceResultsDialogState>(LeaderboardsItemModel{},
                                                                   std::vector<LeaderboardsItemModel>{}, false, true);
    }

    // The button handlers hold a Ref, so a click that arrives once the dialog is gone does
    // nothing.
    Engine::Ref<RaceResultsDialogContext> self(this);
    if (_continueButton != nullptr)
        _continueButton->onClick.Subscribe([self] {
            if (RaceResultsDialogContext* screen = self.Get()) screen->OnContinueClickHandler();
        });
    // The label matches what OnContinueClickHandler will do: go on to the rewards after a finished
    // match, or to the lobby after an early leave.
    if (_continueButtonTextMesh != nullptr)
        _continueButtonTextMesh->SetText(
            GetTranslation(_state->HasFinishedMatch ? "tutorial_button_continue_continue" : "gameplay_final_screen_lobby"));

    FillItems();
    SetUpMyRanking();
    SetState(_state->IsVictory);
    FillStatistics();
    SetUpBackGround();

    if (_soundManager != nullptr) {
        // The match's ambient sound is stopped here, before the results music starts.
        _soundManager->StopSound(SoundType::GameplayAmbient);
        _soundManager->PlayMusic(SoundType::RaceEndBackground);
    }
    if (auto* quests = OptionalService<QuestManager>()) quests->GetClientActiveQuests({}, {}, false);
    if (auto* achievements = OptionalService<AchievementManager>()) achievements->GetAchievements({}, {});

    if (_shareResultsButton != nullptr)
        _shareResultsButton->onClick.Subscribe([self] {
            if (RaceResultsDialogContext* screen = self.Get()) screen->ShareRaceResults();
        });
    LogPlayerNames();
}

void RaceResultsDialogContext::LogPlayerNames() const {
    std::string line = "<color=green>Race Results, Player names:";
    for (const LeaderboardsItemModel& row : _state->List)
        line += " - " + (row.playerData != nullptr ? row.playerData->Name : std::string());
    Engine::Debug::Log(line + "</color>");
}

// ---- Rows ---------------------------------------------------------------------------------------

void RaceResultsDialogContext::DisposeItems() {
    // Each item is disposed of before its owner pointer is dropped; clearing the list alone would
    // skip that step.
    for (const auto& item : _items) item->Dispose();
    _items.clear();
}

void RaceResultsDialogContext::FillItems() {
    // Both InitImpl and Enable fill the list, so the old rows go first; otherwise they would
    // appear twice.
    DisposeItems();
    if (_itemTemplates.size() < REQUIRED_TEMPLATES) {
        Engine::Debug::LogError("RaceResultsDialog needs 4 row templates (places 1, 2, 3 and a default one), it has " +
                                std::to_string(_itemTemplates.size()));
        return;
    }
    const std::size_t limit = IsTutorial() ? TUTORIAL_ROWS : _state->List.size();
    // With four templates this is 3: rank 1 takes index 0, rank 3 takes index 2, and rank 7 would
    // be 6 and is held at 3.
    const int last = static_cast<int>(_itemTemplates.size()) - 1;
    for (const LeaderboardsItemModel& model : _state->List) {
        // Counts the rows made and not the models passed, so a row that could not be instantiated
        // does not use up one of the tutorial's two.
        if (_items.size() >= limit) break;
        // A rank below 1 (no place) takes the first template rather than none.
        const int index = std::clamp(model.rank - 1, 0, last);
        Engine::GameObject* row = Engine::UI::ViewTemplates::Instantiate(_itemTemplates[index], _itemsContainer);
        if (row == nullptr) continue;
        auto item = std::make_unique<LeaderboardsItem>(row, model);
        item->SetupTrophyCup(model.rank);
        _items.push_back(std::move(item));
    }
}

// Null without a gameplay manager, a registry or an own player. FillStatistics relies on the
// reverse: a record means that the gameplay manager exists.
const MatchPlayerData* RaceResultsDialogContext::MyPlayerData() const {
    PlayersRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->PlayersRegistry() : nullptr;
    return registry != nullptr ? registry->MyPlayerData() : nullptr;
}

void RaceResultsDialogContext::SetUpMyRanking() {
    Engine::Transform* at = transform()->Find(MyRankingPath);
    // A view without an own row is logged and the rest of the screen still opens.
    if (at == nullptr) {
        Engine::Debug::LogWarning(std::string("RaceResultsDialog: no own row at ") + MyRankingPath);
        return;
    }
    _myRanking = std::make_unique<LeaderboardsItem>(at->gameObject(), _state->MyResults);
    // The record that came with the results is preferred; the registry's is the fallback for a
    // state without one, such as the empty defeat. With neither, the score reads 0.
    const MatchPlayerData* mine = _state->MyResults.playerData != nullptr ? _state->MyResults.playerData : MyPlayerData();
    _myRanking->SetScore(std::to_string(mine != nullptr ? mine->PlayerStatistics.victoryPoints : 0));
    _myRanking->SetupTrophyCup(_state->MyResults.rank);
}

// ---- Victory or defeat --------------------------------------------------------------------------

void RaceResultsDialogContext::SetState(bool isVictory) {
    // The two lists always get opposite values, so one outcome's parts are off whenever the
    // other's are on.
    for (Engine::GameObject* go : victoryObjects)
        if (go != nullptr) go->SetActive(isVictory);
    for (Engine::GameObject* go : defeatObjects)
        if (go != nullptr) go->SetActive(!isVictory);
    if (!isVictory) return;

    // The list is shared beyond this dialog, so the skins of an earlier victory are cleared before
    // the new ones are added. A defeat returns above and leaves it unchanged.
    VictoryDrivers::Skins.clear();
    // Three podium drivers and a ranking of two rows give two places; the third driver is then not
    // set.
    const std::size_t places = std::min(_characters.size(), _state->List.size());
    constexpr int moveCount = static_cast<int>(std::size(VictoryMoves));
    std::vector<Enumerators::DriverMove> moves;
    // Each place draws its own move, so two drivers may get the same one.
    for (std::size_t i = 0; i < places; ++i) moves.push_back(VictoryMoves[Engine::Random::Range(0, moveCount)]);
    for (std::size_t i = 0; i < places; ++i) {
        DriverObjectSelector* character = _characters[i];
        if (character == nullptr) continue;
        const MatchPlayerData* player = _state->List[i].playerData;
        // A row without a player record still gets a driver, in the first suit.
        character->Set(player != nullptr ? player->SelectedCustomization.suit : Enumerators::DriverSuit::Suit1, moves[i]);
        // Read back from the selector after Set, so the list holds what the podium shows. Empty
        // podium slots add nothing, which can make it shorter than the number of places.
        VictoryDrivers::Skins.push_back(DriverSkin{character->Suit});
    }
}

// ---- Figures ------------------------------------------------------------------------------------

void RaceResultsDialogContext::FillStatistics() {
    // The figures come from the live registry record and not from the state's own row; without one
    // they stay at zero.
    const MatchPlayerData* mine = MyPlayerData();
    std::string vehicles = "0", damage = "0";
    int seconds = 0;
    if (mine != nullptr) {
        const KartStatisticsSummary summary = mine->GetKartStatisticsSummary();
        vehicles = std::to_string(summary.vehiclesDestroyed);
        damage = std::to_string(summary.damageDealt);
        seconds = SecondsInMatch(_state->IsVictory, mine, _gameplayManager->MatchStartTime, Engine::Time::UtcNow());
    }
    if (_vehicleDestroyed != nullptr) _vehicleDestroyed->SetText(vehicles);
    if (_damageDealt != nullptr) _damageDealt->SetText(damage);
    if (_timeSpent != nullptr) _timeSpent->SetText(Utilities::GetFormattedTime(seconds, true));
}

void RaceResultsDialogContext::SetUpBackGround() {
    // Skipped when nobody listens. Enable calls it as well, so the background is set again when
    // the dialog comes back.
    if (!_state || !BackGroundContext::onImageChanged.HasSubscribers()) return;
    BackGroundContext::onImageChanged.Raise(Engine::Color::White(), _state->IsVictory ? _victoryBackground : _defeatBackground);
}

// ---- Buttons ------------------------------------------------------------------------------------

void RaceResultsDialogContext::CloseToLobby() {
    if (_dialogManager == nullptr) return;
    // Closes the topmost dialog, which has to be this one. If another lies below it, that one is
    // left in front and no lobby is opened.
    _dialogManager->CloseLast();
    // The results are opened alone after the scene change: nothing lies below them.
    if (_dialogManager->GetLast() == nullptr) _dialogManager->Open(DialogTypeId::LobbyDialog);
}

void RaceResultsDialogContext::OnContinueClickHandler() {
    // A player who left before the end gets no rewards screen.
    if (!_state->HasFinishedMatch) {
        CloseToLobby();
        return;
    }
    // The rewards get the whole results state. Without a rewards controller the click is only
    // logged and the results stay open.
    if (MatchRewardsController* rewards = MatchRewardsController::For(_gameplayManager))
        rewards->ShowMatchRewards(*_state);
    else
        Engine::Debug::LogError("RaceResultsDialog: no match rewards to show");
}

void RaceResultsDialogContext::OnLobbyClickHandler() { CloseToLobby(); }

void RaceResultsDialogContext::OnReplayClickHandler() {
    // Replay works only from the main scene; in any other, or without a scene manager, the click
    // is ignored.
    if (_sceneManager == nullptr || _sceneManager->CurrentScene() != SceneType::Main) return;
    const auto role = _gameplayManager != nullptr ? _gameplayManager->NetworkState() : Enumerators::NetworkState::SinglePlayer;
    // The role and both managers are copied to locals because CloseAll also closes this dialog,
    // after which its members must not be used.
    SceneManager* scenes = _sceneManager;
    Dialogs::DialogManager* dialogs = _dialogManager;
    if (dialogs != nullptr) dialogs->CloseAll();
    switch (role) {
        case Enumerators::NetworkState::Client:
            // The last session is over: a client finds its next match through the queue, from
            // the lobby as its play button does.
            if (dialogs != nullptr) {
                // The lobby is opened first so that it lies beneath the waiting dialog when that
                // one closes.
                dialogs->Open(DialogTypeId::LobbyDialog);
                dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
            }
            break;
        case Enumerators::NetworkState::Server: scenes->LoadServerGameScene(true); break;
        case Enumerators::NetworkState::SinglePlayer: scenes->LoadSinglePlayerGameScene(false); break;
    }
}

void RaceResultsDialogContext::ShareRaceResults() { ScreenshotMaker().TakeAndShareScreenshot({}); }

// ---- Lifecycle ----------------------------------------------------------------------------------

void RaceResultsDialogContext::Enable() {
    BaseDialogContext::Enable();
    // Enabling can come before the state is set; InitImpl then does the filling.
    if (!_state) return;
    FillItems();
    SetUpBackGround();
}

void RaceResultsDialogContext::Disable() {
    // The rows are given up while the dialog is off and built anew by Enable from the kept state.
    DisposeItems();
    BaseDialogContext::Disable();
}

void RaceResultsDialogContext::Destroy() {
    DisposeItems();
    BaseDialogContext::Destroy();
    // The kept manager pointer is used only if the same manager is still registered, as it may
    // have gone before this dialog.
    if (_resourceManager != nullptr && OptionalService<ResourcePanelManager>() == _resourceManager)
        if (ResourcePanelContext* panel = _resourceManager->ResourcePanel()) panel->Enable();
}

}  // namespace Marvane::Contexts
