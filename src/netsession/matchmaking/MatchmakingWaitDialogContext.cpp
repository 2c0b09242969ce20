/*
 * Runs the matchmaking wait screen from opening until the match scene loads or the search fails.
 * InitImpl either loads a single-player scene at once or asks the backend for the match lock, and
 * only a granted lock starts a search process, whose events drive the screen. Members arriving
 * stop the time limit and fill the lobby, with bots in the free places. Cancel, timeout and error
 * all end in Close, where _closing makes sure the work is done once. Callbacks hold a checked
 * reference to the screen, because replies and the process can outlive it.
 */
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"

#include <algorithm>

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/DebugSettings.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/BackendDirectAPI.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "match/KartManager.h"
#include "matchui/MatchWaitingTimer.h"
#include "netsession/DisconnectManager.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/NetworkManager.h"
#include "netsession/matchmaking/LegacyMatchmakingProcess.h"
#include "netsession/matchmaking/MatchmakingLobbyItemBinding.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "netsession/matchmaking/MatchmakingTips.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

namespace {

// A lobby holds at most this many entries.
constexpr std::size_t kLobbySize = 20;
// StartMatch(true) while the player already holds the lock.
constexpr int kMatchLockHeld = 1529;

// Searches again from the place of the last erase, so repeats that touch are removed too: six dots
// with "..." leave none, four leave one. `what` must not be empty, since an empty text is found at
// the same place without end.
void RemoveAll(std::string& text, const std::string& what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

bool UseLegacyMatchmaking() {
    Model::AppModel* app = Model::AppModel::InstanceIfAny();
    DebugSettings* settings = app ? app->DebugSettings() : nullptr;
    return settings ? settings->UseLegacyMatchmaking : DebugSettings().UseLegacyMatchmaking;
}

void SetNetworkMode(MultiplayerModeId mode) {
    if (NetworkManager* network = NetworkManager::Instance()) network->SetModeId(mode);
}

}  // namespace

// One event shared by all instances of the screen, so listeners need no screen to subscribe. Its
// arguments are the search's start time, whether a match was found, and whether the process was a
// single-player one.
Engine::Event<Engine::WallTime, bool, bool>& MatchmakingWaitDialogContext::MatchmakingWaitFinished() {
    static Engine::Event<Engine::WallTime, bool, bool> event;
    return event;
}

// Empty unless someone assigns it. While set, it takes the place of both built-in processes for
// each later search.
MatchmakingWaitDialogContext::ProcessFactory& MatchmakingWaitDialogContext::ProcessFactoryOverride() {
    static ProcessFactory factory;
    return factory;
}

MatchmakingWaitDialogContext::MatchmakingWaitDialogContext() = default;

MatchmakingWaitDialogContext::~MatchmakingWaitDialogContext() = default;

void MatchmakingWaitDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("ReadyPlayersText", this, &MatchmakingWaitDialogContext::ReadyPlayersText);
    table.Add("ReadyPlayersFillAmount", this, &MatchmakingWaitDialogContext::ReadyPlayersFillAmount);
    table.Add("ShowResources", this, &MatchmakingWaitDialogContext::ShowResources);
    table.Add("CurrentUserName", this, &MatchmakingWaitDialogContext::CurrentUserName);
}

::Model::User* MatchmakingWaitDialogContext::CurrentUser() const {
    auto* data = OptionalService<DataManager>();
    return data ? data->CurrentUser() : nullptr;
}

// Uses the same ShownName call that fills the ticket's player name, which lets UpdateItemContent
// find the player's own entry by comparing the two texts.
std::string MatchmakingWaitDialogContext::CurrentUserName() const {
    ::Model::User* user = CurrentUser();
    return user ? PlayerNameValidation::ShownName(user->Name, user->backendPlayerId) : std::string();
}

void MatchmakingWaitDialogContext::SetScreenSleepTimeOut(int value) { Engine::Screen::SetSleepTimeout(value); }

void MatchmakingWaitDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    SetIgnoreSafeArea(true);
    SetNetworkMode(MultiplayerModeId::BackendMatchmakingClient);
    // A state of another type casts to null and is treated as an ordinary search.
    auto wait = std::dynamic_pointer_cast<MatchmakingWaitDialogState>(state);
    if (wait && wait->skipMatchmaking) {
        // This path asks for no lock and creates no process or time limit; the lobby is filled
        // with bots at the end of this method.
        if (auto* scenes = OptionalService<SceneManager>()) scenes->LoadSinglePlayerGameScene(wait->isTutorial);
        _singlePlayerPath = true;
    } else {
        _matchmakingStarted = Engine::Time::UtcNow();
        // Started before the lock is requested, so the limit also covers a slow or absent answer
        // to StartMatch. It does not run on this component, hence the checked reference.
        _fallbackTimer = Utilities::StartCoroutine(FallbackTimer(Engine::Ref<MatchmakingWaitDialogContext>(this)));
        Engine::Ref<MatchmakingWaitDialogContext> self(this);
        BackendDirectAPI::StartMatch(
            true,
            [self](const EmptyResult&) {
                if (MatchmakingWaitDialogContext* screen = self.Get(); screen && !screen->_closing) {
                    screen->OnStartMatchSucceeded();
                    return;
                }
                // The screen began closing (cancel or the time limit) while the lock was asked
                // for: no process, so a player who left is not pulled into a match; the lock goes.
                Engine::Debug::Log("StartMatch answered after the matchmaking screen closed: releasing the lock");
                BackendDirectAPI::StartMatch(false, nullptr, nullptr);
            },
            [self](const BackendError& error) {
                MatchmakingWaitDialogContext* screen = self.Get();
                // Closing has already begun, so a late refusal must not report a second end or
                // open the error popup.
                if (!screen || screen->_closing) return;
                screen->OnStartMatchFailed(error);
            });
    }

    // One item for each slot template, in the same order. UpdatePlayerItems relies on the equal
    // lengths when it uses one index for both lists.
    _items.assign(_playersMathcmakingItemsTemplates.size(), MatchmakingLobbyItem{});
    for (std::size_t i = 0; i < _items.size(); ++i) {
        SetItemByDefault(_items[i]);
        if (_playersMathcmakingItemsTemplates[i]) _playersMathcmakingItemsTemplates[i]->Bind(_items[i]);
    }
    _cancelButtonRoutine = StartCoroutine(CancelButtonRoutine());
    SetUpBackGround();
    SetScreenSleepTimeOut(static_cast<int>(Engine::SleepTimeout::NeverSleep));
    if (auto* panels = OptionalService<ResourcePanelManager>())
        if (ResourcePanelContext* panel = panels->ResourcePanel()) panel->Disable();
    // Must come after the items exist and the cancel button routine has started: OnMembersGet
    // writes into the first and stops the second. With no members, the whole lobby comes from the
    // bot roster.
    if (_singlePlayerPath) OnMembersGet({});
    UpdateLocalization();
}

Engine::Routine MatchmakingWaitDialogContext::FallbackTimer(Engine::Ref<MatchmakingWaitDialogContext> screen) {
    Engine::Debug::Log("Starting fallback timer for " + std::to_string(MatchmakingProcessBase::MAXIMUM_WAIT_TIME) +
                       " seconds.");
    // Real time, so a changed time scale neither stretches nor shortens the 120 s.
    co_await Engine::WaitForSecondsRealtime(static_cast<float>(MatchmakingProcessBase::MAXIMUM_WAIT_TIME));
    MatchmakingWaitDialogContext* self = screen.Get();
    if (!self) co_return;
    Engine::Debug::Log("Fallback timer exceeded! Cancelling matchmaking!");
    // The process is cancelled first, so its ticket is withdrawn and no match can still arrive
    // while the screen closes. It is null when the lock has not been answered yet.
    if (self->_process) self->_process->Cancel();
    self->OnTimeOut(true);
}

// Hides the button, then shows it after a delay. Whoever wants it to stay hidden must stop this
// routine as well, or the button comes back when the delay ends.
Engine::Routine MatchmakingWaitDialogContext::CancelButtonRoutine() {
    if (cancelButton) cancelButton->gameObject()->SetActive(false);
    co_await Engine::WaitForSeconds(_cancelButtonApearTime);
    if (cancelButton) cancelButton->gameObject()->SetActive(true);
}

void MatchmakingWaitDialogContext::OnStartMatchSucceeded() {
    ::Model::User* user = CurrentUser();
    const bool legacy = UseLegacyMatchmaking();
    if (ProcessFactory& factory = ProcessFactoryOverride(); factory) {
        _process = factory(legacy, user);
    } else if (legacy) {
        _process = LegacyMatchmakingProcess::Create(user);
    } else {
        _process = MatchmakingProcess::Create(user);
    }
    // A factory may return nothing. The screen then stays up until the time limit or the player
    // ends it.
    if (!_process) return;
    // Subscribing has to come first, because Execute raises its first log line before it returns.
    AttachProcess();
    _process->Execute();
}

void MatchmakingWaitDialogContext::OnStartMatchFailed(const GameBackend::BackendError& error) {
    std::string details = error.ErrorDetails ? JsonRecords::Write(*error.ErrorDetails).dump() : "null";
    Engine::Debug::LogError(error.ErrorMessage + ", details: " + details);
    Model::AppModel* app = Model::AppModel::InstanceIfAny();
    // When the app model handles the error as a lost session, this screen neither closes itself
    // nor opens its own popup.
    if (app && app->CheckLostSession(error)) return;
    // The backend refused the lock because one is held: that lock is not ours to release.
    OnTimeOut(error.Error != kMatchLockHeld);
}

// Keeps a token for each subscription so that DetachProcess can drop them one by one. A failed
// search and an expired one lead to the same handler, so the player sees the same popup for both.
void MatchmakingWaitDialogContext::AttachProcess() {
    Engine::Ref<MatchmakingWaitDialogContext> self(this);
    _logToken = _process->OnLogAdded.Subscribe([self](const std::string& text) {
        if (auto* screen = self.Get()) screen->OnLogAdded(text);
    });
    _membersToken = _process->OnMembersGet.Subscribe([self](const std::vector<MatchmakingMember>& members) {
        if (auto* screen = self.Get()) screen->OnMembersGet(members);
    });
    _timeOutToken = _process->OnTimeOut.Subscribe([self] {
        if (auto* screen = self.Get()) screen->OnTimeOut();
    });
    _errorToken = _process->OnError.Subscribe([self] {
        if (auto* screen = self.Get()) screen->OnTimeOut();
    });
    _sceneToken = _process->OnSceneStartedLoading.Subscribe([self] {
        if (auto* screen = self.Get()) {
            screen->SceneStartedLoadingHandler();
        } else {
            Engine::Debug::LogWarning("MatchmakingWaitDialogContext is null!!!");
        }
    });
}

// With `all` false, only the events that could refill or close a matched lobby are dropped. The
// log and scene events stay, because the process raises them after OnMembersGet and the screen
// still needs them.
void MatchmakingWaitDialogContext::DetachProcess(bool all) {
    if (!_process) return;
    auto drop = [](auto& event, Engine::EventToken& token) {
        // A zero token means not subscribed. Resetting it lets OnDestroy detach everything after
        // OnMembersGet has already dropped three of the events.
        if (token != 0) event.Unsubscribe(token);
        token = 0;
    };
    drop(_process->OnMembersGet, _membersToken);
    drop(_process->OnTimeOut, _timeOutToken);
    drop(_process->OnError, _errorToken);
    if (!all) return;
    drop(_process->OnLogAdded, _logToken);
    drop(_process->OnSceneStartedLoading, _sceneToken);
}

void MatchmakingWaitDialogContext::OnLogAdded(const std::string& text) { Engine::Debug::Log(text); }

void MatchmakingWaitDialogContext::OnTimeOut(bool unlockMatchmaking) {
    // Checked before the event, so listeners do not get a second result when, say, the time limit
    // passes while the lock is being released.
    if (_closing) return;
    MatchmakingWaitFinished().Raise(_matchmakingStarted, false, _process ? _process->IsSinglePlayer() : false);
    // The popup opens only from the closing callback. CloseLast closes the top dialog, so a popup
    // opened earlier would be closed in place of this screen.
    Close(unlockMatchmaking, [] {
        auto* popups = OptionalService<NotificationManager>();
        auto* localization = OptionalService<LocalizationManager>();
        const std::string key = "popup_matchmaking_error";
        if (popups) {
            popups->Open(Dialogs::DialogTypeId::ErrorDialog,
                         std::make_shared<Dialogs::ErrorDialogState>(localization ? localization->GetTranslation(key) : key));
        }
    });
}

void MatchmakingWaitDialogContext::Close(bool unlockMatchmaking, std::function<void()> callback) {
    if (_closing || !IsAlive() || IsDestroyPending()) return;
    // Set before the steps below, since the StartMatch replies read it to decide whether a search
    // may still begin.
    _closing = true;
    SetNetworkMode(MultiplayerModeId::Unknown);
    if (cancelButton) cancelButton->SetInteractable(false);
    StopCancelButtonRoutine();
    Engine::Ref<MatchmakingWaitDialogContext> self(this);
    auto closeTop = [self, callback] {
        // Only this screen: once it is gone, the top is another screen that stays.
        if (self.Get())
            if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
        if (callback) callback();
    };
    // With unlocking, the screen stays until the backend has answered, its cancel button disabled
    // meanwhile; without it, the screen closes within this call.
    if (unlockMatchmaking) {
        UnlockMatchmaking(closeTop);
    } else {
        closeTop();
    }
}

// Stops disconnect tracking, then gives the lock back. The callback runs on failure as well as
// success, so a failed release does not leave the player stuck on the screen.
void MatchmakingWaitDialogContext::UnlockMatchmaking(std::function<void()> callback) {
    if (auto* disconnect = OptionalService<DisconnectManager>()) disconnect->StopTracking();
    BackendDirectAPI::StartMatch(
        false, [callback](const EmptyResult&) { if (callback) callback(); },
        [callback](const BackendError&) {
            if (callback) callback();
        });
}

void MatchmakingWaitDialogContext::OnCancelButtonClicked() {
    // There is no process while the lock is still being asked for. In that case the late
    // StartMatch reply sees _closing and releases the lock instead of starting a search.
    if (_process) _process->Cancel();
    Close(true, nullptr);
}

// The fallback helper is kept for the screen's lifetime rather than made for each call:
// OnMembersGet stores the roster in it, and FillMissingPlayersWithBots must find it there.
MatchmakingHelper* MatchmakingWaitDialogContext::Helper() {
    auto* karts = OptionalService<KartManager>();
    if (MatchmakingHelper* helper = karts ? karts->MatchmakingHelper() : nullptr) return helper;
    if (!_localHelper) _localHelper = std::make_unique<MatchmakingHelper>(OptionalService<DataManager>());
    return _localHelper.get();
}

void MatchmakingWaitDialogContext::OnMembersGet(const std::vector<MatchmakingMember>& members) {
    Engine::Debug::Log("Stopped fallback timer, because got matched!");
    // Without this, the limit would still run out and close a screen that already has its match.
    StopFallbackTimer();
    DetachProcess(false);

    std::vector<MatchmakingPlayerDataModel> list;
    for (const MatchmakingMember& member : members) {
        MatchmakingPlayerDataModel data =
            MatchmakingPlayerDataModel::FromJson(member.Attributes ? member.Attributes->DataObject : JsonRecords::OrderedJson());
        // Individual rosters are dropped from the entries, because one roster serves the whole
        // lobby; it is taken from the first member below.
        data.expectedBots.reset();
        list.push_back(std::move(data));
    }
    if (!members.empty()) {
        // The bots of the match are those the first member proposed.
        const MatchmakingMember& first = members.front();
        MatchmakingPlayerDataModel data =
            MatchmakingPlayerDataModel::FromJson(first.Attributes ? first.Attributes->DataObject : JsonRecords::OrderedJson());
        // A member without a roster gives an empty text, which makes FillMissingPlayersWithBots
        // draw bots locally.
        if (MatchmakingHelper* helper = Helper()) helper->ExpectedBots = data.expectedBots.value_or(std::string());
    }
    FillMissingPlayersWithBots(list);
    // Has to run before the ready text is set below, because it clears that text.
    ActivatePlayersLobbyContent();
    UpdatePlayerItems(list);
    _lobbyEntries = list;

    const std::size_t slots = _playersMathcmakingItemsTemplates.size();
    _readyPlayersText = std::to_string(list.size()) + "/" + std::to_string(slots);
    // Twelve entries in 20 slots give "12/20" and 0.6. An empty list or a screen without slots
    // gives 0 instead of a division by zero.
    _readyPlayersFillAmount = list.empty() || slots == 0 ? 0.0f : static_cast<float>(list.size()) / static_cast<float>(slots);
    OnPropertyChanged(this, &MatchmakingWaitDialogContext::ReadyPlayersText);
    OnPropertyChanged(this, &MatchmakingWaitDialogContext::ReadyPlayersFillAmount);

    if (gameTips) gameTips->gameObject()->SetActive(false);
    if (waitingTimer) waitingTimer->gameObject()->SetActive(false);
    // The button was hidden with the lobby's activation; a routine still waiting would show it
    // again.
    StopCancelButtonRoutine();

    std::string names = "<color=green>Matchmaking Screen, Player names:";
    for (const MatchmakingPlayerDataModel& entry : list) names += " - " + entry.PlayerName;
    Engine::Debug::Log(names + "</color>");
}

// Appends bots behind the real players until the lobby holds 20 entries or the roster ends. Three
// members and a roster of 18 take the first 17 bots; one member and the same roster make 19
// entries.
void MatchmakingWaitDialogContext::FillMissingPlayersWithBots(std::vector<MatchmakingPlayerDataModel>& list) {
    if (list.size() >= kLobbySize) return;
    MatchmakingHelper* helper = Helper();
    if (!helper) return;
    std::vector<MatchmakingBotData> bots;
    // An empty roster means no member proposed one, so the bots drawn here are known to this
    // client alone, as the warning says.
    if (helper->ExpectedBots.empty()) {
        bots = helper->GetBotsData();
        Engine::Debug::LogWarning("Fake local bots list");
    } else {
        bots = helper->Parse(helper->ExpectedBots);
    }
    for (const MatchmakingBotData& bot : bots) {
        if (list.size() >= kLobbySize) break;
        // A part of the roster text that did not parse.
        if (bot.name.id.empty() && bot.kartId == 0 && bot.kartSkinId == 0 && bot.suitID == 0) continue;
        MatchmakingPlayerDataModel entry;
        entry.PlayerName = helper->GetName(bot.name.id);
        entry.SelectedKartID = bot.kartId;
        entry.SelectedKartSkinID = bot.kartSkinId;
        list.push_back(std::move(entry));
    }
}

void MatchmakingWaitDialogContext::ActivatePlayersLobbyContent() {
    if (!IsAlive() || IsDestroyPending()) return;
    if (_matchmakingLobbyUI) _matchmakingLobbyUI->SetActive(true);
    if (cancelButton) cancelButton->gameObject()->SetActive(false);
    _readyPlayersText.clear();
    if (loadingText) loadingText->gameObject()->SetActive(false);
    if (_headerText) _headerText->SetActive(true);
    if (_readyPlayersGroup) _readyPlayersGroup->SetActive(true);
    if (_loaderImage) _loaderImage->SetActive(false);
}

// Goes over the slots, not the list: slots past the last entry return to their empty look, and
// entries past the last slot are not shown.
void MatchmakingWaitDialogContext::UpdatePlayerItems(const std::vector<MatchmakingPlayerDataModel>& list) {
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (i < list.size()) {
            UpdateItemContent(_items[i], list[i]);
        } else {
            SetItemByDefault(_items[i]);
        }
        if (_playersMathcmakingItemsTemplates[i]) _playersMathcmakingItemsTemplates[i]->Bind(_items[i]);
    }
}

void MatchmakingWaitDialogContext::SetItemByDefault(MatchmakingLobbyItem& item) const {
    item.BackgroundFrameColor = Engine::Color::White();
    item.BackgroundImage = _itemSettings.backgroundDefault;
    item.PlayerName.clear();
    // The last pictures stay; the clear tints hide them.
    item.KartImageColor = Engine::Color(0, 0, 0, 0);
    item.HelmetImageColor = Engine::Color(0, 0, 0, 0);
    // An empty slot shows its loader, the sign that a player is still awaited.
    item.LoaderNeeded = true;
}

void MatchmakingWaitDialogContext::UpdateItemContent(MatchmakingLobbyItem& item,
                                                     const MatchmakingPlayerDataModel& entry) const {
    auto* data = OptionalService<DataManager>();
    const ::Model::StaticDatas::StaticData* statics = data ? data->StaticData() : nullptr;
    if (statics) {
        // The ids come from another player's ticket and may be unknown here. An unknown suit or
        // kart leaves the slot's earlier picture in place, and an unknown kart also gets a white
        // frame.
        if (const auto* suit = statics->DriverData().Get(static_cast<Enumerators::DriverSuit>(entry.SelectedSuitID)))
            item.HelmetImage = suit->helmetIconOutlined;
        const auto* kart = statics->KartsData().Get(static_cast<Enumerators::KartId>(entry.SelectedKartID));
        if (kart && !kart->skins.empty()) {
            auto skin = std::find_if(kart->skins.begin(), kart->skins.end(),
                                     [&](const auto& s) { return s.id == entry.SelectedKartSkinID; });
            // A skin the kart does not have shows the kart's first one.
            item.KartImage = skin != kart->skins.end() ? skin->sprite : kart->skins.front().sprite;
        }
        item.BackgroundFrameColor = kart ? statics->KartsData().KartCardSettings().GetRarityColor(kart->rarity)
                                         : Engine::Color::White();
    } else {
        item.BackgroundFrameColor = Engine::Color::White();
    }
    item.KartImageColor = Engine::Color::White();
    item.HelmetImageColor = Engine::Color::White();
    const std::string own = CurrentUserName();
    // The player's own entry shows the configured default text instead of the name. The check for
    // an empty own name keeps nameless entries from being taken for the player when no user is
    // signed in.
    const std::string& shown = !own.empty() && entry.PlayerName == own ? _itemSettings.PlayerNameDefault : entry.PlayerName;
    item.PlayerName = PlayerNameValidation::Truncate(shown);
    item.BackgroundImage = _itemSettings.backgroundFilled;
    item.LoaderNeeded = false;
}

void MatchmakingWaitDialogContext::SceneStartedLoadingHandler() {
    if (!IsAlive() || IsDestroyPending()) {
        Engine::Debug::LogWarning("MatchmakingWaitDialogContext is null!!!");
        return;
    }
    // From here the scene is on its way, so the search can no longer be cancelled from this
    // screen; the loading text takes over.
    if (cancelButton) cancelButton->gameObject()->SetActive(false);
    if (loadingText) loadingText->gameObject()->SetActive(true);
    MatchmakingWaitFinished().Raise(_matchmakingStarted, true, _process ? _process->IsSinglePlayer() : false);
}

void MatchmakingWaitDialogContext::UpdateLocalization() {
    if (playersReadyText) playersReadyText->text = GetTranslation("main_menu_matchmaking_players_ready_text");
    if (loadingText) {
        std::string text = GetTranslation("main_menu_matchmaking_loading");
        // The translation is shown without its dots: "Loading..." becomes "Loading".
        RemoveAll(text, "...");
        loadingText->text = text;
    }
    if (cancelText) cancelText->text = GetTranslation("gameplay_menu_cancel");
}

// Storing the result replaces the old handle, so OnDestroy can call this again after a match has
// already stopped the timer.
void MatchmakingWaitDialogContext::StopFallbackTimer() { _fallbackTimer = Utilities::KillCoroutine(_fallbackTimer); }

void MatchmakingWaitDialogContext::StopCancelButtonRoutine() {
    if (_cancelButtonRoutine) StopCoroutine(_cancelButtonRoutine);
    // Clearing the handle makes a second stop do nothing; Close, OnMembersGet and OnDestroy may
    // each call this for one screen.
    _cancelButtonRoutine = {};
}

// The process is not cancelled here: a search that found a match goes on into the scene load.
void MatchmakingWaitDialogContext::OnDestroy() {
    StopFallbackTimer();
    StopCancelButtonRoutine();
    // The process may live on through its own routines and replies, so the remaining subscriptions
    // are dropped before the base class tears the screen down.
    DetachProcess(true);
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane
