#pragma once

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"

namespace Marvane {
class GameplayManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

// The cover over a multiplayer gameplay scene until its round starts: the screen stays awake
// meanwhile, and the cover closes itself at the round's start (at once when the round already
// runs).
class MatchStarterDialogContext : public Dialogs::BaseDialogContext {
public:
    // Closes every open match starter.
    void Hide();
    // The screen's sleep time-out in seconds; -1 never sleeps.
    void SetScreenSleepTimeOut(int value);

    void Destroy() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void OnRoundStarted();
    void StopListening();

    GameplayManager* _gameplayManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
};

}  // namespace Marvane::Contexts
