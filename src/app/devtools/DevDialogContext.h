#pragma once

#include <vector>

#include "app/devtools/DevSettingsWindow.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Toggle;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
class GameplayManager;
class KartManager;
namespace Dialogs {
class DialogManager;
}

// Sets the engine's screen sleep time-out (seconds; -1: never sleeps).
class IScreenSleepTimeOut {
public:
    virtual ~IScreenSleepTimeOut() = default;
    virtual void SetScreenSleepTimeOut(int sleepTimeout) = 0;
};

// The developer dialog: cheats for the running match and the four tool windows below it. The
// game never opens it; content that places it shows and hides it, and its exit button hides it.
class DevDialogContext : public Dialogs::BaseDialogContext, public IScreenSleepTimeOut {
public:
    // Free ride: the match's objectives do not start. Never stored; cleared when a dialog wakes.
    static inline bool FreeRideEnabled = false;

    // The cheat's damage to the own kart and to every bot.
    static constexpr int KillMeDamage = 250;
    static constexpr int KillBotDamage = 300;
    // Seconds between the bot kills, by the kart's position in the kart list.
    static constexpr float KillBotInterval = 0.2f;

    // Editor data: the window opened when the dialog is enabled, and the optional switches.
    DevSettingsWindowEnum _startWindow = DevSettingsWindowEnum::MainSettings;
    Engine::UI::Toggle* _freeRideToggle = nullptr;
    Engine::UI::Toggle* _trailerToolsToggle = nullptr;
    Engine::UI::Toggle* _shadowsToggle = nullptr;

    void OpenAimSettings() { Open(DevSettingsWindowEnum::Aim); }
    void OpenVehicleStats() { Open(DevSettingsWindowEnum::VehicleStats); }
    void OpenMainSettings() { Open(DevSettingsWindowEnum::MainSettings); }
    void OpenShaderSettings() { Open(DevSettingsWindowEnum::ShaderSettings); }
    // Closes the open window; the main window is open afterwards.
    void CloseCurrentWindow();
    // Kills the own kart while a round runs; in any case closes every dialog.
    void KillMePlease();
    // Kills every bot, one after another by list position. On a client of a networked match it
    // does nothing: the host owns the bots, and it drops a client's cheat.
    void KillAllBots();
    // Ends the match at once with the ranking as it stands and shows the results.
    void FinishRound();
    // Re-enables the dialog below and hides this one.
    void OnExitButtonClick();
    void SetScreenSleepTimeOut(int sleepTimeout) override;

    // The open window, or none.
    DevSettingsWindow* CurrentWindow() const { return _currentWindow.Get(); }
    const std::vector<Engine::Ref<DevSettingsWindow>>& Windows() const { return _devSettingsWindows; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The dialog with its buttons, switches and the four windows under `parent`, named as the
    // operations they call ("KillMeButton", "KillAllBotsButton", "FinishRoundButton",
    // "ExitButton", "AimButton", "VehicleStatsButton", "MainSettingsButton", "ShaderButton",
    // "CloseWindowButton"; "FreeRideToggle", "TrailerToolsToggle", "ShadowsToggle"). Inactive: it
    // wakes when shown.
    static DevDialogContext* Build(Engine::Transform* parent = nullptr);

private:
    void Open(DevSettingsWindowEnum type);
    void ClearBackground() const;
    void Hide();

    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    std::vector<Engine::Ref<DevSettingsWindow>> _devSettingsWindows;
    Engine::Ref<DevSettingsWindow> _currentWindow;
};

}  // namespace Marvane
