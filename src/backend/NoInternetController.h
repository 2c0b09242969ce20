#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/MonoSingleton.h"
#include "backend/ApplicationState.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ping.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class CanvasGroup;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class DisconnectManager;
class GameplayManager;
class SceneManager;
class UserAuthenticationManager;

// Watches connectivity in the menus and covers the screen with the connection popup (retry and
// exit) while the device is offline or, with pinging on, while a ping to `pingIp` goes
// unanswered. An unforced change into a shown state freezes the state until the player presses
// Retry, so a flickering network does not open and close the popup under the player's finger.
// Nothing is checked in the gameplay scene, during a round or just after it, or while the
// disconnect watch is tracking. Lives from the core scene's load to the end of the process.
class NoInternetController : public Misc::MonoSingleton<NoInternetController> {
public:
    static constexpr const char* MessageKey = "popup_connection_error_unstable";

    // The popup's root object, its buttons, message and the group that makes both buttons
    // interactive or not.
    Engine::GameObject* canvas = nullptr;
    Engine::UI::Button* exitButton = nullptr;
    Engine::UI::Button* retryButton = nullptr;
    Engine::UI::Text* infoText = nullptr;
    Engine::UI::CanvasGroup* buttonsGroup = nullptr;
    // Seconds between the end of one ping and the start of the next.
    int pingInterval = 5;
    // Seconds a ping may go unanswered before the backend counts as unreachable.
    int pingTimeout = 15;
    bool usePing = false;
    bool enableLogs = false;
    // The IPv4 address pinged; from the settings.
    std::string pingIp;

    // Builds the watch with its popup (hidden), kept across scene loads, with the settings' ping
    // address and switch.
    static NoInternetController* Create();

    ApplicationState State() const { return _state; }
    // Raised when the state value changes.
    Engine::Event<ApplicationState> OnStateChanged;
    void Attach(IInternetConnectionObserver* observer);
    void Detach(IInternetConnectionObserver* observer);

    // Seconds the running ping has waited, and before the next one may start.
    float PingDuration() const { return pingDuration; }
    float CurrentPingInterval() const { return currentPingInterval; }
    bool PingRunning() const { return _ping != nullptr; }
    bool CanChangeState() const { return _canChangeState; }
    bool IsRetrying() const { return _isRetrying; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnRetryHandler();
    void OnExitHandler();

protected:
    NoInternetController* GetInstance() override { return this; }
    void AwakeImpl() override;

private:
    bool ChecksPaused() const;
    void TryStartPing();
    void SetState(ApplicationState newState, bool force);
    void ResetState();
    void Log(const std::string& message) const;

    ApplicationState _state = ApplicationState::Default;
    float pingDuration = 0;
    float currentPingInterval = 0;
    std::unique_ptr<Engine::IPing> _ping;
    Engine::GameObject* _retryText = nullptr;
    Engine::GameObject* _retryLoader = nullptr;
    bool _isRetrying = false;
    bool _canChangeState = true;
    std::vector<IInternetConnectionObserver*> _observers;
    Tweening::SequenceHandle _retrySequence;

    UserAuthenticationManager* _userAuthenticationManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DisconnectManager* _disconnectManager = nullptr;
};

}  // namespace Marvane
