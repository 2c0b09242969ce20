#include "app/AutoPlay.h"

#include "app/CommandLine.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/CompareUsersDialogContext.h"
#include "menus/LobbyDialogContext.h"
#include "menus/TermsDialogContext.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Marvane {

using Dialogs::DialogTypeId;

namespace {

// Play is pressed once per run: driving and the way back to the lobby come later.
bool pressedPlay = false;

// One frame after the screen opened, as a person sees it before pressing anything.
void Act(DialogTypeId type, Engine::Ref<Dialogs::BaseDialogContext> dialog) {
    Utilities::DoActionNextFrame([type, dialog] {
        Dialogs::BaseDialogContext* context = dialog.Get();
        if (!context) return;
        switch (type) {
            case DialogTypeId::TermsDialog:
                if (auto* terms = dynamic_cast<UI::Contexts::Terms::TermsDialogContext*>(context)) {
                    Engine::Debug::Log("AUTOPLAY: accepting the terms");
                    terms->OnAcceptButtonClick();
                }
                break;
            case DialogTypeId::AuthorizationDialog:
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
                    pressedPlay = true;
                    Engine::Debug::Log("AUTOPLAY: pressing play");
                    lobby->OnMatchmakingButtonClick();
                }
                break;
            default:
                break;
        }
    });
}

}  // namespace

void AutoPlay::StartIfAsked() {
    if (!CommandLine::HasArg(Switch) || _openedToken != 0) return;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    Engine::Debug::Log("AUTOPLAY: test driver on (no hosting agent)");
    _openedToken = dialogs->OnOpened.Subscribe([dialogs](DialogTypeId type) {
        Engine::Debug::Log("AUTOPLAY: " + Dialogs::DialogsTypes::ToString(type) + " opened");
        Engine::Ref<Dialogs::BaseDialogContext> top(dynamic_cast<Dialogs::BaseDialogContext*>(dialogs->GetLast()));
        Act(type, top);
    });
    _lobbyToken = MatchmakingWaitDialogContext::MatchmakingWaitFinished().Subscribe(
        [dialogs](Engine::WallTime, bool success, bool singlePlayer) {
            auto* wait = dynamic_cast<MatchmakingWaitDialogContext*>(dialogs->GetLast());
            if (!success || !wait) {
                Engine::Debug::Log("AUTOPLAY: matchmaking ended without a match");
                return;
            }
            Engine::Debug::Log("AUTOPLAY: matchmaking lobby " + wait->ReadyPlayersText() +
                               (singlePlayer ? " (a server of its own)" : ""));
        });
}

void AutoPlay::Stop() {
    if (_openedToken == 0) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->OnOpened.Unsubscribe(_openedToken);
    MatchmakingWaitDialogContext::MatchmakingWaitFinished().Unsubscribe(_lobbyToken);
    _openedToken = 0;
    _lobbyToken = 0;
}

}  // namespace Marvane
