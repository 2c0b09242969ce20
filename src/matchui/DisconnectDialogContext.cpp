/*
 * Shows why the connection was lost and, when its state asks for it, closes the popup after a
 * delay. InitImpl writes the text from the network manager's disconnect token and then starts the
 * delayed call; the handle in _hideRoutine is what IsHiding reads and StopHiding ends. Destroy and
 * OnDestroy both stop that call before the base class does its part.
 */
#include "matchui/DisconnectDialogContext.h"

#include <iomanip>
#include <memory>
#include <sstream>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/NotificationManager.h"
#include "matchui/DisconnectDialogState.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;

const char* DisconnectDialogContext::ReasonKey(const DisconnectProtocolToken* token) {
    if (token == nullptr) return UnstableKey;
    switch (token->GetDisconnectReason()) {
        case DisconnectReason::VersionMismatch: return "disconnect_reason_version_mismatch";
        case DisconnectReason::HighPing: return "disconnect_reason_high_ping";
        case DisconnectReason::MatchStarted: return "disconnect_reason_match_started";
        case DisconnectReason::NotLoaded: return "disconnect_reason_not_loaded";
        case DisconnectReason::NotReady: return "disconnect_reason_not_ready";
        case DisconnectReason::Unknown: break;
    }
    // A peer may send any number.
    return UnstableKey;
}

void DisconnectDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    UpdateLocalization();
    // The cast gives null for a missing state or one of another type, and no self-close is started
    // then.
    auto disconnect = std::dynamic_pointer_cast<Dialogs::DisconnectDialogState>(state);
    if (disconnect == nullptr || disconnect->HideAfter <= 0) return;
    const float hideAfter = disconnect->HideAfter;
    // The text is made now and copied into the callback, which runs after this method has
    // returned; 5 becomes 5.00.
    std::ostringstream seconds;
    seconds << std::fixed << std::setprecision(2) << hideAfter;
    const std::string after = seconds.str();
    // On the application root: the popup may be disabled under a newer one meanwhile.
    _hideRoutine = Utilities::CallDelayed(
        [after] {
            Engine::Debug::Log("Disconnect popup closed by itself after " + after + " s");
            // Finds the popup by its type through the manager, not through `this`, so the callback
            // does not need this object to be alive.
            if (auto* popups = OptionalService<NotificationManager>())
                popups->CloseSpecificDialog(DialogTypeId::DisconnectDialog, false);
        },
        hideAfter);
}

void DisconnectDialogContext::UpdateLocalization() {
    if (infoText == nullptr) return;
    NetworkManager* network = NetworkManager::Instance();
    const DisconnectProtocolToken* token = network != nullptr ? network->DisconnectToken().get() : nullptr;
    infoText->SetText(GetTranslation(PopupTextKey) + "<br>" + GetTranslation(ReasonKey(token)));
}

void DisconnectDialogContext::StopHiding() { _hideRoutine = Utilities::KillCoroutine(_hideRoutine); }

void DisconnectDialogContext::Destroy() {
    // The delayed call is not tied to this object's life; left running, it could close a
    // disconnect popup opened later.
    StopHiding();
    BaseDialogContext::Destroy();
}

void DisconnectDialogContext::OnDestroy() {
    StopHiding();
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts
