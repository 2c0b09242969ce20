#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "app/IService.h"
#include "app/dialogs/IDialog.h"
#include "platform/engine/Event.h"

namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane {

// A popup waiting for the lobby.
struct LobbyPopupData {
    Dialogs::DialogTypeId Id{};
    Dialogs::DialogStatePtr State;
};

// Queues popups to open once the lobby is the top screen: at every change of the screen stack,
// outside the tutorial, with the lobby on top or no screen at all, each queued popup opens on the
// popup stack in order, over the earlier ones. The calendar's announcements do not pass here.
// There it also queues the kart-upgrade popup of each kart the player has gathered the parts to
// assemble but not yet assembled, once per kart in a run.
class LobbyPopupManager : public Marvane::IService {
public:
    void Init() override;
    void Dispose() override;

    void AddPopup(LobbyPopupData popup);
    const std::vector<LobbyPopupData>& Popups() const { return _popups; }

private:
    void OnScreensChanged();
    void QueueAssemblableKarts();

    std::vector<LobbyPopupData> _popups;
    std::vector<Enumerators::KartId> _announcedKarts;
    Dialogs::DialogManager* _dialogManager = nullptr;
    Engine::EventToken _changedToken = 0;
};

}  // namespace Marvane
