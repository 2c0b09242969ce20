/*
 * Draws two capture buttons that hide or show the interface and the own kart. Awake subscribes to
 * the GUI event, which draws the buttons, and to the own kart's spawn. ToggleUI changes the alpha
 * of the dialog canvas, while TogglePlayer switches the kart's renderers and particle objects. The
 * hidden flags are static, so they outlast any single kart or tools object.
 */
#include "app/devtools/TrailerTools.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Canvas.h"

namespace Marvane {

TrailerTools::TrailerTools() {
    _emptyStyle.textColor = Engine::Color::Clear();
}

TrailerTools* TrailerTools::Initialize() {
    Engine::GameObject* object = Engine::GameObject::Create(ObjectName);
    Engine::Debug::Log("<color=magenta>Trailer tools created</color>");
    return object->AddComponent<TrailerTools>();
}

void TrailerTools::Awake() {
    // Looked up only here: if there is no dialog service yet, _canvas stays empty and ToggleUI
    // logs its error.
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) _canvas = dialogs->Canvas();
    _kartManager = OptionalService<KartManager>();
    if (_kartManager != nullptr) {
        // A new kart knows nothing of the flag, so it is applied again at each spawn; otherwise a
        // hidden player would reappear.
        _spawnToken = _kartManager->OnMyKartSpawned.Subscribe([this](TarnwellKartPhysics::Kart* kart) {
            ApplyPlayerVisibility(kart);
        });
    }
    _guiToken = Engine::UI::ImmediateGui::OnGui().Subscribe([this] { OnGUI(); });
}

void TrailerTools::OnDestroy() {
    if (_kartManager != nullptr) _kartManager->OnMyKartSpawned.Unsubscribe(_spawnToken);
    Engine::UI::ImmediateGui::OnGui().Unsubscribe(_guiToken);
}

void TrailerTools::OnGUI() {
    using Engine::UI::ImmediateGui;
    if (!toolsEnabled) return;
    // Leaves 100 units free on each side: a screen 1920 wide gives an area 1720 wide.
    ImmediateGui::BeginArea(Engine::Rect(100, 10, static_cast<float>(Engine::Screen::Width() - 200), 100));
    Engine::UI::GuiStyle style;
    style.expandHeight = true;
    // The branch is chosen once per pass, so a click that flips isUIHidden changes the buttons'
    // look only from the next pass. Both branches must keep the same button order.
    if (isUIHidden) {
        if (ImmediateGui::Button("", _emptyStyle)) ToggleUI();
        if (ImmediateGui::Button("", _emptyStyle)) TogglePlayer();
    } else {
        if (ImmediateGui::Button(HideUIText, style)) ToggleUI();
        if (ImmediateGui::Button(HidePlayerText, style)) TogglePlayer();
    }
    ImmediateGui::EndArea();
}

void TrailerTools::ToggleUI() {
    Engine::Debug::Log("<color=magenta>TOGGLING UI!</color>");
    Engine::UI::Canvas* canvas = _canvas.Get();
    if (canvas == nullptr) {
        Engine::Debug::LogError("Canvas is null");
        return;
    }
    auto* group = canvas->gameObject()->GetComponent<Engine::UI::CanvasGroup>();
    if (group == nullptr) group = canvas->gameObject()->AddComponent<Engine::UI::CanvasGroup>();
    // Flipped only once a canvas is found, so the flag stays in step with what is shown.
    isUIHidden = !isUIHidden;
    group->alpha = isUIHidden ? 0.0f : 1.0f;
    OnUIHidden.Raise(isUIHidden);
}

void TrailerTools::TogglePlayer() {
    Engine::Debug::Log("<color=magenta>TOGGLING PLAYER!</color>");
    // Flips even when there is no kart; the spawn handler then applies it to the next one.
    isPlayerHidden = !isPlayerHidden;
    ApplyPlayerVisibility(OwnPlayersKart());
}

TarnwellKartPhysics::Kart* TrailerTools::OwnPlayersKart() const {
    auto* gameplay = OptionalService<GameplayManager>();
    PlayersRegistry* registry = gameplay != nullptr ? gameplay->PlayersRegistry() : nullptr;
    MatchPlayerBehaviour* me = registry != nullptr ? registry->MyPlayer() : nullptr;
    return me != nullptr ? me->CurrentKart() : nullptr;
}

void TrailerTools::ApplyPlayerVisibility(TarnwellKartPhysics::Kart* kart) const {
    if (kart == nullptr || kart->gameObject() == nullptr) return;
    const bool shown = !isPlayerHidden;
    // Renderers are disabled one by one, but particles go by their whole object. The search has to
    // include inactive children, or particle objects switched off earlier could not be found and
    // shown again.
    for (Engine::MeshRenderer* renderer : kart->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true))
        renderer->SetEnabled(shown);
    for (Engine::ParticleSystem* particles : kart->gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true))
        particles->gameObject()->SetActive(shown);
}

}  // namespace Marvane
