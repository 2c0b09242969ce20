/*
 * Switches a camera on when the tutorial message dialog opens and off when it closes, by listening
 * to the notification manager. Without that manager at Awake nothing is subscribed and the camera
 * stays as it was set up.
 */
#include "matchui/tutorial/TutorialDriverRenderer.h"

#include "app/OptionalService.h"
#include "app/dialogs/NotificationManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Camera.h"

namespace Marvane {

void TutorialDriverRenderer::Awake() {
    // The object outlives scene changes, so the subscriptions made below last through them too.
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    _notificationManager = OptionalService<NotificationManager>();
    if (!_notificationManager) return;
    _notificationManager->OnOpened.Subscribe(
        [this](Dialogs::DialogTypeId type, Dialogs::BaseDialogContext*) {
            if (type != Dialogs::DialogTypeId::TutorialInfoDialog) return;
            // The camera is resolved through its reference at each event, so a missing one is
            // skipped.
            if (Engine::UI::Camera* cam = _driverCam.Get()) cam->SetEnabled(true);
        },
        this);
    _notificationManager->OnClosed.Subscribe(
        [this](Dialogs::DialogTypeId type) {
            if (type != Dialogs::DialogTypeId::TutorialInfoDialog) return;
            if (Engine::UI::Camera* cam = _driverCam.Get()) cam->SetEnabled(false);
        },
        this);
}

// The popup stack is a registered service: left alone once the registry no longer holds it.
void TutorialDriverRenderer::OnDestroy() {
    if (!_notificationManager || OptionalService<NotificationManager>() != _notificationManager) return;
    _notificationManager->OnOpened.UnsubscribeOwner(this);
    _notificationManager->OnClosed.UnsubscribeOwner(this);
}

}  // namespace Marvane
