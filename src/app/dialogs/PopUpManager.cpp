/*
 * Shows text messages in a single reusable popup. Init subscribes to scene changes, each of which
 * looks up that scene's dialogs canvas; ShowPopUp builds the popup under that canvas when none is
 * held, and otherwise just passes the new message to the existing one.
 */
#include "app/dialogs/PopUpManager.h"

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/PopUpPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

void PopUpDialogContext::ShowMessageFromManager(const std::string& message) {
    transform()->SetAsLastSibling();
    // Without a panel the message is dropped silently.
    if (popUpPanel) popUpPanel->Show(message);
}

PopUpManager::PopUpManager() { Dialogs::DialogViews::RegisterAll(); }

void PopUpManager::Init() {
    _sceneManager = ServiceLocator::Get<SceneManager>();
    if (_sceneManager) _sceneToken = _sceneManager->OnSceneChanged.Subscribe([this] { OnSceneChanged(); });
}

void PopUpManager::Dispose() {
    // Needs the token stored by Init, so it is reset only afterwards.
    if (_sceneManager) _sceneManager->OnSceneChanged.Unsubscribe(_sceneToken);
    _sceneToken = 0;
}

void PopUpManager::OnSceneChanged() {
    Engine::GameObject* canvasObject = Engine::GameObject::Find(Dialogs::DialogManager::DialogsCanvasName);
    if (!canvasObject) {
        Engine::Debug::LogError("DialogsCanvas not found!");
        return;
    }
    _canvas = canvasObject->GetComponent<Engine::UI::Canvas>();
}

void PopUpManager::ShowPopUp(Dialogs::DialogStatePtr state, const std::string& message) {
    // The state is used only when a popup is created: a second call while the first popup is held
    // ignores its state and changes just the message.
    if (!_context) {
        Engine::UI::Canvas* canvas = _canvas.Get();
        Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(
            Dialogs::DialogsTypes::ToString(Dialogs::DialogTypeId::PopUpDialog), canvas ? canvas->transform() : nullptr);
        if (!view) return;
        _context = view->GetComponent<PopUpDialogContext>();
        if (!_context) {
            Engine::Debug::LogError("PopUpDialog template has no PopUpDialogContext on its root");
            // Removes the unusable instance; _context stays empty, so the next call tries to
            // create the popup again.
            Engine::Object::Destroy(view);
            return;
        }
        _context->Init(Dialogs::DialogTypeId::PopUpDialog, std::move(state));
    }
    _context->ShowMessageFromManager(message);
}

}  // namespace Marvane
