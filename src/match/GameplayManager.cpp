/*
 * Carries a match from entering the gameplay scene to the dialog shown back in the menu. Init
 * builds the lasting controllers, a scene change adds the objectives and leaderboards for the
 * chosen mode, and StartRound clears the last results and starts the countdown.
 * FinishAndShowResults lets one finish through, builds results and rewards, tears the round down
 * and schedules the way back: network shutdown, menu scene, then the dialog from
 * OnSceneLoadedHandler. Players and karts are released before the results are shown, so the result
 * rows work on copies kept here.
 */
#include "match/GameplayManager.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/PlayerNameValidation.h"
#include "karts/KartAudio.h"
#include "app/SceneInfo.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/extensions/GameMath.h"
#include "app/sound/SoundManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BuffRegistry.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/KartManager.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "match/MatchState.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/ObjectivesControllerImmortal.h"
#include "match/ObjectivesControllerTutorial.h"
#include "match/PauseController.h"
#include "match/SpectatorModeController.h"
#include "match/UnstuckController.h"
#include "match/TrophiesGainController.h"
#include "match/WorldObjects.h"
#include "match/WZStationsController.h"
#include "matchui/RaceDialogStates.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netschema/MatchEnded.h"
#include "netsession/DisconnectManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Log.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsMatchEnd.h"

namespace Marvane {

namespace {

using Dialogs::DialogTypeId;

std::string Bool(bool value) { return value ? "True" : "False"; }

// {"myPlayerTemplate": "...", "opponentTemplate": "...", "delimeterTemplate": "..."}; every
// member is optional, an unknown one or one that is not a text refuses the whole.
std::shared_ptr<LeaderboardsSettings> LeaderboardsSettingsFromJson(const std::string& text, std::string& error) {
    // With exceptions switched off, broken JSON gives a discarded value that is not an object, so
    // bad syntax and a wrong top-level type end in the same error.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        error = "the leaderboards settings must be a JSON object";
        return nullptr;
    }
    auto settings = std::make_shared<LeaderboardsSettings>();
    for (const auto& [name, value] : json.items()) {
        std::string* member = name == "myPlayerTemplate"    ? &settings->myPlayerTemplate
                              : name == "opponentTemplate"  ? &settings->opponentTemplate
                              : name == "delimeterTemplate" ? &settings->delimeterTemplate
                                                            : nullptr;
        if (member == nullptr || !value.is_string()) {
            error = "\"" + name + "\" is not a leaderboards setting of text";
            return nullptr;
        }
        *member = value.get<std::string>();
    }
    return settings;
}

template <typename T, typename Loader, typename Done>
void LoadFromContent(const char* address, Loader loader, std::weak_ptr<int> alive, Done done) {
    // The loader is registered once per asset type; a later call for the same type keeps the first
    // loader.
    if (!Engine::AssetDelivery::HasLoader<T>()) Engine::AssetDelivery::RegisterLoader<T>(loader);
    auto load = Engine::AssetDelivery::LoadAssetAsync<T>(address);
    // The address is captured as a bare pointer, so it must outlive the load, as a constant does.
    // On failure done is not called and the member keeps the value it had.
    load->OnCompleted([alive, done, address](Engine::AssetOperation& operation) {
        // The done callbacks capture the service itself, so a load that completes after its
        // destruction has to stop here.
        if (alive.expired()) return;
        auto result = static_cast<Engine::AssetLoadOperation<T>&>(operation).Result();
        if (result)
            done(std::move(result));
        else
            Engine::Debug::LogError(std::string(address) + " not loaded, the defaults are used: " + operation.Error());
    });
}

bool IsRunning(const Tweening::SequenceHandle& handle) { return handle && handle->IsActive(); }

}  // namespace

GameplayManager::GameplayManager() = default;
// The rewards controller is held outside this object and looked up by its address, so it is
// destroyed here too in case Dispose was not called.
GameplayManager::~GameplayManager() {
    KillTimers();
    Marvane::MatchRewardsController::Destroy(this);
}

// ---- Service ------------------------------------------------------------------------------------

void GameplayManager::Init() {
    _sceneManager = OptionalService<SceneManager>();

    // The controllers, in the order the match needs them.
    _spectatorModeController = std::make_unique<Marvane::SpectatorModeController>();
    _trophiesGainController = std::make_unique<Marvane::TrophiesGainController>();
    _wzStationsController = std::make_unique<Marvane::WZStationsController>();
    _playersRegistry = std::make_unique<Marvane::PlayersRegistry>();
    _buffRegistry = std::make_unique<Marvane::BuffRegistry>();
    Marvane::MatchRewardsController::Create(this);
    _unstuckController = std::make_unique<Marvane::UnstuckController>(nullptr, this);
    _pauseController = std::make_unique<Marvane::PauseController>(this);
    _worldObjects = std::make_unique<Marvane::WorldObjects>();

    if (_sceneManager) _sceneChangedToken = _sceneManager->OnSceneChanged.Subscribe([this] { OnSceneChanged(); }, this);
    // The match-end reports; the analytics service is looked up when the match ends.
    OnRewarded.UnsubscribeOwner(this);
    // Dropping this owner's earlier handlers first keeps a repeated Init from sending each report
    // twice.
    OnMatchEnd.UnsubscribeOwner(this);
    OnRewarded.Subscribe(
        [](const std::string& matchId, MatchPlayerData* mine) {
            if (auto* analytics = OptionalService<AnalyticsManager>()) AnalyticsMatchEnd::TropheysGranted(*analytics, matchId, mine);
        },
        this);
    OnMatchEnd.Subscribe(
        [](const AnalyticsMatchData& match, const std::vector<LeaderboardsItemModel>& rows) {
            if (auto* analytics = OptionalService<AnalyticsManager>()) {
                AnalyticsMatchEnd::MatchEndedPlayersData(*analytics, match, rows);
                AnalyticsMatchEnd::KartsUsingInMatch(*analytics, match, rows);
            }
        },
        this);

    // Both settings arrive some time after Init returns. A round started before that works with
    // the values the members hold then.
    LoadFromContent<GameplaySettings>(GameplaySettings::Address, GameplaySettings::FromJson, _alive,
                                      [this](std::shared_ptr<GameplaySettings> settings) { _settings = std::move(settings); });
    LoadFromContent<Marvane::LeaderboardsSettings>(
        LeaderboardsSettingsAddress, LeaderboardsSettingsFromJson, _alive,
        [this](std::shared_ptr<Marvane::LeaderboardsSettings> settings) { _leaderboardsSettings = *settings; });
}

void GameplayManager::Dispose() {
    // The timers go first, so that no countdown or way back runs on controllers that are being
    // disposed.
    KillTimers();
    if (_playersRegistry) _playersRegistry->Dispose();
    if (_objectivesController) {
        _objectivesController->Dispose();
        _objectivesController->OnObjectivesFinished.UnsubscribeOwner(this);
    }
    if (_leaderboards) _leaderboards->Dispose();
    if (_pauseController) _pauseController->Dispose();
    if (_trophiesGainController) _trophiesGainController->Dispose();
    Marvane::MatchRewardsController::Destroy(this);
    if (_buffRegistry) _buffRegistry->Dispose();
    if (_wzStationsController) _wzStationsController->Dispose();
    if (_spectatorModeController) _spectatorModeController->Dispose();
    if (_sceneManager) {
        _sceneManager->OnSceneChanged.Unsubscribe(_sceneChangedToken);
        // The token is non-zero only between the request for the menu scene and its arrival, so
        // there is often nothing to unsubscribe.
        if (_sceneLoadedToken) _sceneManager->OnSceneChangeComplete.Unsubscribe(_sceneLoadedToken);
    }
    _sceneChangedToken = 0;
    _sceneLoadedToken = 0;
    _sceneManager = nullptr;
}

SceneManager* GameplayManager::Scenes() {
    // Taken at Init; a service made without one (tests with several peers' services) takes the
    // first it finds when a finish needs it, and keeps it for the way back.
    if (_sceneManager == nullptr) _sceneManager = OptionalService<SceneManager>();
    return _sceneManager;
}

void GameplayManager::KillTimers() {
    _roundTimer = Utilities::KillSequence(_roundTimer);
    _raceEndSequence = Utilities::KillSequence(_raceEndSequence);
}

bool GameplayManager::IsRoundTimerRunning() const { return IsRunning(_roundTimer); }
bool GameplayManager::IsRaceEndSequenceRunning() const { return IsRunning(_raceEndSequence); }

// The mode takes effect when the gameplay scene is entered, where InitializeControllers reads it.
// A change during a match does not swap the running objectives or leaderboards.
void GameplayManager::SetMode(Enumerators::GameplayMode mode) {
    _gameplayMode = mode;
    OnModeChanged.Raise(mode);
}

// The list is built anew on each call and leaves out players that no longer resolve. The pointers
// are meant for immediate use, not for keeping.
std::vector<MatchPlayerBehaviour*> GameplayManager::Players() const {
    std::vector<MatchPlayerBehaviour*> players;
    if (_playersRegistry == nullptr) return players;
    for (const auto& ref : _playersRegistry->Players())
        if (MatchPlayerBehaviour* player = ref.Get()) players.push_back(player);
    return players;
}

// The current runtime is asked first and the NetworkManager only without one. In the second branch
// client simply means running and not the server; in the first, each flag is the runtime's own
// answer, so callers that care about single player test that flag as well.
GameplayManager::Role GameplayManager::NetworkRole() const {
    Role role;
    if (INetworkRuntime* runtime = CurrentNetworkRuntime()) {
        role.running = true;
        role.singlePlayer = runtime->LocalRole() == PeerRole::SinglePlayer;
        role.server = runtime->IsServer();
        role.client = runtime->IsClient();
    } else if (NetworkManager* network = NetworkManager::Instance()) {
        role.running = network->IsRunning();
        role.singlePlayer = role.running && network->IsSinglePlayer();
        role.server = role.running && network->IsServer();
        role.client = role.running && !role.server;
    }
    return role;
}

// ---- Scene entry and round start ------------------------------------------------------------------

void GameplayManager::OnSceneChanged() {
    // Scene changes to anything but Gameplay are ignored here; the return to the menu is handled
    // by OnSceneLoadedHandler.
    if (_sceneManager == nullptr || _sceneManager->CurrentScene() != SceneType::Gameplay) return;
    if (auto* sounds = OptionalService<SoundManager>()) sounds->StopSound(SoundType::MenuBackground, 0.65f);
    InitializeControllers();
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance()) {
        _kartCamera = camera;
        OnKartCameraFound.Raise(camera);
    }
}

TarnwellKartPhysics::KartCameraManager* GameplayManager::KartCamera() const {
    // The cast is unchecked, so only a KartCameraManager may ever be stored in _kartCamera. Once
    // the camera is destroyed the result is null.
    return static_cast<TarnwellKartPhysics::KartCameraManager*>(_kartCamera.Get());
}

void GameplayManager::InitializeControllers() {
    // The controllers of the previous match are disposed before they are replaced. The new ones
    // are only constructed here; StartRound initializes them.
    if (_objectivesController) _objectivesController->Dispose();
    switch (_gameplayMode) {
        case Enumerators::GameplayMode::Tutorial:
            _objectivesController = std::make_unique<ObjectivesControllerTutorial>();
            break;
        case Enumerators::GameplayMode::Classic:
            _objectivesController = std::make_unique<ObjectivesControllerClassic>();
            break;
        // Any mode other than Tutorial and Classic plays by the lives rules.
        default: _objectivesController = std::make_unique<ObjectivesControllerImmortal>(); break;
    }
    if (_leaderboards) _leaderboards->Dispose();
    _leaderboards = MakeLeaderboards(_gameplayMode);
}

// Only globalFinish is set. Since nothing is forced and no ranking came from the server, a
// client's call is turned away by the role check.
void GameplayManager::OnObjectivesFinishedHandler() { FinishAndShowResults(true, false, false, false, false, false); }

void GameplayManager::StartRound() {
    if (_objectivesController) {
        // Removing the old subscription first means a second StartRound on the same controller
        // does not finish the round twice.
        _objectivesController->OnObjectivesFinished.UnsubscribeOwner(this);
        _objectivesController->OnObjectivesFinished.Subscribe([this] { OnObjectivesFinishedHandler(); }, this);
    }
    _roundTimer = Utilities::KillSequence(_roundTimer);
    _ignoreServerRoundFinishEvent = false;
    _roundFinishedByServer = false;
    _roundFinishedRecently = false;
    // The round counts as started while the countdown still runs, so a finish or a death in those
    // seconds is already handled.
    _roundStarted = true;
    // The last match's results are gone from the screens by now.
    _leaderboardsList.clear();
    // The rows and the own result point into the kept records, and those into the kept kart
    // statistics. Letting go in this order means nothing is freed while something still points to
    // it.
    _myResults = {};
    _keptRecords.clear();
    _keptKartStatistics.clear();
    _matchState.reset();
    if (auto* karts = OptionalService<KartManager>()) _matchState = std::make_unique<Marvane::MatchState>(*karts);

    if (_wzStationsController) {
        auto* data = OptionalService<DataManager>();
        // Without loaded static data the stations are initialized with null settings.
        _wzStationsController->Init(data && data->StaticData() ? &data->StaticData()->wzStationData.wzStationSettings
                                                               : nullptr);
    }
    if (_objectivesController) _objectivesController->Init(ObjectiveZonesSettings::Instance());
    if (_pauseController) _pauseController->Init();
    if (_buffRegistry) _buffRegistry->Init();
    if (_leaderboards) _leaderboards->Init(_leaderboardsSettings);
    if (_spectatorModeController) _spectatorModeController->Init(this);
    // On the host the first objective comes 3 s later.
    if (_objectivesController) _objectivesController->Start(3.0f);

    std::weak_ptr<int> alive = _alive;
    _roundTimer = Utilities::DoActionDelayed(
        [this, alive] {
            if (alive.expired()) return;
            // The handle is emptied before the event, so the timer no longer counts as running
            // when listeners are called.
            _roundTimer = {};
            // The match time starts at the end of the countdown, so the countdown is not part of
            // any play time measured from MatchStartTime.
            MatchStartTime = Engine::Time::UtcNow();
            OnRoundStartCountdownFinished.Raise();
            if (_trophiesGainController) _trophiesGainController->Init();
            if (auto* sounds = OptionalService<SoundManager>()) sounds->PlayGameplayMusic();
        },
        ROUND_START_COUNTDOWN);

    if (auto* sounds = OptionalService<SoundManager>()) {
        // The countdown sound shares the ambient priority. Without loaded sound settings the
        // default from SoundPriorities is used.
        int priority = sounds->Settings() ? sounds->Settings()->priorities.ambientPriority : SoundPriorities{}.ambientPriority;
        auto ambient = std::make_shared<SoundParameters>();
        ambient->Loop = true;
        ambient->Priority = priority;
        sounds->PlaySound(SoundType::GameplayAmbient, ambient, true);
        auto countdown = std::make_shared<SoundParameters>();
        countdown->Priority = priority;
        sounds->PlaySound(SoundType::Countdown, countdown, true);
    }

    const Role role = NetworkRole();
    // Single player is tested before the server, because a single-player runtime may report itself
    // as a server too. No running network also counts as single player.
    if (!role.running || role.singlePlayer)
        _networkState = Enumerators::NetworkState::SinglePlayer;
    else if (role.server)
        _networkState = Enumerators::NetworkState::Server;
    else
        _networkState = Enumerators::NetworkState::Client;
    if (_worldObjects) _worldObjects->FixPowerupsPosition();
    // Listeners run last, when the controllers are initialized and the network state is set, but
    // before the countdown has ended.
    OnRoundStarted.Raise();
}

// ---- The finish ---------------------------------------------------------------------------------

bool GameplayManager::FinishAndShowResults(bool globalFinish, bool finishOnBtn, bool force,
                                           bool leaderboardUpdatedFromServer, bool skipResultsScreen,
                                           bool skipFading) {
    const Role role = NetworkRole();
    // A client may finish only when forced or when the server's ranking has arrived; otherwise
    // each client could end the match at a time of its own.
    if (!force && !leaderboardUpdatedFromServer && role.client) {
        Engine::Debug::LogWarning("Client forbidden to finish the game");
        return false;
    }
    SceneManager* scenes = Scenes();
    const bool inGameplay = scenes != nullptr && scenes->CurrentScene() == SceneType::Gameplay;
    // Force lifts the need for a started round, but not the need to be in the gameplay scene.
    if ((!force && !_roundStarted) || !inGameplay) return false;
    // One finish a round. A second one (the spectator's exit after a disconnect already finished
    // the match, say) would build results again from the players and karts the first one let go.
    if (_roundFinishedRecently) {
        Engine::Debug::LogWarning("The round is finished already");
        return false;
    }
    // Only a global finish is held back by the flag; leaving by the button still works.
    if (globalFinish && _ignoreServerRoundFinishEvent) {
        Engine::Debug::LogWarning("IgnoreServerRoundFinishEvent set to true, only manual finish is allowed!");
        return false;
    }

    ResetUI();
    _skipResultsScreen = skipResultsScreen;
    // The flags are set before any event below is raised, so a listener that calls back into this
    // method is turned away by the check above, even with force.
    _roundFinishedRecently = true;
    _roundStarted = false;
    _roundFinishedByServer = globalFinish;
    _finishedMatch = !finishOnBtn;
    MatchFinishTime = Engine::Time::UtcNow();

    const bool dedicated = NetworkManager::IsMatchmakingServer() && role.running && !role.singlePlayer && !role.client;
    const bool resultsSide = !dedicated;
    // The id is read before FinishRound, which ends the game session, and is used for the reports
    // on both sides of it.
    const std::string sessionId = SessionId();
    if (_leaderboards) _leaderboards->StopScheduleUpdate();

    if (resultsSide) {
        if (finishOnBtn && _playersRegistry && _playersRegistry->MyPlayerData() && _playersRegistry->MyPlayer())
            _playersRegistry->MyPlayer()->Leave();
        // The order matters: the own result is found in the fresh rows, and listeners of
        // OnRoundFinished get both.
        UpdateLeaderboards(leaderboardUpdatedFromServer);
        GenerateMyResults();
        Engine::Debug::Log("<color=green>My Leaderboards Placement: " + std::to_string(_myResults.rank) + "</color>");
        OnRoundFinished.Raise(_myResults, _leaderboardsList);
    } else {
        UpdateLeaderboards(leaderboardUpdatedFromServer);
        // A dedicated server has no player of its own, so the own result is filled with a blank
        // defeated one.
        FillInfoForDisconnectedPlayer();
    }

    // A replayed tutorial gives no rewards, sends no match end to clients and raises neither
    // analytics event.
    const bool replayed = TutorialReplayed();
    if (!replayed) {
        // Rewards and the match-end message come before FinishRound, which disposes the players
        // registry and ends the session they depend on.
        if (auto* rewards = Marvane::MatchRewardsController::For(this)) rewards->RewardAllUsers();
        if (globalFinish && (dedicated || role.server)) SendMatchEndEvent();
        if (role.client && !role.singlePlayer)
            OnRewarded.Raise(sessionId, _playersRegistry ? _playersRegistry->MyPlayerData() : nullptr);
    }

    // FinishRound also kills the race-end sequence, so the new sequence further down has to be
    // started after it. Started earlier, it would be cancelled and the player would stay in the
    // finished scene.
    FinishRound();
    if (dedicated) return true;  // the automatic shutdown ends the process

    // The round is torn down by now, but the rows are still readable because their player data are
    // kept copies.
    if (role.client && !role.singlePlayer && !replayed)
        OnMatchEnd.Raise(AnalyticsMatchData(sessionId, MatchStartTime, MatchFinishTime), _leaderboardsList);
    if (!WasDisconnected()) PickRaceEndDialogState(finishOnBtn);

    // The runtime of this match goes 4 s later, whichever runtime is current then (several
    // peers share one process in tests).
    _finishedRuntime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    std::weak_ptr<int> alive = _alive;
    // With skipFading the delay is 0, yet the way back still runs through the sequence and not
    // directly from this call. MatchEnded and other work above has been issued by then.
    _raceEndSequence = Utilities::DoActionDelayed(
        [this, alive, finishOnBtn] {
            if (alive.expired()) return;
            _raceEndSequence = {};
            PickRaceResultScreen(finishOnBtn);
        },
        skipFading ? 0.0f : RACE_END_DELAY);

    if (auto* sounds = OptionalService<SoundManager>()) {
        for (SoundType sound : {SoundType::GameplayBackground, SoundType::GameplayAmbient, SoundType::Countdown,
                                SoundType::ObjectiveRunningOut})
            sounds->StopSound(sound, 0);
    }
    return true;
}

// Undoes what the death recap leaves behind, the hidden dialogs and the darkened camera, so that
// the end dialog can be seen when the round finishes during a recap.
void GameplayManager::ResetUI() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) {
        dialogs->CloseSpecificDialog(DialogTypeId::GameOverDialog);
        dialogs->CloseSpecificDialog(DialogTypeId::DeathRecapDialog);
        dialogs->SetVisibility(true);
    }
    if (TarnwellKartPhysics::KartCameraManager* camera = TarnwellKartPhysics::KartCameraManager::Instance())
        camera->SetDeathPostProcessing(false);
}

void GameplayManager::FinishRound() {
    // The leaderboards are not disposed here; they live on until the menu scene has loaded.
    KillTimers();
    _roundStarted = false;
    if (_spectatorModeController) _spectatorModeController->Dispose();
    // The karts are stopped and muted while the KartManager still lists them, which its Dispose
    // below would no longer ensure.
    StopAllKarts();
    if (_objectivesController) _objectivesController->Stop();
    if (_wzStationsController) _wzStationsController->Dispose();
    if (_playersRegistry) _playersRegistry->Dispose();
    if (auto* karts = OptionalService<KartManager>()) karts->Dispose();
    if (_trophiesGainController) _trophiesGainController->Dispose();
    if (_worldObjects) _worldObjects->Dispose();
    if (_matchState) _matchState->Dispose();
    if (_pauseController) _pauseController->Dispose();
    if (_buffRegistry) _buffRegistry->Dispose();
    // The session is closed after the controllers have been disposed, so their cleanup still runs
    // within it.
    if (NetworkManager* network = NetworkManager::Instance()) network->FinishGameSession();
}

void GameplayManager::StopAllKarts() {
    auto* karts = OptionalService<KartManager>();
    if (karts == nullptr) return;
    for (const auto& ref : karts->Karts()) {
        TarnwellKartPhysics::Kart* kart = ref.Get();
        if (kart == nullptr) continue;
        kart->SetVehicleStatus(TarnwellKartPhysics::Scripts::Kart::VehicleStatus(true, false), 0);
        if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->Mute();
    }
}

// The last stored id comes first, then the current session's, then "0". An empty stored id counts
// as missing, and the warning is logged in both fallback cases.
std::string GameplayManager::SessionId() const {
    NetworkManager* network = NetworkManager::Instance();
    if (network != nullptr && network->LastSessionId() && !network->LastSessionId()->empty())
        return *network->LastSessionId();
    Engine::Debug::LogWarning("LastSessionId was null, falling back to 0!");
    if (network != nullptr && network->Runtime().CurrentSession()) return network->Runtime().CurrentSession()->Id;
    return "0";
}

bool GameplayManager::TutorialReplayed() const {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial != nullptr && tutorial->CurrentTutorialStage().CurrentState() == TutorialStageState::Replayed;
}

bool GameplayManager::WasDisconnected() const {
    auto* watchdog = OptionalService<DisconnectManager>();
    return watchdog != nullptr && watchdog->WasDisconnected();
}

// No user and an empty shown name both give "My Player", so the result row is never without a
// name.
std::string GameplayManager::MyName() const {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    const std::string name = user != nullptr ? PlayerNameValidation::ShownName(user->Name, user->backendPlayerId) : std::string();
    return !name.empty() ? name : "My Player";
}

int GameplayManager::MyPreviousXp() const {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    return user != nullptr ? user->ProgressContainer().ProgressData.XP : 0;
}

// Makes a copy of the player's data that survives the end of the match. Records and kart
// statistics sit behind unique_ptr, so the returned pointer stays valid while the lists grow, and
// it lives until the next StartRound clears them.
MatchPlayerData* GameplayManager::KeepRecord(const MatchPlayerData& source) {
    auto record = std::make_unique<MatchPlayerData>(source);
    // The karts own their statistics and go with the match; the results keep their own copies.
    for (KartStatistics*& statistics : record->KartStatistics) {
        if (statistics == nullptr) continue;
        _keptKartStatistics.push_back(std::make_unique<KartStatistics>(*statistics));
        statistics = _keptKartStatistics.back().get();
    }
    _keptRecords.push_back(std::move(record));
    return _keptRecords.back().get();
}

// Ranks anew unless the server's ranking has already been put into the leaderboards; recalculating
// then would overwrite it with this peer's view.
void GameplayManager::UpdateLeaderboards(bool leaderboardUpdatedFromServer) {
    _leaderboardsList.clear();
    if (_leaderboards == nullptr) return;
    if (!leaderboardUpdatedFromServer) _leaderboards->UpdateList();
    // Each row is taken by value, so pointing it at a kept record does not alter the leaderboards'
    // own list, which SendMatchEndEvent still converts.
    for (LeaderboardsItemModel row : _leaderboards->List) {
        if (row.playerData != nullptr) row.playerData = KeepRecord(*row.playerData);
        _leaderboardsList.push_back(std::move(row));
    }
}

void GameplayManager::GenerateMyResults() {
    auto mine = std::find_if(_leaderboardsList.begin(), _leaderboardsList.end(), [](const LeaderboardsItemModel& row) {
        return row.playerData != nullptr && row.playerData->IsMyPlayer;
    });
    // Without an own row, as for a player the ranking no longer holds, the result is a blank
    // defeat.
    if (mine == _leaderboardsList.end()) {
        FillInfoForDisconnectedPlayer();
        return;
    }
    // The registry's data replace those of the row, while the rank and the other row values stay
    // as ranked.
    if (_playersRegistry && _playersRegistry->MyPlayerData()) mine->playerData = KeepRecord(*_playersRegistry->MyPlayerData());
    // XP is worked out from the points in the record just chosen, so this must follow the
    // replacement above.
    mine->playerData->PlayerStatistics.xp =
        XPFromTrophiesClamped(mine->playerData->PlayerStatistics.victoryPoints, MyPreviousXp());
    mine->playerData->Name = MyName();
    // The own result is a copy of the row, but both point to the same kept record; a later change
    // to that record shows in both.
    _myResults = *mine;
}

void GameplayManager::FillInfoForDisconnectedPlayer() {
    MatchPlayerData blank;
    MatchPlayerData* record = KeepRecord(blank);
    record->IsMyPlayer = true;
    record->Name = MyName();
    record->PlayerStatistics = Marvane::PlayerStatistics{};
    record->PlayerStatistics.xp = XPFromTrophiesClamped(0, MyPreviousXp());
    record->PlayerStatistics.Defeat(false);
    LeaderboardsItemModel row;
    row.playerData = record;
    // The blank result takes the last possible place. It is stored in _myResults only and does not
    // become a row of the list.
    row.rank = PlayersRegistry::MaxPlayers;
    auto played = std::chrono::duration_cast<std::chrono::seconds>(record->PlayerStatistics.defeatTime - MatchStartTime);
    row.playTime = static_cast<float>(played.count());
    row.score = Utilities::GetFormattedTime(static_cast<int>(played.count()), true);
    _myResults = row;
}

int GameplayManager::XPFromTrophiesClamped(int victoryPoints, int previousXp) {
    ::Model::StaticDatas::StaticData* data = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* rows = data != nullptr ? &data->LevelProgressContainer().LevelProgress.progressLevelDatas : nullptr;
    // Without a level table there is no upper border to clamp to, so the match gives 0 XP.
    if (rows == nullptr || rows->empty()) {
        Engine::Debug::LogError("The XP level table is empty: a match gives no XP");
        return 0;
    }
    // The border of the last row is the cap, which relies on the table ending with the highest
    // level.
    return XPFromTrophiesClamped(victoryPoints, previousXp, rows->back().ReachXPBorder);
}

// XP stops at the last level's border. With a border of 1000 and 990 XP before the match, room is
// 10, so a gain of 25 becomes 10; with 1200 before, the negative room becomes 0 and nothing is
// added.
int GameplayManager::XPFromTrophiesClamped(int victoryPoints, int previousXp, int lastLevelBorder) {
    const int room = std::max(0, lastLevelBorder - previousXp);
    return std::min(room, GameMath::XPFromTrophies(static_cast<std::int64_t>(victoryPoints)));
}

void GameplayManager::SendMatchEndEvent() {
    // The text is made from the leaderboards' list and not from the kept rows; without
    // leaderboards an empty JSON array is sent.
    std::string text = _leaderboards ? _leaderboards->Helper.Convert(_leaderboards->List) : std::string("[]");
    Engine::Debug::Log("<color=green>LEAD: send server leaderbord: " + text + "</color>");
    if (!MatchEnded::Post(EventTargets::AllClients, std::string_view(text)))
        Engine::Debug::LogError("MatchEnded could not be sent: no running runtime");
}

// ---- The way back ---------------------------------------------------------------------------------

void GameplayManager::PickRaceEndDialogState(bool finishOnBtn) {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs == nullptr) return;
    MatchPlayerData* mine = _playersRegistry ? _playersRegistry->MyPlayerData() : nullptr;
    Dialogs::DialogStatePtr state;
    // Leaving by the button, missing own data and a defeat all show the defeat version.
    // PickRaceResultScreen uses the same test, and the two must agree or the end dialog and the
    // results screen would contradict each other.
    if (finishOnBtn || mine == nullptr || mine->PlayerStatistics.isDefeated)
        state = std::make_shared<Dialogs::RaceDefeatedEndDialogState>(true, RACE_END_DELAY);
    else
        state = std::make_shared<Dialogs::RaceCompletedEndDialogState>(true, RACE_END_DELAY);
    dialogs->Open(DialogTypeId::RaceEndDialog, state);
}

void GameplayManager::PickRaceResultScreen(bool finishOnBtn) {
    MatchPlayerData* mine = _playersRegistry ? _playersRegistry->MyPlayerData() : nullptr;
    _showDefeatScreen = finishOnBtn || mine == nullptr || mine->PlayerStatistics.isDefeated;
    // The network goes down before the menu scene is requested, and this happens even when no
    // scene manager is found.
    ShutdownNetwork();
    SceneManager* scenes = Scenes();
    if (scenes == nullptr) return;
    // An older subscription is dropped first, so the handler runs once for the coming scene
    // change.
    if (_sceneLoadedToken) scenes->OnSceneChangeComplete.Unsubscribe(_sceneLoadedToken);
    _sceneLoadedToken = scenes->OnSceneChangeComplete.Subscribe([this] { OnSceneLoadedHandler(); }, this);
    scenes->TryLoadMainMenu();
}

void GameplayManager::ShutdownNetwork() {
    Engine::Debug::Log("<color=red>The match is over: the network shuts down now</color>");
    Net::NetworkRuntime* finished = _finishedRuntime;
    // The member is cleared at once, so a later call does not act on this match's runtime again.
    _finishedRuntime = nullptr;
    NetworkManager* network = NetworkManager::Instance();
    // The manager is shut down when no runtime was recorded or when the recorded one is its own.
    // If the manager already holds another runtime, only the finished match's one is stopped and
    // the other keeps running.
    if (network != nullptr && (finished == nullptr || finished == &network->Runtime()))
        network->Shutdown();
    else if (finished != nullptr && finished->IsRunning())
        finished->Shutdown();
}

void GameplayManager::OnSceneLoadedHandler() {
    // The guard against a second finish is lifted before the checks below, so it is cleared
    // whichever scene has loaded.
    _roundFinishedRecently = false;
    if (_sceneManager == nullptr) return;
    // The subscription serves one scene change only; later ones must not open the results again.
    _sceneManager->OnSceneChangeComplete.Unsubscribe(_sceneLoadedToken);
    _sceneLoadedToken = 0;
    if (_sceneManager->CurrentScene() != SceneType::Main) return;

    auto* tutorial = OptionalService<TutorialManager>();
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    // Outside the tutorial the results are shown. A replayed tutorial goes back to the lobby, one
    // with its daily rewards claimed only stops, and a first run goes on to the daily rewards.
    if (tutorial == nullptr || !tutorial->IsTutorial()) {
        OpenResultsDialog();
    } else if (tutorial->CurrentTutorialStage().CurrentState() == TutorialStageState::Replayed) {
        tutorial->Stop();
        if (dialogs) dialogs->Open(DialogTypeId::LobbyDialog);
    } else if (tutorial->ClaimedDailyRewards()) {
        tutorial->Stop();
    } else if (dialogs) {
        auto* daily = OptionalService<DailyRewardsManager>();
        int trophies = daily != nullptr ? daily->GetFirstContainerTrophies() : 0;
        dialogs->Open(DialogTypeId::DailyRewardsDialog,
                      std::make_shared<Contexts::DailyRewards::DailyRewardsDialogState>(true, true, trophies, true));
    }
    OnRaceResultsShown.Raise();
    if (_leaderboards) _leaderboards->Dispose();
    // The leaderboards can go now because the dialog was given _myResults and _leaderboardsList,
    // whose records stay until the next StartRound.
    _leaderboards.reset();
}

void GameplayManager::OpenResultsDialog() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs == nullptr) return;
    const bool internet = Utilities::HasInternet();
    const bool disconnected = WasDisconnected();
    // Being offline or having been disconnected leads to the lobby, ahead of the skip flag and the
    // results.
    if (!internet || disconnected) {
        Engine::Debug::Log("Open lobby! Has internet: " + Bool(internet) + ", was disconnected: " + Bool(disconnected));
        dialogs->Open(DialogTypeId::LobbyDialog);
        return;
    }
    if (_skipResultsScreen) {
        dialogs->Open(DialogTypeId::LobbyDialog);
        return;
    }
    // The defeat flag picks the dialog and, inverted, is passed on in its state, so the two always
    // match.
    dialogs->Open(_showDefeatScreen ? DialogTypeId::RaceResultsDefeatDialog : DialogTypeId::RaceResultsDialog,
                  std::make_shared<Dialogs::RaceResultsDialogState>(_myResults, _leaderboardsList, !_showDefeatScreen,
                                                                    _finishedMatch));
}

void GameplayManager::ShowSpectatorDefeatScreen() {
    // Unlike OpenResultsDialog, this does nothing at all when offline or disconnected, and no
    // lobby is opened.
    if (!Utilities::HasInternet() || WasDisconnected()) return;
    // The ranking first: the own row is read from it.
    UpdateLeaderboards(false);
    // Nothing is torn down here: the round keeps running for the spectator, and a later finish
    // builds the rows again.
    GenerateMyResults();
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
        dialogs->Open(DialogTypeId::RaceResultsDefeatDialog,
                      std::make_shared<Dialogs::RaceResultsDialogState>(_myResults, _leaderboardsList, false, true));
}

}  // namespace Marvane
