#pragma once

#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
}

namespace Marvane {

// The popup over the running match once the own player is defeated: exit ends the match for
// this peer, spectate closes it and leaves the player watching. With at most one undefeated
// player left it exits by itself after a visible 5 s countdown.
class GameOverDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char* CountdownKey = "popup_death_recap_exit_countdown";

    Engine::UI::Text* _exitCountdownText = nullptr;
    Engine::GameObject* _spectateButton = nullptr;
    // Seconds of the countdown.
    int _showTimeWhenDefeated = 5;

    // The exit button and the countdown's end.
    void OnExitClick();
    void OnSpectateClick();
    bool IsCountingDown() const { return _showRoutine.IsRunning(); }

    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void SetContinueCountdown();
    Engine::Routine ShowRoutine();

    Engine::RoutineHandle _showRoutine;
};

// A single-text winner panel of the gameplay scene; nothing in a match opens it.
class GameOverScreen : public Engine::Component {
public:
    Engine::UI::Text* _winnerText = nullptr;

    static GameOverScreen* GetInstance() { return _instance.Get(); }
    void Show(const std::string& winnerText);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    static inline Engine::Ref<GameOverScreen> _instance;
};

}  // namespace Marvane
