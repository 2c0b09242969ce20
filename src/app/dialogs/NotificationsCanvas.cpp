/*
 * Builds the popup canvas object and, on Awake, keeps it across scene loads, with its Canvas
 * disabled on the match server.
 */
#include "app/dialogs/NotificationsCanvas.h"

#include "app/widgets/TabletAdapters.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "backend/Constants.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Marvane {

void NotificationsCanvas::Awake() {
    _canvas = GetComponent<Engine::UI::Canvas>();
    if (NetworkManager::IsMatchmakingServer() && _canvas) _canvas->SetEnabled(false);
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    // The GetComponent test keeps a canvas that already carries the adapter from getting a second
    // one.
    if (TabletsAdapterHelper::IsTablet() && !GetComponent<UICanvasAdapter>()) gameObject()->AddComponent<UICanvasAdapter>();
}

NotificationsCanvas* NotificationsCanvas::Create() {
    auto* go = Engine::GameObject::Create(ObjectName, nullptr, true);
    auto* canvas = go->AddComponent<Engine::UI::Canvas>();
    canvas->sortingOrder = SortingOrder;
    auto* scaler = go->AddComponent<Engine::UI::CanvasScaler>();
    scaler->referenceResolution = Constants::DefaultResolution;
    scaler->matchWidthOrHeight = 0;
    go->AddComponent<Engine::UI::CanvasGroup>();
    // Added last, so that the Canvas is already on the object when Awake looks it up.
    return go->AddComponent<NotificationsCanvas>();
}

}  // namespace Marvane
