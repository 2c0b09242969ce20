/*
 * Two tokens are kept beside a reference to the root that issued them, so Unsubscribe can run
 * repeatedly, and from the destructor, without reaching a root that is gone.
 */
#include "matchui/tutorial/TutorialAppEvents.h"

#include "app/AppModel.h"

namespace Marvane {

void TutorialAppEvents::Subscribe(Handler onFocus, Handler onPause) {
    if (IsSubscribed()) return;
    Model::AppModel* root = Model::AppModel::InstanceIfAny();
    if (!root) return;
    _root = root;
    _focusToken = root->OnApplicationFocusEvent.Subscribe(std::move(onFocus));
    _pauseToken = root->OnApplicationPauseEvent.Subscribe(std::move(onPause));
}

void TutorialAppEvents::Unsubscribe() {
    if (Model::AppModel* root = _root.Get()) {
        root->OnApplicationFocusEvent.Unsubscribe(_focusToken);
        root->OnApplicationPauseEvent.Unsubscribe(_pauseToken);
    }
    _root.Reset();
    // Zero tokens make IsSubscribed false, which lets a later Subscribe register again.
    _focusToken = _pauseToken = 0;
}

}  // namespace Marvane
