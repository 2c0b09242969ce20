#pragma once

#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Routine.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {
class DisconnectProtocolToken;
}

namespace Marvane::Contexts {

// The popup that tells the player the connection to the match was lost and why (the reason the
// host gave when it dropped this client). Opened with a DisconnectDialogState whose HideAfter is
// above 0 it closes itself that many seconds later; otherwise it stays until closed.
class DisconnectDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char* PopupTextKey = "disconnect_popup_text";
    static constexpr const char* UnstableKey = "popup_connection_error_unstable";

    Engine::UI::Text* infoText = nullptr;

    // The text key of a drop reason; the unstable-connection key for no token and for codes
    // outside the known reasons (an unknown drop included).
    static const char* ReasonKey(const DisconnectProtocolToken* token);
    // The self-close is pending.
    bool IsHiding() const { return _hideRoutine.IsRunning(); }

    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    // The heading, a line break and the reason, in the current language.
    void UpdateLocalization() override;

private:
    void StopHiding();

    Engine::RoutineHandle _hideRoutine;
};

}  // namespace Marvane::Contexts
