/*
 * Builds popups from registered view templates and keeps them on a stack whose back is the top.
 * Open creates, initialises and pushes a popup, then raises OnOpened; the closing methods take
 * entries off the stack before they destroy the popups, so a popup's own teardown no longer finds
 * it there. Entries hold Engine::Ref handles, which are tested for null before a popup is called.
 */
#include "app/dialogs/NotificationManager.h"

#include <algorithm>

#include "app/dialogs/DialogViews.h"
#include "app/dialogs/IDialogState.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

using Dialogs::BaseDialogContext;

// Templates are registered here because Open refuses a type whose name ViewTemplates does not
// have.
NotificationManager::NotificationManager() {
    Dialogs::DialogViews::RegisterAll();
    OnOpened.Subscribe([](DialogTypeId, BaseDialogContext*) {});
    OnClosed.Subscribe([](DialogTypeId) {});
}

NotificationManager::~NotificationManager() = default;

void NotificationManager::Init() { _notificationsCanvas = Engine::FindObjectOfType<NotificationsCanvas>(true); }

NotificationsCanvas* NotificationManager::FindCanvas() {
    // Searches again while the handle is empty, so a canvas that appears after Init is still
    // picked up.
    if (!_notificationsCanvas) _notificationsCanvas = Engine::FindObjectOfType<NotificationsCanvas>(true);
    return _notificationsCanvas.Get();
}

// Does not search: null until Init or Open has found the canvas.
Engine::Transform* NotificationManager::Canvas() const {
    NotificationsCanvas* canvas = _notificationsCanvas.Get();
    return canvas ? canvas->transform() : nullptr;
}

BaseDialogContext* NotificationManager::Open(DialogTypeId type, Dialogs::DialogStatePtr state, bool disablePrevious) {
    if (NetworkManager::IsMatchmakingServer()) return nullptr;
    const std::string name = Dialogs::DialogsTypes::ToString(type);
    if (!Engine::UI::ViewTemplates::Has(name)) {
        Engine::Debug::LogError("Template '" + name + "' is not registered.");
        return nullptr;
    }
    NotificationsCanvas* canvas = FindCanvas();
    // A missing canvas is only logged; the popup is then instantiated without a parent.
    if (!canvas) Engine::Debug::LogError("NotificationsCanvas not found!");
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(name, canvas ? canvas->transform() : nullptr);
    if (!view) return nullptr;
    auto* popup = view->GetComponent<BaseDialogContext>();
    if (!popup) {
        Engine::Debug::LogError("Dialog template '" + name + "' has no dialog view model on its root");
        Engine::Object::Destroy(view);
        return nullptr;
    }
    // The template is built before the marked popups are hidden; nothing of it has run but its
    // own creation callbacks, so the order is the same to every popup on the stack.
    if (dynamic_cast<INotificationsDialog*>(popup))
        for (auto it = _dialogsChain.rbegin(); it != _dialogsChain.rend(); ++it)
            if (BaseDialogContext* d = it->dialog.Get(); d && dynamic_cast<INotificationsDialog*>(d)) d->Disable();
    // Init runs before the push, so during it GetLast still gives the previous popup and closing
    // the new one through Close does nothing.
    popup->Init(type, std::move(state));
    if (!_dialogsChain.empty() && disablePrevious)
        if (BaseDialogContext* top = _dialogsChain.back().dialog.Get()) top->Disable();
    _dialogsChain.push_back(Entry{popup, type});
    OnOpened.Raise(type, popup);
    return popup;
}

void NotificationManager::CloseLast() {
    if (_dialogsChain.empty()) return;
    // Copied, since pop_back destroys the entry while its handle and type are still needed below.
    Entry top = _dialogsChain.back();
    _dialogsChain.pop_back();
    if (!_dialogsChain.empty())
        if (BaseDialogContext* next = _dialogsChain.back().dialog.Get()) next->Enable();
    if (BaseDialogContext* closed = top.dialog.Get()) closed->Destroy();
    OnClosed.Raise(top.type);
}

void NotificationManager::CloseSpecificDialog(DialogTypeId id, bool enableLastInChain) {
    std::vector<Entry> closing, remaining;
    // Splits the stack before anything is destroyed, keeping the order: closing type X on X, Y, X
    // leaves Y and destroys the upper X first. OnClosed is raised once per removed entry, even
    // when its handle is empty.
    for (const Entry& e : _dialogsChain) (e.type == id ? closing : remaining).push_back(e);
    _dialogsChain = std::move(remaining);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        if (BaseDialogContext* d = it->dialog.Get()) d->Destroy();
        OnClosed.Raise(id);
    }
    if (enableLastInChain && !_dialogsChain.empty())
        if (BaseDialogContext* top = _dialogsChain.back().dialog.Get()) top->Enable();
}

void NotificationManager::Close(Dialogs::IDialog* dialog) {
    if (!dialog) return;
    auto it = std::find_if(_dialogsChain.begin(), _dialogsChain.end(),
                           [dialog](const Entry& e) { return e.dialog.Get() == dialog; });
    if (it == _dialogsChain.end()) return;
    if (it + 1 == _dialogsChain.end()) {
        CloseLast();
        return;
    }
    // Copied before erase invalidates the iterator. Closing B in A, B, C leaves A, C, and C gets
    // no Enable because it was already the top.
    Entry closing = *it;
    _dialogsChain.erase(it);
    if (BaseDialogContext* d = closing.dialog.Get()) d->Destroy();
    OnClosed.Raise(closing.type);
}

Dialogs::IDialog* NotificationManager::GetLast() const {
    // Null also when the top entry's handle is empty.
    return _dialogsChain.empty() ? nullptr : _dialogsChain.back().dialog.Get();
}

bool NotificationManager::Contains(const Dialogs::IDialog* dialog) const {
    return std::any_of(_dialogsChain.begin(), _dialogsChain.end(),
                       [dialog](const Entry& e) { return e.dialog.Get() == dialog; });
}

// Top first, the reverse of the storage order: A, B, C with C on top comes out as C, B, A.
std::vector<Dialogs::DialogTypeId> NotificationManager::GetDialoguesChain() const {
    std::vector<DialogTypeId> out;
    for (auto it = _dialogsChain.rbegin(); it != _dialogsChain.rend(); ++it) out.push_back(it->type);
    return out;
}

}  // namespace Marvane
