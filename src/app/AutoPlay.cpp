/*
 * Plays one match without a person and logs its course for a test run. StartIfAsked, when the
 * switch is on the command line, subscribes to the dialog, popup, matchmaking and round events,
 * and the handlers press what a player would press on each screen. The run quits with code 0 after
 * the results, or with DisconnectedExitCode once a match is lost. Flags at file scope carry the
 * state from one handler to the next, and _openedToken tells whether the subscriptions are in
 * place.
 */
#include "app/AutoPlay.h"

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "karts/Kart.h"
#include "matchui/DeathRecapDialogContext.h"
#include "matchui/WZStationDialogContext.h"
#include "match/GameplayManager.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/CompareUsersDialogContext.h"
#include "menus/LobbyDialogContext.h"
#include "menus/TermsDialogContext.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Marvane {

using Dialogs::DialogTypeId;

namespace {

// Play is pressed once per run: the way back to the lobby comes later.
bool pressedPlay = false;
// Real time of the press in seconds; the round-start handler subtracts it to log how long the
// match took to begin.
double pressedPlayAt = 0.0;
// The disconnect popup opened: the match was lost, and what the client holds of it is no result.
bool disconnected = false;

// Rides on the own kart while the brain drives it, so it goes with the kart.
class OwnKartLog : public Engine::Component {
public:
    static constexpr float Interval = 5.0f;

    void Update() override {
        // Adds up frame times and restarts from zero, dropping the surplus, so lines come five
        // seconds apart plus at most part of a frame.
        _sinceLast += Engine::Time::DeltaTime();
        if (_sinceLast < Interval) return;
        _sinceLast = 0;
        auto* kart = GetComponent<TarnwellKartPhysics::Kart>();
        if (kart == nullptr) return;
        const Engine::Vector3 at = kart->transform()->position();
        char line[160];
        std::snprintf(line, sizeof line, "AUTOPLAY: own kart at %.1f %.1f %.1f, %.0f km/h", at.x, at.y, at.z,
                      kart->SpeedKM());
        Engine::Debug::Log(line);
    }

private:
    float _sinceLast = 0;
};

// With the seconds since the start, so that a run's log shows how long a popup stayed.
void LogPopup(DialogTypeId type, const char* what) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", Engine::Time::RealtimeSinceStartup());
    Engine::Debug::Log("AUTOPLAY: popup " + Dialogs::DialogsTypes::ToString(type) + " " + what + " at " + seconds + " s");
}

// Death recap and respawn: the driver goes straight back into the round.
void ActOnMatchScreen(DialogTypeId type, Engine::Ref<Dialogs::BaseDialogContext> dialog) {
    // The dialog may be gone by the next frame; the Ref then gives null and nothing is pressed.
    Utilities::DoActionNextFrame([type, dialog] {
        Dialogs::BaseDialogContext* context = dialog.Get();
        if (!context) return;
        if (type == DialogTypeId::DeathRecapDialog) {
            if (auto* recap = dynamic_cast<DeathRecapDialogContext*>(context)) {
                Engine::Debug::Log("AUTOPLAY: continuing after the death recap");
                recap->ContinueHandler();
            }
        } else if (type == DialogTypeId::WZStationDialog) {
            // Only a station visit that is part of a respawn is left this way; on other visits the
            // dialog stays open.
            if (auto* station = dynamic_cast<WZStationDialogContext*>(context); station && station->IsRespawning()) {
                Engine::Debug::Log("AUTOPLAY: leaving the respawn station");
                station->OnBackClickHandler();
            }
        }
    });
}

// One frame after the screen opened, as a person sees it before pressing anything.
void Act(DialogTypeId type, Engine::Ref<Dialogs::BaseDialogContext> dialog) {
    Utilities::DoActionNextFrame([type, dialog] {
        Dialogs::BaseDialogContext* context = dialog.Get();
        if (!context) return;
        // The id chooses the step and the cast then checks the object, because the context is
        // whatever was on top when the event came, which need not be the dialog of that id.
        switch (type) {
            case DialogTypeId::TermsDialog:
                if (auto* terms = dynamic_cast<UI::Contexts::Terms::TermsDialogContext*>(context)) {
                    Engine::Debug::Log("AUTOPLAY: accepting the terms");
                    terms->OnAcceptButtonClick();
                }
                break;
            case DialogTypeId::AuthorizationDialog:
                // The button is tried once per opening: if the dialog is not interactable in this
                // frame, nothing presses it until it opens again.
                if (auto* signIn = dynamic_cast<Dialogs::AuthorizationDialogContext*>(context);
                    signIn && signIn->IsInteractable()) {
                    Engine::Debug::Log("AUTOPLAY: pressing the guest button");
                    signIn->OnGuestLoginButtonClicked();
                }
                break;
            case DialogTypeId::CompareUsersDialog:
                if (auto* compare = dynamic_cast<UI::Contexts::AccountSettings::CompareUsersDialogContext*>(context)) {
                    Engine::Debug::Log("AUTOPLAY: continuing with the existing account");
                    compare->OnConfirm();
                }
                break;
            case DialogTypeId::LobbyDialog:
                if (auto* lobby = dynamic_cast<Contexts::LobbyDialogContext*>(context); lobby && !pressedPlay) {
                    // Flag and time are set ahead of the click, so whatever the click sets off
                    // already finds them.
                    pressedPlay = true;
                    pressedPlayAt = Engine::Time::RealtimeSinceStartup();
                    Engine::Debug::Log("AUTOPLAY: pressing play");
                    lobby->OnMatchmakingButtonClick();
                }
                break;
            // WZStationDialog lands here as well; the opened handler also passes it to
            // ActOnMatchScreen, which deals with it.
            default:
                break;
        }
    });
}

// The rows the results were made from, one line each ("row <rank> | <name> | <score>", the own
// one marked "| own"), then the run ends: the match is over for this client. "from the host"
// says the rows came with the host's MatchEnded.
// Back in the lobby without the match's end: a run that lost its match fails, once.
void QuitAfterDisconnect() {
    static bool quit = false;
    if (quit) return;
    // Both the closing of the disconnect popup and the results handler can lead here, and the flag
    // lets only the first of them log and quit.
    quit = true;
    Engine::Debug::Log("AUTOPLAY: back in the lobby after a disconnect, no results");
    Engine::Debug::Log("AUTOPLAY: done");
    Engine::Application::Quit(AutoPlay::DisconnectedExitCode);
}

// Results shown after a disconnect are not logged as results; the run ends as a lost match
// instead. Otherwise a row reads, for example, "AUTOPLAY: row 1 | Player7 | 300 | own".
void LogResultsAndQuit(const GameplayManager& gameplay) {
    if (disconnected) {
        QuitAfterDisconnect();
        return;
    }
    const auto& rows = gameplay.LeaderboardsList();
    Engine::Debug::Log("AUTOPLAY: results shown, " + std::to_string(rows.size()) + " rows" +
                       (gameplay.RoundFinishedByServer() ? " from the host" : " before the host's end"));
    for (const LeaderboardsItemModel& row : rows) {
        // A row without player data is still logged, with an empty name and never as the own one,
        // so the number of row lines matches the count logged above.
        const std::string name = row.playerData != nullptr ? row.playerData->Name : std::string();
        // The own row carries this client's own name, which the host's rows may not.
        const bool own = row.playerData != nullptr && row.playerData->IsMyPlayer;
        Engine::Debug::Log("AUTOPLAY: row " + std::to_string(row.rank) + " | " + name + " | " + row.score +
                           (own ? " | own" : ""));
    }
    Engine::Debug::Log("AUTOPLAY: done");
    // Zero stands for a run that reached its results; the disconnect path quits with its own code.
    Engine::Application::Quit(0);
}

}  // namespace

void AutoPlay::StartIfAsked() {
    // Token 0 means not subscribed, so a second call while the driver is on adds no second set of
    // handlers.
    if (!CommandLine::HasArg(Switch) || _openedToken != 0) return;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    // Nothing is subscribed yet at this point, so _openedToken stays 0 and Stop has nothing to
    // undo.
    if (!dialogs) return;
    Engine::Debug::Log("AUTOPLAY: test driver on (no hosting agent)");
    if (auto* popups = OptionalService<NotificationManager>()) {
        _popupToken = popups->OnOpened.Subscribe([](DialogTypeId type, Dialogs::BaseDialogContext* popup) {
            LogPopup(type, "opened");
            // Recorded when the popup opens, not when it closes, so results shown while it is
            // still up already count as a lost match.
            if (type == DialogTypeId::DisconnectDialog) disconnected = true;
            // The death recap is handled here because it arrives as a popup; the respawn station
            // arrives as a dialog and is handled in the dialog event below.
            if (type == DialogTypeId::DeathRecapDialog) ActOnMatchScreen(type, Engine::Ref<Dialogs::BaseDialogContext>(popup));
        });
        _popupClosedToken = popups->OnClosed.Subscribe([dialogs](DialogTypeId type) {
            LogPopup(type, "closed");
            // A match lost before its scene (no answer from the host, say) ends with the popup
            // over the lobby, and no results follow.
            if (type != DialogTypeId::DisconnectDialog || !disconnected) return;
            // The top dialog is looked at a frame later, when the closing is over. If it is not
            // the lobby, the run goes on, and the results handler can still end it.
            Utilities::DoActionNextFrame([dialogs] {
                if (dialogs->GetLast() != nullptr && dynamic_cast<Contexts::LobbyDialogContext*>(dialogs->GetLast()))
                    QuitAfterDisconnect();
            });
        });
    }
    _openedToken = dialogs->OnOpened.Subscribe([dialogs](DialogTypeId type) {
        Engine::Debug::Log("AUTOPLAY: " + Dialogs::DialogsTypes::ToString(type) + " opened");
        // The top dialog is taken now, since another may cover it by the time the delayed step
        // runs. If the cast fails, the Ref is empty and the step does nothing.
        Engine::Ref<Dialogs::BaseDialogContext> top(dynamic_cast<Dialogs::BaseDialogContext*>(dialogs->GetLast()));
        Act(type, top);
        if (type == DialogTypeId::WZStationDialog) ActOnMatchScreen(type, top);
    });
    _closedToken = dialogs->OnClosed.Subscribe([](DialogTypeId type) {
        Engine::Debug::Log("AUTOPLAY: " + Dialogs::DialogsTypes::ToString(type) + " closed");
    });
    _lobbyToken = MatchmakingWaitDialogContext::MatchmakingWaitFinished().Subscribe(
        [dialogs](Engine::WallTime, bool success, bool singlePlayer) {
            // The count of ready players comes from the wait dialog's own text, so it is read here
            // while that dialog is still on top.
            auto* wait = dynamic_cast<MatchmakingWaitDialogContext*>(dialogs->GetLast());
            if (!success || !wait) {
                Engine::Debug::Log("AUTOPLAY: matchmaking ended without a match");
                return;
            }
            Engine::Debug::Log("AUTOPLAY: matchmaking lobby " + wait->ReadyPlayersText() +
                               (singlePlayer ? " (a server of its own)" : ""));
        });
    if (auto* gameplay = OptionalService<GameplayManager>()) {
        _roundToken = gameplay->OnRoundStarted.Subscribe([] {
            char seconds[32];
            // With play pressed at 12.50 s and the round starting at 31.75 s, the line says 19.25.
            std::snprintf(seconds, sizeof seconds, "%.2f", Engine::Time::RealtimeSinceStartup() - pressedPlayAt);
            Engine::Debug::Log(std::string("AUTOPLAY: match started ") + seconds + " s after pressing play");
        });
        // The captured pointer is the owner of this very event, so it is valid whenever the
        // handler runs.
        _resultsToken = gameplay->OnRaceResultsShown.Subscribe([gameplay] { LogResultsAndQuit(*gameplay); });
    }
}

// AppModel::OnDestroy calls this before it disposes of the registry, so the managers can still be
// looked up. Clearing the tokens lets StartIfAsked subscribe again, but pressedPlay and
// disconnected keep their values.
void AutoPlay::Stop() {
    if (_openedToken == 0) return;
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->OnOpened.Unsubscribe(_popupToken);
        popups->OnClosed.Unsubscribe(_popupClosedToken);
    }
    _popupToken = 0;
    _popupClosedToken = 0;

    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) {
        dialogs->OnOpened.Unsubscribe(_openedToken);
        dialogs->OnClosed.Unsubscribe(_closedToken);
    }
    MatchmakingWaitDialogContext::MatchmakingWaitFinished().Unsubscribe(_lobbyToken);
    // The round and results tokens are set together, so testing one covers both; it is 0 when
    // there was no gameplay manager at the start.
    if (auto* gameplay = OptionalService<GameplayManager>(); gameplay && _resultsToken) {
        gameplay->OnRoundStarted.Unsubscribe(_roundToken);
        gameplay->OnRaceResultsShown.Unsubscribe(_resultsToken);
    }
    _openedToken = 0;
    _closedToken = 0;
    _roundToken = 0;
    _resultsToken = 0;
    _lobbyToken = 0;
}

// Asks the command line itself, so the answer is the same before StartIfAsked and after Stop.
bool AutoPlay::IsOn() { return CommandLine::HasArg(Switch); }

void AutoPlay::DrivingOwnKart(TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr) return;
    Engine::Debug::Log("AUTOPLAY: the brain drives the own kart");
    // A second call for the same kart must not add another log component, which would write each
    // position twice; a new kart gets its own.
    if (kart->GetComponent<OwnKartLog>() == nullptr) kart->gameObject()->AddComponent<OwnKartLog>();
}

}  // namespace Marvane
