/*
 * Runs the results screen of a player whose race ended early. InitImpl looks up the services and
 * keeps the dialog state, then Enable fills the labels and follows kart deaths, each of which
 * refreshes the spectate button and the sound. When the round finishes, the screen is locked and
 * moved to the popup layer until the results are shown. Continue leads to the lobby, straight to
 * the rewards, or through a fade that finishes the match first. Event handlers hold a weak pointer
 * to _alive, so one that fires after the context is gone does nothing, and the stored tokens let
 * Destroy unsubscribe.
 */
#include "progression/RaceResultsDefeatDialogContext.h"

#include <algorithm>
#include <chrono>

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/ScreenshotMaker.h"
#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/sound/SoundManager.h"
#include "match/DeathController.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/KartStatistics.h"
#include "match/MatchPlayerData.h"
#include "match/MatchRewardsController.h"
#include "match/SpectatorModeController.h"
#include "matchui/HUDDialogContext.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

DefeatLeaderboardsItem::DefeatLeaderboardsItem(Engine::GameObject* rowObject, const LeaderboardsItemModel& model,
                                               bool dimColors)
    : LeaderboardsItemBase(rowObject) {
    Update(model);
    if (dimColors && rowObject != nullptr) {
        // The group is reused when the row already has one, so an existing component is dimmed
        // instead of a second being added.
        auto* group = rowObject->GetComponent<Engine::UI::CanvasGroup>();
        if (group == nullptr) group = rowObject->AddComponent<Engine::UI::CanvasGroup>();
        group->alpha = 0.9f;
    }
}

}  // namespace Marvane

namespace Marvane::Contexts {

namespace {

using Dialogs::DialogTypeId;
constexpr float FADE_OUT_DURATION = 0.3f;

}  // namespace

int RaceResultsDefeatDialogContext::SecondsSurvived(const Dialogs::RaceResultsDialogState* state, const MatchPlayerData* mine,
                                                    Engine::WallTime matchStart, Engine::WallTime now) {
    if (mine == nullptr) return 0;
    // defeatTime is read only for a player who was defeated; a winner or a leaver is measured up
    // to now. A null state counts as no victory.
    const bool toNow = (state != nullptr && state->IsVictory) || mine->PlayerStatistics.hasLeft;
    const Engine::WallTime end = toNow ? now : mine->PlayerStatistics.defeatTime;
    // The cast drops the fraction: a defeat 90.9 seconds after the start gives 90. A defeatTime
    // earlier than the start, such as one never set, gives a negative span that the next line
    // raises to 0.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - matchStart).count();
    return static_cast<int>(std::max<long long>(0, seconds));
}

void RaceResultsDefeatDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("VehicleDestroyedLabel", this, &RaceResultsDefeatDialogContext::VehicleDestroyedLabel);
    table.Add("DamageDealtLabel", this, &RaceResultsDefeatDialogContext::DamageDealtLabel);
    table.Add("TimeSpentLabel", this, &RaceResultsDefeatDialogContext::TimeSpentLabel);
    table.Add("TrophiesLabel", this, &RaceResultsDefeatDialogContext::TrophiesLabel);
    table.Add("ContinueButtonLabel", this, &RaceResultsDefeatDialogContext::ContinueButtonLabel);
}

void RaceResultsDefeatDialogContext::SetLabel(std::string& field, const std::string& value,
                                              const std::string& (RaceResultsDefeatDialogContext::*getter)() const) {
    // The field is written before the notification, so a listener that reads back through the
    // getter gets the new text.
    field = value;
    OnPropertyChanged(this, getter);
}

// ---- Opening ------------------------------------------------------------------------------------

void RaceResultsDefeatDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // These pointers and _state must be in place before Enable below, which reads them for the
    // labels, the statistics and the spectator state. Each may be null, and later uses check for
    // that.
    _gameplay = OptionalService<GameplayManager>();
    _soundManager = OptionalService<SoundManager>();
    // The cast yields null for a missing state or one of another type. The screen still opens then
    // and is treated as that of a finished match.
    _state = std::dynamic_pointer_cast<Dialogs::RaceResultsDialogState>(state);
    if (!_state) Engine::Debug::LogWarning("RaceResultsDefeatDialog opened without a state");
    if (auto* quests = OptionalService<QuestManager>()) quests->GetClientActiveQuests();
    if (auto* achievements = OptionalService<AchievementManager>()) achievements->GetAchievements();
    Enable();
    if (_gameplay) {
        // The handler captures a raw this, so it also carries a weak pointer to _alive. That
        // pointer expires with the context, and a late event then returns without touching it.
        std::weak_ptr<int> alive = _alive;
        _roundFinishedToken = _gameplay->OnRoundFinished.Subscribe(
            [this, alive](const LeaderboardsItemModel&, const std::vector<LeaderboardsItemModel>&) {
                if (!alive.expired()) OnRoundFinished();
            },
            this);
    }
}

// Can run more than once, so each step either overwrites what it set before or, as with the death
// subscription, drops the old one first.
void RaceResultsDefeatDialogContext::Enable() {
    BaseDialogContext::Enable();
    if (auto* panels = OptionalService<ResourcePanelManager>())
        if (auto* panel = panels->ResourcePanel()) panel->Disable();
    if (_backgroundSprite && BackGroundContext::onImageChanged.HasSubscribers())
        BackGroundContext::onImageChanged.Raise(Engine::Color::White(), _backgroundSprite);
    // No state counts as finished, the same choice OnContinueButtonClick makes, so the button's
    // text and its action agree.
    const bool finished = !_state || _state->HasFinishedMatch;
    SetLabel(_continueButtonLabel, GetTranslation(finished ? "tutorial_button_continue_continue" : "gameplay_final_screen_lobby"),
             &RaceResultsDefeatDialogContext::ContinueButtonLabel);
    FillStatistics();
    if (auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->SetVisibility(false);
    UpdateSpectatorState();
    // Without this a second Enable would overwrite _deathToken, and the earlier subscription could
    // no longer be removed.
    StopListeningToDeaths();
    auto* karts = OptionalService<KartManager>();
    if (DeathController* deaths = karts != nullptr ? karts->DeathController() : nullptr) {
        // The controller is remembered beside its token because the kart manager may hold another
        // one by the time the subscription is dropped.
        _deathController = deaths;
        std::weak_ptr<int> alive = _alive;
        _deathToken = deaths->OnDeath.Subscribe(
            [this, alive](TarnwellKartPhysics::Kart*) {
                if (!alive.expired()) UpdateSpectatorState();
            },
            this);
    }
}

// Fills the labels from the local player's record, reached through the gameplay manager and its
// registry. Either link may be missing, and then the early branch applies.
void RaceResultsDefeatDialogContext::FillStatistics() {
    PlayersRegistry* registry = _gameplay != nullptr ? _gameplay->PlayersRegistry() : nullptr;
    const MatchPlayerData* mine = registry != nullptr ? registry->MyPlayerData() : nullptr;
    if (mine == nullptr) {
        // The match objects are gone: zero statistics, and continue still works.
        Engine::Debug::LogWarning("RaceResultsDefeatDialog: no local player record, the statistics read 0");
        SetLabel(_vehicleDestroyedLabel, "0", &RaceResultsDefeatDialogContext::VehicleDestroyedLabel);
        SetLabel(_damageDealtLabel, "0", &RaceResultsDefeatDialogContext::DamageDealtLabel);
        SetLabel(_timeSpentLabel, Utilities::GetFormattedTime(0, true), &RaceResultsDefeatDialogContext::TimeSpentLabel);
        return;
    }
    const KartStatisticsSummary summary = mine->GetKartStatisticsSummary();
    SetLabel(_vehicleDestroyedLabel, std::to_string(summary.vehiclesDestroyed), &RaceResultsDefeatDialogContext::VehicleDestroyedLabel);
    SetLabel(_damageDealtLabel, std::to_string(summary.damageDealt), &RaceResultsDefeatDialogContext::DamageDealtLabel);
    SetLabel(_trophiesLabel, std::to_string(mine->PlayerStatistics.victoryPoints), &RaceResultsDefeatDialogContext::TrophiesLabel);
    // _gameplay cannot be null here, since the record was reached through it. A null _state is
    // allowed and counts as no victory.
    const int seconds = SecondsSurvived(_state.get(), mine, _gameplay->MatchStartTime, Engine::Time::UtcNow());
    SetLabel(_timeSpentLabel, Utilities::GetFormattedTime(seconds, true), &RaceResultsDefeatDialogContext::TimeSpentLabel);
}

// Decides whether there is anyone to watch and sets the button and the sound to match. It runs on
// Enable, on every kart death and at the end of the round, so the button disappears once the last
// player to watch is gone.
void RaceResultsDefeatDialogContext::UpdateSpectatorState() {
    SpectatorModeController* spectators = _gameplay != nullptr ? _gameplay->SpectatorModeController() : nullptr;
    // The order of the tests matters: a non-null controller implies a non-null _gameplay, so the
    // last test can use it unchecked.
    const bool canWatch = spectators != nullptr && !spectators->GetPlayers().empty() && _gameplay->RoundStarted();
    // The button is set before the sound check, so it stays correct when there is no sound
    // service.
    if (_spectateButton) _spectateButton->SetActive(canWatch);
    if (_soundManager == nullptr) return;
    if (canWatch) {
        _soundManager->ListenToSounds(false);
    } else {
        _soundManager->StopSound(SoundType::GameplayAmbient);
        _soundManager->PlayMusic(SoundType::RaceEndBackground);
    }
}

// ---- The end of the round -----------------------------------------------------------------------

Engine::UI::CanvasGroup* RaceResultsDefeatDialogContext::Group() const {
    // Looked up on each call and not cached, because the object or its group can disappear while
    // the screen waits for an event. Callers must handle null.
    return gameObject() != nullptr ? gameObject()->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
}

void RaceResultsDefeatDialogContext::SetInteractable(bool interactable) {
    if (auto* group = Group()) {
        group->interactable = interactable;
        group->blocksRaycasts = interactable;
    }
}

bool RaceResultsDefeatDialogContext::MoveToPopupLayer() {
    Engine::UI::CanvasGroup* group = Group();
    // Tested before anything changes, so a false result means the screen was neither locked, moved
    // nor made persistent.
    if (group == nullptr) return false;
    SetInteractable(false);
    if (auto* notifications = OptionalService<NotificationManager>())
        if (Engine::Transform* canvas = notifications->Canvas()) transform()->SetParent(canvas, true);
    // Set even when no popup canvas was found to move to. OnContinueButtonClick later reads this
    // flag to decide whether it must destroy the object itself.
    SetIsPersistent(true);
    return true;
}

// Locks the screen between the end of the round and the moment the results are shown;
// OnRaceResultsShownAfterRound unlocks it again.
void RaceResultsDefeatDialogContext::OnRoundFinished() {
    if (_soundManager) _soundManager->ListenToSounds(true);
    UpdateSpectatorState();
    if (!MoveToPopupLayer()) {
        Engine::Debug::LogError("Failed to unlock all buttons, CanvasGroup destroyed?");
        return;
    }
    // A token that is already set means a handler is waiting, so a repeated round end does not add
    // a second one.
    if (_gameplay && !_resultsShownToken) {
        std::weak_ptr<int> alive = _alive;
        _resultsShownToken = _gameplay->OnRaceResultsShown.Subscribe(
            [this, alive] {
                if (!alive.expired()) OnRaceResultsShownAfterRound();
            },
            this);
    }
}

void RaceResultsDefeatDialogContext::OnRaceResultsShownAfterRound() {
    // The subscription serves one event. Clearing the token as well lets a later round end
    // subscribe again and keeps Destroy from unsubscribing twice.
    if (_gameplay && _resultsShownToken) _gameplay->OnRaceResultsShown.Unsubscribe(_resultsShownToken);
    _resultsShownToken = 0;
    if (Group() == nullptr) {
        Engine::Debug::LogError("Failed to unlock all buttons, CanvasGroup destroyed?");
        return;
    }
    SetInteractable(true);
}

// ---- Buttons ------------------------------------------------------------------------------------

void RaceResultsDefeatDialogContext::OnContinueButtonClick() {
    // There are three routes. An unfinished match goes to the lobby; a finished one outside the
    // gameplay scene goes straight to the rewards; a finished one still in that scene fades out,
    // ends the match and shows the rewards afterwards.
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (_state && !_state->HasFinishedMatch) {
        SetLabel(_continueButtonLabel, GetTranslation("gameplay_final_screen_lobby"),
                 &RaceResultsDefeatDialogContext::ContinueButtonLabel);
        if (dialogs) {
            dialogs->CloseLast();
            dialogs->Open(DialogTypeId::LobbyDialog);
        }
        return;
    }
    auto* scenes = OptionalService<SceneManager>();
    const bool inGameplay = scenes != nullptr && scenes->CurrentScene() == SceneType::Gameplay;
    auto* rewards = MatchRewardsController::For(_gameplay);
    // Without a state the reward screen opens empty and still offers continue.
    const Dialogs::RaceResultsDialogState state = _state ? *_state : Dialogs::RaceResultsDialogState({}, {}, false, true);
    // From here this branch needs only the locals rewards and state, so the reward call does not
    // depend on this context after its object has been handed to Destroy.
    if (!inGameplay) {
        // Only a screen that MoveToPopupLayer made persistent removes itself here; any other is
        // left alone.
        if (IsPersistent()) {
            if (gameObject() != nullptr)
                Engine::Object::Destroy(gameObject());
            else
                Engine::Debug::LogError("RaceResultsDefeatDialog: its object is already gone");
        }
        if (rewards) rewards->ShowMatchRewards(state);
        return;
    }
    // Past this check _gameplay is known to be set and its round to have started. Before that the
    // click only logs, and the screen stays usable for another try.
    if (_gameplay == nullptr || !_gameplay->RoundStarted()) {
        Engine::Debug::LogWarning("Waiting for the match to finish...");
        return;
    }
    // The early exit: the screen stays above the scene change until the results are shown.
    if (_soundManager) _soundManager->ListenToSounds(true);
    if (!MoveToPopupLayer()) {
        Engine::Debug::LogError("CanvasGroup is null!!!");
        return;
    }
    // The tween can outlast the group, so its callbacks hold a Ref and ask for the pointer each
    // time. With the group gone, reading gives 0 and writing is skipped.
    Engine::Ref<Engine::UI::CanvasGroup> group(Group());
    std::weak_ptr<int> alive = _alive;
    // Runs from the current alpha to 0. With the sine ease a fade that starts at 1 passes 0.5
    // halfway through, changing slowly at both ends.
    _fade = Tweening::To<float>(
        [group] { return group.Get() ? group.Get()->alpha : 0.0f; },
        [group](const float& v) {
            if (auto* g = group.Get()) g->alpha = v;
        },
        0.0f, FADE_OUT_DURATION);
    _fade->SetEase(Tweening::Ease::InOutSine);
    _fade->OnComplete([this, alive] {
        // _gameplay is tested again because it is read when the fade ends, not when the button was
        // clicked.
        if (alive.expired() || _gameplay == nullptr) return;
        // Subscribing comes before FinishAndShowResults, so the event is caught even if it is
        // raised inside that call.
        _resultsShownToken = _gameplay->OnRaceResultsShown.Subscribe(
            [this, alive] {
                if (!alive.expired()) OnRaceResultsShownAfterExit();
            },
            this);
        _gameplay->FinishAndShowResults(false, false, true, false, true, true);
    });
}

// Final step of the early exit. The handler is removed first and the object destroyed last, after
// the rewards have received their own copy of the state.
void RaceResultsDefeatDialogContext::OnRaceResultsShownAfterExit() {
    if (_gameplay && _resultsShownToken) _gameplay->OnRaceResultsShown.Unsubscribe(_resultsShownToken);
    _resultsShownToken = 0;
    SetIsPersistent(false);
    const Dialogs::RaceResultsDialogState state = _state ? *_state : Dialogs::RaceResultsDialogState({}, {}, false, true);
    if (auto* rewards = MatchRewardsController::For(_gameplay)) rewards->ShowMatchRewards(state);
    if (gameObject() != nullptr) Engine::Object::Destroy(gameObject());
}

void RaceResultsDefeatDialogContext::OnLobbyButtonClick() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) {
        dialogs->CloseLast();
        dialogs->Open(DialogTypeId::LobbyDialog);
    }
}

void RaceResultsDefeatDialogContext::OnShareButtonClick() {
    // Built on the first click and kept until the program ends, so the sharing object outlives the
    // screen that started it.
    static ScreenshotMaker maker;
    maker.TakeAndShareScreenshot({});
}

// Undoes what Enable set up: the HUD becomes visible again and the background gets a fully
// transparent colour with no sprite. Nothing after the dialog is closed reads a member, so those
// steps do not depend on this context still existing.
void RaceResultsDefeatDialogContext::OnSpectateButtonClick() {
    if (_soundManager) _soundManager->ListenToSounds(true);
    if (SpectatorModeController* spectators = _gameplay != nullptr ? _gameplay->SpectatorModeController() : nullptr)
        spectators->Spectate(nullptr);
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseSpecificDialog(DialogTypeId::RaceResultsDefeatDialog);
    if (auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->SetVisibility(true);
    if (BackGroundContext::onImageChanged.HasSubscribers())
        BackGroundContext::onImageChanged.Raise(Engine::Color(1, 1, 1, 0), nullptr);
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void RaceResultsDefeatDialogContext::StopListeningToDeaths() {
    // The stored pointer may belong to a match that has ended. It is therefore compared with the
    // manager's current controller before use, and on a mismatch it is only forgotten. Clearing
    // both fields makes repeated calls harmless, which Enable, OnDisable and Destroy rely on.
    if (_deathController != nullptr && _deathToken) {
        auto* karts = OptionalService<KartManager>();
        // Only while that controller is still the match's own.
        if (karts != nullptr && karts->DeathController() == _deathController) _deathController->OnDeath.Unsubscribe(_deathToken);
    }
    _deathController = nullptr;
    _deathToken = 0;
}

void RaceResultsDefeatDialogContext::OnDisable() {
    StopListeningToDeaths();
    BaseDialogContext::OnDisable();
}

void RaceResultsDefeatDialogContext::Destroy() {
    StopListeningToDeaths();
    if (_gameplay) {
        if (_roundFinishedToken) _gameplay->OnRoundFinished.Unsubscribe(_roundFinishedToken);
        if (_resultsShownToken) _gameplay->OnRaceResultsShown.Unsubscribe(_resultsShownToken);
    }
    // Zeroed tokens make a second Destroy skip the unsubscribing.
    _roundFinishedToken = 0;
    _resultsShownToken = 0;
    // The fade's completion handler would finish the match on behalf of this screen, so the tween
    // is stopped along with it.
    if (_fade) _fade->Kill();
    _fade = nullptr;
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Contexts
