/*
 * Builds the match HUD, wires it to the match services and refreshes it from the shown kart. Build
 * assembles the template, Awake checks it, subscribes and hides the object, and Initialize binds a
 * kart and shows it again. From then on health events drive the bar and the pause button, while
 * Update polls the meters, speed, points and connection flag. The flags _server, _inert and _woken
 * decide which of these steps may run. OnDestroy undoes the subscriptions of a completed wake.
 */
#include "matchui/HUDDialogContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/ControlWidgets.h"
#include "karts/ControllerType.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/SpectatorModeController.h"
#include "match/WZStationsController.h"
#include "matchui/ClickDragBtn.h"
#include "matchui/DoubleClickBtn.h"
#include "matchui/HealthBar.h"
#include "matchui/SpeedIndicator.h"
#include "platform/feedback/FeedbackEffects.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "telemetry/AnalyticsManager.h"

namespace TarnwellKartPhysics {

using Marvane::DriftOption;

namespace {

// Accepts an absent widget, so callers need not test each one.
void SetActive(Engine::Component* widget, bool active) {
    if (widget != nullptr) widget->gameObject()->SetActive(active);
}

Engine::UI::Text* MakeText(const std::string& name, Engine::Transform* parent) {
    return Engine::GameObject::Create(name, parent)->AddComponent<Engine::UI::Text>();
}

}  // namespace

// Brake and drift come from the caller and are only referenced. If either is null, the required
// widget check in Awake fails and the HUD stays inert.
HUDDialogContext* HUDDialogContext::Build(Marvane::DoubleClickBtn* brake, DriftBtn* drift, Engine::Transform* parent,
                                          bool wake) {
    // Built inactive, so the HUD wakes once the whole template is wired.
    Engine::GameObject* root = Engine::GameObject::Create("HUDDialog", parent, true);
    root->SetActive(false);
    root->AddComponent<Engine::UI::Canvas>();
    root->AddComponent<Engine::UI::CanvasGroup>();
    auto* hud = root->AddComponent<HUDDialogContext>();
    Engine::GameObject* main = Engine::GameObject::Create("MainContainer", root->transform());
    hud->mainContainer = main;
    Engine::Transform* at = main->transform();
    hud->carSpeedText = MakeText("CarSpeedText", at);
    Engine::GameObject* bar = Engine::GameObject::Create("HealthBar", at);
    auto* health = bar->AddComponent<Marvane::HealthBar>();
    health->bar = bar->AddComponent<Feedback::ProgressBar>();
    health->bar->fill = Engine::GameObject::Create("Fill", bar->transform())->AddComponent<Engine::UI::Image>();
    // The fill shows a share of the image, so it needs the filled type.
    health->bar->fill->type = Engine::UI::Image::Type::Filled;
    health->number = MakeText("HealthText", bar->transform());
    hud->_HealthBar = health;
    // The shown kart's speed label and the own kart's bar: five reverse cells, then five forward.
    Engine::GameObject* speed = Engine::GameObject::Create("SpeedIndicator", at);
    speed->AddComponent<Marvane::SpeedIndicator>();
    Marvane::Views::Bind(MakeText("SpeedLabel", speed->transform())->gameObject(), "SpeedLabel", "text");
    Engine::GameObject* cellsObject = Engine::GameObject::Create("SpeedCells", at);
    auto* cells = cellsObject->AddComponent<Marvane::SpeedIndicatorCells>();
    for (int i = 0; i < 10; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create("Cell" + std::to_string(i), cellsObject->transform());
        go->AddComponent<Engine::UI::Image>();
        auto* cell = go->AddComponent<Marvane::SpeedCell>();
        cell->isMovingForward = i >= 5;
        cells->speedCells.push_back(cell);
    }
    Engine::GameObject* pause = Engine::GameObject::Create("PauseButton", at);
    pause->AddComponent<Engine::UI::Image>();
    hud->pauseDialogBtn = pause->AddComponent<Engine::UI::Button>();
    Engine::GameObject* rearView = Engine::GameObject::Create("RearViewToggle", at);
    auto* toggle = rearView->AddComponent<Marvane::ClickDragBtn>();
    toggle->bgImg = rearView->AddComponent<Engine::UI::Image>();
    Engine::GameObject* check = Engine::GameObject::Create("Checkmark", rearView->transform());
    toggle->checkmarkImg = check->AddComponent<Engine::UI::Image>();
    // Starts hidden to match a toggle that is off.
    check->SetActive(false);
    hud->rearViewTog = toggle;
    hud->KartName = MakeText("KartName", at);
    hud->victoryPointsText = MakeText("VictoryPoints", at);
    Engine::GameObject* flag = Engine::GameObject::Create("BadConnection", at);
    hud->badConnectionImage = flag->AddComponent<Engine::UI::Image>();
    // Hidden until UpdateBadConnection finds a reason to show it.
    flag->SetActive(false);
    Engine::GameObject* skip = Engine::GameObject::Create("SkipTutorialButton", at);
    skip->AddComponent<Engine::UI::Image>();
    hud->_skipTutorialBtn = skip->AddComponent<Engine::UI::Button>();
    skip->SetActive(false);
    hud->uiBlocker = Engine::GameObject::Create("UIBlocker", root->transform());
    hud->uiBlocker->AddComponent<Engine::UI::Image>();
    hud->uiBlocker->SetActive(false);
    hud->brakeBtn = brake;
    hud->driftBtn = drift;
    // A spectator has no kart to steer or pause.
    for (Engine::Component* hidden : std::initializer_list<Engine::Component*>{brake, drift, hud->pauseDialogBtn})
        if (hidden != nullptr) hud->spectatorDisabledObjects.push_back(hidden->gameObject());
    // With a complete template Awake runs here and hides the root again at its end, so the
    // returned HUD is still inactive until Initialize. With `wake` false the caller has to
    // activate the root first, because Initialize does nothing before Awake has run.
    if (wake) root->SetActive(true);
    return hud;
}

void HUDDialogContext::DeclareProperties(::Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    // The name must equal the one passed to OnPropertyChanged in SetBrakeBtnSprite, or the binding
    // misses the change.
    table.Add("BrakeBtnSprite", this, &HUDDialogContext::BrakeBtnSprite);
}

void HUDDialogContext::SetBrakeBtnSprite(Engine::UI::SpriteRef sprite) {
    // Stored before the notification, so a listener that reads the property gets the new sprite.
    _brakeBtnSprite = std::move(sprite);
    OnPropertyChanged("BrakeBtnSprite");
}

void HUDDialogContext::SetScreenSleepTimeOut(int timeout) { _screenSleepTimeOut = timeout; }

// Collects all the missing names before logging, so a single wake reports each gap. Returns true
// when nothing is missing.
bool HUDDialogContext::CheckRequiredWidgets() {
    std::vector<std::string> missing;
    if (carSpeedText == nullptr) missing.push_back("carSpeedText");
    if (_HealthBar == nullptr) missing.push_back("_HealthBar");
    if (pauseDialogBtn == nullptr) missing.push_back("pauseDialogBtn");
    if (rearViewTog == nullptr) missing.push_back("rearViewTog");
    if (brakeBtn == nullptr) missing.push_back("brakeBtn");
    if (driftBtn == nullptr) missing.push_back("driftBtn");
    // Once, here: an incomplete template would otherwise fail every frame.
    for (const std::string& name : missing)
        Engine::Debug::LogError("HUDDialogContext '" + gameObject()->name() + "' has no " + name +
                                " in its template; the HUD stays inert");
    return missing.empty();
}

void HUDDialogContext::Awake() {
    // An extra HUD returns before _woken is set; its OnDestroy therefore skips the unsubscribing
    // and leaves the first HUD's slot as it is.
    if (_instance.Get() != nullptr && _instance.Get() != this) {
        Engine::Debug::LogError("UI Control extra instance destroyed!");
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    // These pointers are kept for the HUD's lifetime and may be null; OnDestroy compares them with
    // the registry before using them.
    _kartManager = Marvane::OptionalService<Marvane::KartManager>();
    _gameplayManager = Marvane::OptionalService<Marvane::GameplayManager>();

    if (Marvane::NetworkManager::IsMatchmakingServer()) {
        // The server's budget has no room for interface work: nothing is drawn, nothing listens.
        _server = true;
        // This covers the graphics found in the scene, not just the HUD's own. Returning here
        // leaves _woken false, so Initialize stays without effect.
        for (auto* graphic : Engine::FindObjectsOfType<Engine::UI::Graphic>(true)) graphic->gameObject()->SetActive(false);
        return;
    }
    if (!CheckRequiredWidgets()) {
        _inert = true;
        return;
    }
    // Set before the first subscription, since OnDestroy relies on it to know that there is
    // something to undo.
    _woken = true;
    // Each callback copies this reference and tests it, so an event raised after the HUD is gone
    // finds nothing to call.
    Engine::Ref<HUDDialogContext> self(this);

    // Step 3: the camera, the fade object, hidden until a kart is bound, the screen kept awake.
    if (_gameplayManager != nullptr)
        _cameraToken = _gameplayManager->OnKartCameraFound.Subscribe([self](KartCameraManager* camera) {
            if (HUDDialogContext* hud = self.Get()) hud->_kartCamera = camera;
        });
    if (FadeFeedback != nullptr) FadeFeedback->SetActive(true);
    SetScreenSleepTimeOut(-1);

    // Step 4: leaving a station turns look-back off.
    if (_gameplayManager != nullptr)
        if (Marvane::WZStationsController* stations = _gameplayManager->WZStationsController())
            _stationToken = stations->OnLeaveWZStation.Subscribe([self](float) {
                if (HUDDialogContext* hud = self.Get()) hud->OnLeaveStation();
            });

    // Step 5: the pause button waits for the round-start count.
    pauseDialogBtn->onClick.Subscribe([] {
        if (auto* dialogs = Marvane::OptionalService<Marvane::Dialogs::DialogManager>())
            dialogs->Open(Marvane::Dialogs::DialogsTypes::DialogTypeId::PauseDialog);
    }, this);
    // Opened again by OnRoundStartCountdownFinished; until then OnHealthChanged leaves the button
    // alone as well.
    pauseDialogBtn->SetInteractable(false);
    _startCounterFinished = false;
    if (_gameplayManager != nullptr)
        _countdownToken = _gameplayManager->OnRoundStartCountdownFinished.Subscribe([self] {
            if (HUDDialogContext* hud = self.Get()) hud->OnRoundStartCountdownFinished();
        });

    // Step 6: a tap on the toggle is look-back; a drag orbits the camera, its end recentres it.
    rearViewTog->onBtnUp.Subscribe([self](bool toggle) {
        // Input and camera are looked up at each event rather than captured, because either may
        // appear only after this wake.
        if (HUDDialogContext* hud = self.Get())
            if (InputManager* input = hud->Input()) input->SetLookBack(toggle);
    }, this);
    rearViewTog->onDrag.Subscribe([self](float delta) {
        if (HUDDialogContext* hud = self.Get())
            if (KartCameraManager* camera = hud->Camera()) camera->ChangeXAxis(delta);
    }, this);
    rearViewTog->onEndDrag.Subscribe([self] {
        if (HUDDialogContext* hud = self.Get())
            if (KartCameraManager* camera = hud->Camera()) camera->EnableXAxisRecentering();
    }, this);

    // Step 7: a kart switch at a station turns look-back off.
    if (_kartManager != nullptr)
        _kartSwitchedToken = _kartManager->OnMyKartSwitched.Subscribe([self](Kart*) {
            if (HUDDialogContext* hud = self.Get())
                if (InputManager* input = hud->Input()) input->SetLookBack(false);
        });

    // Step 8: the player's controls now and at every change.
    auto* data = Marvane::OptionalService<Marvane::DataManager>();
    if (::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr) {
        auto& settings = user->SettingsDataContainer();
        // Applied once by hand, because the event only tells of later changes.
        ApplyControls(settings.Controls());
        _controlsToken = settings.OnControlsDataChanged.Subscribe([self](const ::Model::StaticDatas::ControlsData& controls) {
            if (HUDDialogContext* hud = self.Get()) hud->ApplyControls(controls);
        });
    } else {
        // Without a user the default controls still put the brake and drift buttons into a defined
        // state.
        ApplyControls(::Model::StaticDatas::ControlsData{});
    }
    // Steps 9 and 10: the tutorial match.
    SetUpTutorial();
    // Last: hiding the object ends this wake's own frame work until Initialize shows it.
    gameObject()->SetActive(false);
}

// Outside a tutorial match nothing happens here. Inside one the listed buttons are locked, and the
// skip button is wired only if the current stage belongs to the gameplay section.
void HUDDialogContext::SetUpTutorial() {
    _tutorialManager = Marvane::OptionalService<Marvane::TutorialManager>();
    if (_tutorialManager == nullptr || !_tutorialManager->IsTutorial()) return;
    for (Engine::UI::Button* button : _nonTutorialButtons)
        if (button != nullptr) button->SetInteractable(false);
    if (_skipTutorialBtn == nullptr ||
        _tutorialManager->CurrentTutorialStage().CurrentTutorialSection() != Marvane::TutorialSectionType::Gameplay)
        return;
    // Starts hidden and locked; the first message status with no message shown brings it up.
    _skipTutorialBtn->gameObject()->SetActive(false);
    _skipTutorialBtn->SetInteractable(false);
    Engine::Ref<HUDDialogContext> self(this);
    _skipTutorialBtn->onClick.Subscribe([self] {
        HUDDialogContext* hud = self.Get();
        // The manager is tested along with the HUD, as the click can come long after this setup.
        if (hud == nullptr || hud->_tutorialManager == nullptr) return;
        hud->_tutorialManager->SkipGameplayTutorial();
        if (auto* analytics = Marvane::OptionalService<Marvane::AnalyticsManager>())
            analytics->TutorialAction(Marvane::TutorialAnalyticsAction::Skipped);
    }, this);
    // Skipping is offered only while no tutorial message asks for the player's attention.
    _messageToken = _tutorialManager->OnMessageStatusChanged.Subscribe([self](bool messageShown) {
        HUDDialogContext* hud = self.Get();
        if (hud == nullptr || hud->_skipTutorialBtn == nullptr || hud->_tutorialManager == nullptr) return;
        // Asked again at each message, because the tutorial may have moved on to another section
        // since the setup.
        if (hud->_tutorialManager->CurrentTutorialStage().CurrentTutorialSection() != Marvane::TutorialSectionType::Gameplay)
            return;
        // Visibility and interactability change together: a shown message hides and locks the
        // button, its end brings both back.
        hud->_skipTutorialBtn->gameObject()->SetActive(!messageShown);
        hud->_skipTutorialBtn->SetInteractable(!messageShown);
    });
}

void HUDDialogContext::OnLeaveStation() {
    if (rearViewTog == nullptr) {
        Engine::Debug::LogError("Rear View Toggle is null!");
        return;
    }
    // Goes through the toggle instead of the input manager, unlike the handler for a kart switch.
    rearViewTog->Refresh();
}

// The camera the match announced, else the scene's.
KartCameraManager* HUDDialogContext::Camera() const {
    return _kartCamera != nullptr ? _kartCamera : KartCameraManager::Instance();
}

void HUDDialogContext::OnRoundStartCountdownFinished() {
    // One use only: the handler removes itself and clears its token, so the pause button is not
    // unlocked again by a later count.
    if (_gameplayManager != nullptr) _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_countdownToken);
    _countdownToken = 0;
    // From here on OnHealthChanged may set the pause button.
    _startCounterFinished = true;
    if (pauseDialogBtn != nullptr) pauseDialogBtn->SetInteractable(true);
}

// The brake button's look from the HUD settings of the static data in use.
Engine::UI::SpriteRef HUDDialogContext::BrakeSpriteFor(DriftOption option) const {
    auto* data = Marvane::OptionalService<Marvane::DataManager>();
    // The data manager's static data comes first; the loader's current data serves only when there
    // is no manager. If neither yields data, the sprite is null.
    const auto* staticData = data != nullptr ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    return staticData != nullptr ? staticData->HUDSettingsData().GetBrakeBtnSprite(option) : nullptr;
}

// Turns the drift option into visible buttons: swipe and joystick need none, the two brake options
// need the brake, and button drifting needs both. Awake calls it once, and each change of the
// controls calls it again.
void HUDDialogContext::ApplyControls(const ::Model::StaticDatas::ControlsData& controls) {
    // An inert HUD may lack these buttons, and a server shows none.
    if (_inert || _server) return;
    const int option = static_cast<int>(controls.driftOption);
    switch (controls.driftOption) {
        case DriftOption::SwipeDrifting:
        case DriftOption::JoystickDrifting:
            // The sprite is left as it was, since the button carrying it is hidden.
            SetActive(brakeBtn, false);
            SetActive(driftBtn, false);
            break;
        case DriftOption::BrakesDrifting:
        case DriftOption::ClearOnBrakeDrifting:
            SetActive(brakeBtn, true);
            SetActive(driftBtn, false);
            SetBrakeBtnSprite(BrakeSpriteFor(controls.driftOption));
            break;
        case DriftOption::ButtonDrifting:
            SetActive(brakeBtn, true);
            SetActive(driftBtn, true);
            SetBrakeBtnSprite(BrakeSpriteFor(controls.driftOption));
            break;
        default:
            // Once per value: a bad stored option would otherwise log at every change.
            if (_wrongDriftOptions.insert(option).second)
                Engine::Debug::LogError("Wrong drift option " + std::to_string(option));
            break;
    }
    // Has to follow the switch, which may just have turned on the brake and drift buttons that a
    // spectator must not see.
    auto* spectator = _gameplayManager != nullptr ? _gameplayManager->SpectatorModeController() : nullptr;
    if (spectator != nullptr && spectator->IsSpectator) EnableSpectatorState();
}

// Binds the HUD to a kart and shows it; calling it again moves the HUD to another kart. With null
// it drops the old kart and still shows the HUD, whose Update then returns early.
void HUDDialogContext::Initialize(Kart* kart) {
    if (_server || _inert || !_woken) return;
    // Comes before the new subscription, which overwrites the tokens; otherwise the old kart's
    // events would keep reaching this HUD with no way to remove them.
    UnsubscribeFromTarget();
    if (kart != nullptr) {
        SubscribeToTarget(kart);
        if (kart->Health != nullptr) {
            // The maximum is set first, so the bar has its scale before the current value arrives.
            _HealthBar->Setup(kart->Health->MaxValue());
            _HealthBar->UpdateHealthBar(static_cast<float>(kart->Health->CurrentValue()), true);
        }
    }
    gameObject()->SetActive(true);
}

void HUDDialogContext::SubscribeToTarget(Kart* kart) {
    // Kept even for a kart without health, so Update can still show its speed and name; only the
    // health events are left out.
    _targetKart = kart;
    Marvane::KartHealth* health = kart->Health.get();
    if (health == nullptr) return;
    Engine::Ref<HUDDialogContext> self(this);
    _damageToken = health->OnDamage.Subscribe([self](Kart* k, int damage) {
        if (HUDDialogContext* hud = self.Get()) hud->OnDamage(k, damage);
    });
    _changedToken = health->OnChanged.Subscribe([self](Kart* k) {
        if (HUDDialogContext* hud = self.Get()) hud->OnHealthChanged(k);
    });
    _damageExtendedToken = health->OnDamageExtended.Subscribe([self](bool alive, const Marvane::DamageParameters& parameters) {
        if (HUDDialogContext* hud = self.Get()) hud->OnDamageExtended(alive, parameters);
    });
}

void HUDDialogContext::UnsubscribeFromTarget() {
    // A kart already gone took its events with it.
    if (Kart* kart = _targetKart.Get())
        if (Marvane::KartHealth* health = kart->Health.get()) {
            health->OnDamage.Unsubscribe(_damageToken);
            health->OnChanged.Unsubscribe(_changedToken);
            health->OnDamageExtended.Unsubscribe(_damageExtendedToken);
        }
    // Cleared tokens and target make a second call harmless, as when OnDestroy follows an earlier
    // unbinding.
    _damageToken = _changedToken = _damageExtendedToken = 0;
    _targetKart = nullptr;
}

void HUDDialogContext::OnDamage(Kart* kart, int) {
    // Reads the current health instead of subtracting the reported damage, so the bar cannot drift
    // from the real value.
    if (kart != nullptr && kart->Health != nullptr) _HealthBar->UpdateHealthBar(static_cast<float>(kart->Health->CurrentValue()), false);
}

void HUDDialogContext::OnHealthChanged(Kart* kart) {
    // Before the start count ends, a health change must not unlock the pause button early.
    if (!_startCounterFinished || kart == nullptr || kart->Health == nullptr) return;
    // Locks the button when the shown kart dies and unlocks it if a later change finds the kart
    // alive.
    pauseDialogBtn->SetInteractable(kart->Health->IsAlive());
}

void HUDDialogContext::OnDamageExtended(bool, const Marvane::DamageParameters& parameters) {
    // Other damage reasons trigger no zone animation; the health bar is served by OnDamage.
    if (parameters.Reason.Id != Marvane::DamageReasonId::OutOfZone) return;
    for (Engine::Animator* animator : zoneDamage)
        if (animator != nullptr) animator->SetTrigger("Damage");
}

// Only hides: nothing in this class turns the listed objects back on as a group, though
// ApplyControls can show the brake and drift buttons.
void HUDDialogContext::EnableSpectatorState() {
    for (Engine::GameObject* object : spectatorDisabledObjects)
        if (object != nullptr) object->SetActive(false);
}

// Works through the canvas group, so the objects stay active and Update keeps running while the
// HUD is invisible. Input is blocked together with the picture, since a transparent group would
// otherwise still catch touches.
void HUDDialogContext::SetVisibility(bool visible) {
    auto* group = GetComponent<Engine::UI::CanvasGroup>();
    if (group == nullptr) return;
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void HUDDialogContext::PrepareFade() {
    // Turns off the main container, not the HUD object itself, so the bound kart and the
    // subscriptions stay.
    if (mainContainer != nullptr) mainContainer->SetActive(false);
}

void HUDDialogContext::SetBlockUIState(bool block) {
    if (uiBlocker != nullptr) uiBlocker->SetActive(block);
}

// Uses the player's own kart, not the bound target, which may be another kart.
void HUDDialogContext::ForceUpdateHealthBar() {
    if (_HealthBar == nullptr || _kartManager == nullptr) return;
    if (Kart* mine = _kartManager->MyKart(); mine != nullptr && mine->Health != nullptr)
        _HealthBar->UpdateHealthBar(static_cast<float>(mine->Health->CurrentValue()), true);
}

InputManager* HUDDialogContext::Input() {
    // Looked up again whenever the reference is empty, so a manager created after the HUD is found
    // at the next use. The result can be null, and the callers test it.
    if (!_inputManager) _inputManager = InputManager::Instance.Get();
    return _inputManager.Get();
}

// Polls the bound kart each frame. The optional widgets are tested one by one, but carSpeedText is
// not, because CheckRequiredWidgets has already vouched for it.
void HUDDialogContext::Update() {
    if (_server || _inert) return;
    Kart* kart = _targetKart.Get();
    // With no kart bound, or one already destroyed, the widgets keep their last values, the
    // connection flag included.
    if (kart == nullptr) return;
    // 1-3: the meters.
    if (boostMeter != nullptr) {
        // Set without notifying, so a value that only mirrors the kart does not raise the slider's
        // change event.
        boostMeter->SetValueWithoutNotify(kart->GetBoostValue());
        if (boostMeterFill != nullptr) boostMeterFill->color = kart->IsBoostReady() ? boostReadyColor : boostNotReadyColor;
    }
    // The floor of 0.01 keeps a cap of zero from dividing by zero. A reserve of 2 with a cap of 5
    // puts the meter at 0.4.
    if (boostReserveMeter != nullptr) boostReserveMeter->SetValueWithoutNotify(kart->boostReserve / std::max(0.01f, boostReserveCap));
    if (airTimeMeter != nullptr) airTimeMeter->SetValueWithoutNotify(kart->GetJumpedAirTime() / std::max(0.01f, airTimeCap));
    // 4: victory points.
    if (victoryPointsText != nullptr && kart->PlayerData != nullptr)
        victoryPointsText->SetText(std::to_string(kart->PlayerData->PlayerStatistics.victoryPoints));
    // 5: the speed, halves to even; it does not follow the unit setting (the speed indicator does).
    const long speed = std::lrint(std::fabs(kart->SpeedKM()));
    // The sign is dropped, so reversing at -12.3 reads 12 km/h; in the default rounding mode 42.5
    // reads 42 and 43.5 reads 44.
    std::string text = std::to_string(speed) + " km/h";
    // The label is touched only when the rounded number changes, not on every frame.
    if (text != _lastSpeedText) {
        // The copy has to be taken before the text is moved into the label, or the comparison in
        // the next frame would use a moved-from string.
        _lastSpeedText = text;
        carSpeedText->SetText(std::move(text));
    }
    // 6: the touch input's acceleration.
    if (accelText != nullptr) {
        char accel[32];
        // This format prints at most six significant digits, so 0.5 appears as 0.5 without
        // trailing zeros, and the buffer has ample room.
        std::snprintf(accel, sizeof accel, "%g", static_cast<double>(ControllerType::MobileInput.accelInput));
        accelText->SetText(std::string("Accel: ") + accel);
    }
    // 7: the bad-connection flag.
    UpdateBadConnection();
    // 8: the kart's name.
    if (KartName != nullptr) KartName->SetText(kart->KartName());
}

// Set every frame: a poor ping shows the flag even while the internet is reachable.
void HUDDialogContext::UpdateBadConnection() {
    if (badConnectionImage == nullptr) return;
    // Stays false when the manager, the registry or the own player is absent; then only the
    // internet check decides.
    bool poor = false;
    if (_gameplayManager != nullptr)
        if (Marvane::PlayersRegistry* registry = _gameplayManager->PlayersRegistry())
            if (Marvane::MatchPlayerBehaviour* me = registry->MyPlayer()) poor = me->IsPoorConnection();
    // Either cause is enough: internet present with a poor ping shows the flag, and so does no
    // internet with a good one.
    const bool shown = !Marvane::Utilities::HasInternet() || poor;
    // The state is compared first, so the object is switched only on a real change even though
    // this runs each frame.
    if (badConnectionImage->gameObject()->activeSelf() != shown) badConnectionImage->gameObject()->SetActive(shown);
}

void HUDDialogContext::OnDestroy() {
    // An extra HUD being destroyed does not hold the slot and must not empty it.
    if (_instance.Get() == this) _instance.Reset();
    // Extra, server and inert HUDs never reached the subscriptions, so they have nothing to undo.
    if (_woken) {
        // Must run while the tokens still belong to the bound kart's health.
        UnsubscribeFromTarget();
        // The services may have gone before the scene: each is touched only while the registry holds it.
        if (_gameplayManager != nullptr && Marvane::OptionalService<Marvane::GameplayManager>() == _gameplayManager) {
            _gameplayManager->OnKartCameraFound.Unsubscribe(_cameraToken);
            // The token is already 0 if the count finished, as the handler removed itself then.
            _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_countdownToken);
            if (Marvane::WZStationsController* stations = _gameplayManager->WZStationsController())
                stations->OnLeaveWZStation.Unsubscribe(_stationToken);
        }
        if (_kartManager != nullptr && Marvane::OptionalService<Marvane::KartManager>() == _kartManager)
            _kartManager->OnMyKartSwitched.Unsubscribe(_kartSwitchedToken);
        auto* data = Marvane::OptionalService<Marvane::DataManager>();
        if (::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr)
            user->SettingsDataContainer().OnControlsDataChanged.Unsubscribe(_controlsToken);
        if (_tutorialManager != nullptr && Marvane::OptionalService<Marvane::TutorialManager>() == _tutorialManager)
            _tutorialManager->OnMessageStatusChanged.Unsubscribe(_messageToken);
        // Widgets are tested because they may have been destroyed before the HUD.
        if (pauseDialogBtn != nullptr) pauseDialogBtn->onClick.UnsubscribeOwner(this);
        if (_skipTutorialBtn != nullptr) _skipTutorialBtn->onClick.UnsubscribeOwner(this);
        if (rearViewTog != nullptr) {
            rearViewTog->onBtnUp.UnsubscribeOwner(this);
            rearViewTog->onDrag.UnsubscribeOwner(this);
            rearViewTog->onEndDrag.UnsubscribeOwner(this);
        }
        // Otherwise an input manager that outlives the HUD would keep looking back, with no toggle
        // left to turn it off.
        if (InputManager* input = InputManager::Instance.Get()) input->SetLookBack(false);
        // Keeps a repeated call from undoing everything twice.
        _woken = false;
    }
    // The base teardown runs for every HUD, including those that never finished waking.
    BaseDialogContext::OnDestroy();
}

}  // namespace TarnwellKartPhysics
