/*
 * Builds a small overlay and refreshes it from the disconnect and scene managers on each update.
 * Build creates the lamps and the text, Awake keeps the first instance across scene loads and
 * drops a second one, and Update colours the lamps. The lamp order is shared by the Lamp enum, the
 * names in Build and the states in Update, so a change to one needs the same change in the others.
 */
#include "matchui/DisconnectManagerDebugView.h"

#include <string>

#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "netsession/DisconnectManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {

// A row of small lamps and the scene text in the top left corner, over every other canvas.
void Build(Engine::GameObject& root) {
    root.AddComponent<Engine::UI::Canvas>()->sortingOrder = 32000;
    Views::Rect(&root)->Stretch();
    auto* view = root.AddComponent<DisconnectManagerDebugView>();
    Engine::GameObject* panel = Views::Child(root, "Panel", {0, 0}, {260, 70});
    auto* rect = Views::Rect(panel);
    // Anchors and pivot at (0, 1) put the panel's own top left corner on that of its parent.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    const char* names[] = {"Internet", "Runtime", "SceneLoading", "PlayerActive", "ActivationAllowed"};
    // The x positions run -100, -50, 0, 50, 100; at 40 wide that leaves 10 between lamps.
    for (int i = 0; i < DisconnectManagerDebugView::LampCount; ++i)
        view->lamps[i] = Views::Picture(*panel, names[i], {-100.0f + 50.0f * i, 15}, {40, 30});
    view->scenesText = Views::Label(*panel, "Scenes", {0, -20}, {260, 30}, 22);
}

}  // namespace

void DisconnectManagerDebugView::RegisterTemplate() {
    if (!Engine::UI::ViewTemplates::Has(DisconnectManager::DebugViewTemplate))
        Engine::UI::ViewTemplates::Register(DisconnectManager::DebugViewTemplate, Build);
}

void DisconnectManagerDebugView::Awake() {
    if (_instance != nullptr && _instance != this) {
        Engine::Debug::LogWarning("DisconnectManagerDebugView instance already created!");
        // _instance still points to the first overlay, so OnDestroy of this one leaves it in
        // place.
        Engine::Object::Destroy(gameObject());
        return;
    }
    _instance = this;
    Engine::GameObject::DontDestroyOnLoad(gameObject());
}

void DisconnectManagerDebugView::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void DisconnectManagerDebugView::Update() {
    auto* watchdog = OptionalService<DisconnectManager>();
    auto* scenes = OptionalService<SceneManager>();
    // A service that is not there reads as false, so its lamps show the inactive colour.
    const bool states[LampCount] = {
        watchdog != nullptr && watchdog->HasInternet(),
        watchdog != nullptr && watchdog->IsRuntimeRunning(),
        scenes != nullptr && scenes->IsLoading(),
        watchdog != nullptr && watchdog->IsPlayerActive(),
        watchdog != nullptr && watchdog->CanActivateScene(),
    };
    for (int i = 0; i < LampCount; ++i)
        if (lamps[i] != nullptr) lamps[i]->color = states[i] ? activeColor : inactiveColor;
    // Without a scene manager the text keeps its last value.
    if (scenesText != nullptr && scenes != nullptr)
        scenesText->text = std::string(Enumerators::EnumName(scenes->CurrentScene())) + "/" +
                           std::string(Enumerators::EnumName(scenes->LoadedScene()));
}

}  // namespace Marvane
