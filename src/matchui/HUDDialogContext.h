#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class Animator;
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::UI {
class Button;
class Image;
class Slider;
class Text;
}  // namespace Engine::UI

namespace Marvane {
class ClickDragBtn;
class DoubleClickBtn;
class GameplayManager;
class HealthBar;
class KartManager;
class TutorialManager;
struct DamageParameters;
}  // namespace Marvane

namespace TarnwellKartPhysics {

class DriftBtn;
class InputManager;
class Kart;
class KartCameraManager;

// The in-match head-up display of the gameplay scene: the control buttons, the meters, the
// health bar, the speed text, the pause button and the bad-connection flag of one shown kart (the
// own kart, or the watched one while spectating). One per gameplay scene, reached through
// Instance; whoever changes the shown kart calls Initialize. On the match server it switches the
// scene's interface off and does nothing else.
class HUDDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    // The one live HUD, or none.
    static HUDDialogContext* Instance() { return _instance.Get(); }

    // ---- Template widgets (the required ones: carSpeedText, _HealthBar, pauseDialogBtn,
    // rearViewTog, brakeBtn, driftBtn; the rest may be absent) -------------------------------------
    Engine::GameObject* mainContainer = nullptr;
    Engine::GameObject* uiBlocker = nullptr;
    std::vector<Engine::Animator*> zoneDamage;
    Engine::UI::Image* badConnectionImage = nullptr;
    Engine::UI::Slider* boostMeter = nullptr;
    Engine::UI::Image* boostMeterFill = nullptr;
    Engine::Color boostReadyColor{0, 1, 0, 1};
    Engine::Color boostNotReadyColor{1, 0, 0, 1};
    Engine::UI::Slider* boostReserveMeter = nullptr;
    float boostReserveCap = 10;
    Engine::UI::Slider* airTimeMeter = nullptr;
    float airTimeCap = 3;
    Engine::UI::Text* victoryPointsText = nullptr;
    Engine::UI::Text* accelText = nullptr;
    Engine::UI::Text* carSpeedText = nullptr;
    Marvane::HealthBar* _HealthBar = nullptr;
    Engine::GameObject* FadeFeedback = nullptr;
    Marvane::ClickDragBtn* rearViewTog = nullptr;
    Engine::UI::Button* pauseDialogBtn = nullptr;
    Marvane::DoubleClickBtn* brakeBtn = nullptr;
    DriftBtn* driftBtn = nullptr;
    Engine::UI::Text* KartName = nullptr;
    std::vector<Engine::UI::Button*> _nonTutorialButtons;
    std::vector<Engine::GameObject*> spectatorDisabledObjects;
    Engine::UI::Button* _skipTutorialBtn = nullptr;

    // The HUD template on the gameplay canvas, around the touch controls' brake and drift buttons;
    // it wakes at once and hides until Initialize.
    // With `wake` off the template stays inactive for the caller to add to and switch on.
    static HUDDialogContext* Build(Marvane::DoubleClickBtn* brake, DriftBtn* drift, Engine::Transform* parent = nullptr,
                                   bool wake = true);

    // Binds the HUD to a kart (none: only shows the HUD). Nothing on the match server.
    void Initialize(Kart* kart);
    // Hides every spectator-hidden object (absent entries skipped).
    void EnableSpectatorState();
    // On the HUD's own canvas group, when it has one: alpha 1 or 0, interactable and blocking.
    void SetVisibility(bool visible);
    // Hides mainContainer before the match is left.
    void PrepareFade();
    void SetBlockUIState(bool block);
    // The own kart's health on the bar at once.
    void ForceUpdateHealthBar();
    void SetScreenSleepTimeOut(int timeout);

    // Bound: the brake button's sprite for the current drift option.
    Engine::UI::SpriteRef BrakeBtnSprite() const { return _brakeBtnSprite; }
    void SetBrakeBtnSprite(Engine::UI::SpriteRef sprite);

    Kart* TargetKart() const { return _targetKart.Get(); }
    bool StartCounterFinished() const { return _startCounterFinished; }
    // A required widget is missing: the HUD logged it at wake and does nothing.
    bool IsInert() const { return _inert; }
    // The controls table, also on every later controls change.
    void ApplyControls(const ::Model::StaticDatas::ControlsData& controls);
    // The last screen sleep time-out set; the HUD keeps the screen awake (-1).
    static int ScreenSleepTimeOut() { return _screenSleepTimeOut; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }

protected:
    void DeclareProperties(::Binding::PropertyTable& table) override;
    void UpdateLocalization() override {}

private:
    bool CheckRequiredWidgets();
    void SubscribeToTarget(Kart* kart);
    void UnsubscribeFromTarget();
    void OnDamage(Kart* kart, int damage);
    void OnHealthChanged(Kart* kart);
    void OnDamageExtended(bool alive, const Marvane::DamageParameters& parameters);
    void OnRoundStartCountdownFinished();
    void UpdateBadConnection();
    void SetUpTutorial();
    void OnLeaveStation();
    KartCameraManager* Camera() const;
    Engine::UI::SpriteRef BrakeSpriteFor(Marvane::DriftOption option) const;
    InputManager* Input();

    static inline Engine::Ref<HUDDialogContext> _instance;
    static inline int _screenSleepTimeOut = 0;

    bool _server = false;
    bool _inert = false;
    bool _woken = false;
    bool _startCounterFinished = false;
    Engine::Ref<Kart> _targetKart;
    KartCameraManager* _kartCamera = nullptr;
    Engine::UI::SpriteRef _brakeBtnSprite;
    Engine::Ref<InputManager> _inputManager;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Marvane::TutorialManager* _tutorialManager = nullptr;
    std::set<int> _wrongDriftOptions;
    std::string _lastSpeedText;

    Engine::EventToken _damageToken = 0, _changedToken = 0, _damageExtendedToken = 0;
    Engine::EventToken _stationToken = 0;
    Engine::EventToken _cameraToken = 0, _countdownToken = 0, _kartSwitchedToken = 0, _controlsToken = 0;
    Engine::EventToken _messageToken = 0;
};

}  // namespace TarnwellKartPhysics
