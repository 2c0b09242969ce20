#pragma once

#include <vector>

#include "app/IService.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialog.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}

namespace Marvane {

class NotificationsCanvas;

// The popup stack: errors, confirmations, notices and event popups above the screens, on a
// canvas kept across scene loads, so popups survive scene changes. The dedicated match server
// opens none.
class NotificationManager : public Marvane::IService {
public:
    using DialogTypeId = Dialogs::DialogTypeId;

    NotificationManager();
    ~NotificationManager() override;

    // Finds the popup canvas (the first NotificationsCanvas of the loaded scenes).
    void Init() override;
    void Dispose() override {}

    Engine::Event<DialogTypeId, Dialogs::BaseDialogContext*> OnOpened;
    Engine::Event<DialogTypeId> OnClosed;

    // The new popup's view model; none on the match server, and none (logged, stack untouched)
    // without a template. Opening a marked popup (INotificationsDialog) disables every marked
    // popup on the stack; `disablePrevious` disables the top popup, marked or not.
    Dialogs::BaseDialogContext* Open(DialogTypeId type, Dialogs::DialogStatePtr state = nullptr, bool disablePrevious = true);
    // Pops the top popup, enables the one below, destroys the popped one, then raises OnClosed.
    void CloseLast();
    // Closes every popup of that type; then enables the new top when asked.
    void CloseSpecificDialog(DialogTypeId id, bool enableLastInChain = false);
    // Closes exactly this popup: as CloseLast when it is the top; otherwise it alone leaves the
    // stack and is destroyed (OnClosed raised), the others keep their place and state. Nothing
    // when it is not on the stack.
    void Close(Dialogs::IDialog* dialog);
    Dialogs::IDialog* GetLast() const;
    bool Contains(const Dialogs::IDialog* dialog) const;
    std::vector<DialogTypeId> GetDialoguesChain() const;

    // The popup canvas's transform.
    Engine::Transform* Canvas() const;

private:
    struct Entry {
        Engine::Ref<Dialogs::BaseDialogContext> dialog;
        DialogTypeId type;
    };
    NotificationsCanvas* FindCanvas();
    std::vector<Entry> _dialogsChain;  // top = back
    Engine::Ref<NotificationsCanvas> _notificationsCanvas;
};

}  // namespace Marvane
