/*
 * Drives a developer panel that applies cheats to the running match and shows one tool window at a
 * time. Build assembles the inactive object tree, Awake then collects the windows and services and
 * connects the switches, and OnEnable opens the start window. Buttons call the public methods,
 * whose window switching goes through Open and the reference to the current window. The switches
 * write static flags that outlast the dialog, which is why OnEnable copies two of them back into
 * the widgets. Services are optional, so the methods check for them before use.
 */
#include "app/devtools/DevDialogContext.h"

#include <string>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/devtools/DevToolsAimSettings.h"
#include "app/devtools/DevToolsMainSettings.h"
#include "app/devtools/DevToolsShaderSettings.h"
#include "app/devtools/DevToolsVehicleStats.h"
#include "app/devtools/ShadowsToggler.h"
#include "app/devtools/TrailerTools.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "matchui/HUDDialogContext.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

namespace {

using TarnwellKartPhysics::Kart;

bool IsLiveBot(const Kart* kart) { return kart != nullptr && kart->Player != nullptr && kart->Player->IsBot; }

// A client of a networked match: the bots are the host's.
bool IsNetworkClient() {
    // Without a network runtime the answer is false, so an offline match may kill its bots like a
    // host.
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    return runtime != nullptr && runtime->IsClient();
}

Engine::UI::Button* AddButton(Engine::Transform* parent, const std::string& name) {
    return Engine::GameObject::Create(name, parent, true)->AddComponent<Engine::UI::Button>();
}

// Off, as the switches start.
Engine::UI::Toggle* AddToggle(Engine::Transform* parent, const std::string& name) {
    auto* toggle = Engine::GameObject::Create(name, parent, true)->AddComponent<Engine::UI::Toggle>();
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

}  // namespace

void DevDialogContext::Awake() {
    Engine::Debug::Log("<color=magenta>Dev settings Start</color>");
    _devSettingsWindows.clear();
    // The windows are built inactive, so the search has to include inactive children. References
    // are stored instead of plain pointers, and Open skips the ones that have become null.
    for (DevSettingsWindow* window : gameObject()->GetComponentsInChildren<DevSettingsWindow>(true))
        _devSettingsWindows.emplace_back(window);
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    // The flag is static, so a value left by an earlier dialog would otherwise carry over into
    // this one.
    FreeRideEnabled = false;
    SetScreenSleepTimeOut(static_cast<int>(Engine::SleepTimeout::NeverSleep));
    // The handlers hold nothing of the dialog: they may outlive it with their toggles.
    if (_freeRideToggle != nullptr) _freeRideToggle->onValueChanged.Subscribe([](bool value) { FreeRideEnabled = value; });
    if (_trailerToolsToggle != nullptr)
        _trailerToolsToggle->onValueChanged.Subscribe([](bool value) { TrailerTools::toolsEnabled = value; });
    if (_shadowsToggle != nullptr)
        _shadowsToggle->onValueChanged.Subscribe([](bool value) { ShadowsToggler::SetShadows(value); });
}

void DevDialogContext::OnEnable() {
    Open(_startWindow);
    // The widgets follow the static state, which may have changed while the dialog was hidden.
    // Setting them without notification keeps the handlers from applying the same state again.
    if (_trailerToolsToggle != nullptr) _trailerToolsToggle->SetIsOnWithoutNotify(TrailerTools::toolsEnabled);
    if (_shadowsToggle != nullptr) _shadowsToggle->SetIsOnWithoutNotify(ShadowsToggler::ShadowsEnabled);
}

void DevDialogContext::OnDisable() {
    if (DevSettingsWindow* window = _currentWindow.Get()) window->Close();
    // Forgetting the window matters as much as closing it: if the reference stayed, the next
    // OnEnable would ask for the same type, Open would return early and the window would stay
    // hidden.
    _currentWindow = nullptr;
}

// Opening the open window changes nothing; with two windows of one type the last one stays open.
void DevDialogContext::Open(DevSettingsWindowEnum type) {
    if (DevSettingsWindow* open = _currentWindow.Get(); open != nullptr && open->WindowType() == type) return;
    for (const auto& ref : _devSettingsWindows) {
        DevSettingsWindow* window = ref.Get();
        if (window == nullptr || window->WindowType() != type) continue;
        window->Open();
        // The previous window is closed only after the new one was found and opened, so asking for
        // a type that has no window leaves the current one open. The early return above ensures
        // that the first match is not the window being closed here.
        if (DevSettingsWindow* previous = _currentWindow.Get()) previous->Close();
        _currentWindow = window;
    }
}

// The closed window is forgotten first, so that closing the main window opens it again.
void DevDialogContext::CloseCurrentWindow() {
    if (DevSettingsWindow* window = _currentWindow.Get()) window->Close();
    _currentWindow = nullptr;
    Open(DevSettingsWindowEnum::MainSettings);
}

void DevDialogContext::ClearBackground() const {
    BackGroundContext::onImageChanged.Raise(Engine::Color::Clear(), Engine::UI::SpriteRef{});
}

void DevDialogContext::Hide() {
    if (gameObject() != nullptr) gameObject()->SetActive(false);
}

// The damage needs a started round and an own kart with health; the steps after that block run
// either way, so outside a round the button still clears the background and closes the dialogs.
void DevDialogContext::KillMePlease() {
    ClearBackground();
    Kart* own = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    if (_gameplayManager != nullptr && _gameplayManager->RoundStarted() && own != nullptr && own->Health) {
        Engine::Debug::Log("<color=cyan>You asked to kill you:) It will hurt now!</color>");
        DamageParameters hit(KillMeDamage, DamageReason(DamageReasonId::Suicide));
        hit.ProjectyleType = PowerupType::None;
        own->Health->TakeDamage(hit);
        Hide();
    }
    if (_dialogManager != nullptr) _dialogManager->CloseAll();
    // Runs after CloseAll so that in this mode the HUD ends up enabled, whatever the closing did
    // to it.
    if (_gameplayManager != nullptr && _gameplayManager->GameplayMode() == Enumerators::GameplayMode::Immortal) {
        if (auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance()) hud->Enable();
    }
}

// Each bot dies i x 0.2 s after the call, i its position in the whole kart list; a kart whose
// player stopped being a bot meanwhile (a human took it over) is skipped. The host's own copy
// takes the hit first, then every other peer gets it as one damage event.
void DevDialogContext::KillAllBots() {
    if (_kartManager == nullptr) return;
    if (IsNetworkClient()) {
        Engine::Debug::LogError("Only the match's host can kill the bots");
        return;
    }
    Engine::Debug::LogError("KILLING ALL BOTS SOON!");
    // The delayed hits hold references and not raw pointers, because a kart may be destroyed
    // before its turn. They capture nothing of the dialog either, so hiding or destroying it does
    // not affect them.
    const Engine::Ref<Kart> dealer(_kartManager->MyKart());
    const auto& karts = _kartManager->Karts();
    // The index counts humans too: with bots at positions 1 and 3 the hits come after 0.2 s and
    // 0.6 s, not 0 s and 0.2 s.
    for (std::size_t i = 0; i < karts.size(); ++i) {
        if (!IsLiveBot(karts[i].Get())) continue;
        const Engine::Ref<Kart> target = karts[i];
        Utilities::DoActionDelayed(
            [target, dealer] {
                Kart* kart = target.Get();
                if (kart == nullptr) return;
                Engine::Debug::LogWarning("Killing bot: " + kart->KartName());
                // The check is repeated here because the one in the loop ran at the time of the
                // call, up to several intervals ago.
                if (!IsLiveBot(kart) || !kart->Health) return;
                DamageParameters hit(KillBotDamage, DamageReason(DamageReasonId::WeaponFromAnotherKart));
                // Resolved at the moment of the hit; it is null when there was no own kart or it
                // has gone since.
                hit.DamageDealer = dealer.Get();
                hit.IgnoreDamageReduction = true;
                hit.ProjectyleType = PowerupType::PizzaShield;
                kart->Health->TakeDamage(hit);
                // The event goes to the others only, since the host has just applied the hit
                // itself and would otherwise take it twice. Without a network manager the local
                // hit is all there is.
                if (NetworkGameplayManager* network = NetworkGameplayManager::Current())
                    network->SendDamageEvent(kart, hit, EventTargets::Others, EventReliability::ReliableOrdered);
            },
            static_cast<float>(i) * KillBotInterval);
    }
}

void DevDialogContext::FinishRound() {
    ClearBackground();
    Hide();
    if (_gameplayManager != nullptr) _gameplayManager->DevFinishRound();
}

void DevDialogContext::OnExitButtonClick() {
    if (_dialogManager != nullptr) {
        if (Dialogs::IDialog* top = _dialogManager->GetLast()) top->Enable();
    }
    Hide();
}

void DevDialogContext::SetScreenSleepTimeOut(int sleepTimeout) { Engine::Screen::SetSleepTimeout(sleepTimeout); }

DevDialogContext* DevDialogContext::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("DevDialog", parent, true);
    // The root must be inactive before the component is added, so that Awake waits until the
    // dialog is shown. By then the toggles it subscribes to and the windows it collects exist;
    // waking earlier would find neither.
    root->SetActive(false);
    Engine::Transform* at = root->transform();
    auto* dialog = root->AddComponent<DevDialogContext>();
    // The handlers capture the raw dialog pointer, which relies on the buttons sitting under the
    // dialog's own object.
    AddButton(at, "KillMeButton")->onClick.Subscribe([dialog] { dialog->KillMePlease(); });
    AddButton(at, "KillAllBotsButton")->onClick.Subscribe([dialog] { dialog->KillAllBots(); });
    AddButton(at, "FinishRoundButton")->onClick.Subscribe([dialog] { dialog->FinishRound(); });
    AddButton(at, "ExitButton")->onClick.Subscribe([dialog] { dialog->OnExitButtonClick(); });
    AddButton(at, "AimButton")->onClick.Subscribe([dialog] { dialog->OpenAimSettings(); });
    AddButton(at, "VehicleStatsButton")->onClick.Subscribe([dialog] { dialog->OpenVehicleStats(); });
    AddButton(at, "MainSettingsButton")->onClick.Subscribe([dialog] { dialog->OpenMainSettings(); });
    AddButton(at, "ShaderButton")->onClick.Subscribe([dialog] { dialog->OpenShaderSettings(); });
    AddButton(at, "CloseWindowButton")->onClick.Subscribe([dialog] { dialog->CloseCurrentWindow(); });
    dialog->_freeRideToggle = AddToggle(at, "FreeRideToggle");
    dialog->_trailerToolsToggle = AddToggle(at, "TrailerToolsToggle");
    dialog->_shadowsToggle = AddToggle(at, "ShadowsToggle");
    Engine::Transform* windows = Engine::GameObject::Create("Windows", at, true)->transform();
    // The windows need no registration here: being descendants of the root, they are found by the
    // search in Awake.
    DevToolsAimSettings::Build(windows);
    DevToolsVehicleStats::Build(windows);
    Tools::Dev::DevToolsMainSettings::Build(windows);
    DevToolsShaderSettings::Build(windows);
    return dialog;
}

}  // namespace Marvane
